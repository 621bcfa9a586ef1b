// The host polygon renderer: exact area coverage, crisp whole-pixel edges, nothing outside the
// frame read or written, every four-channel format.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "contract/host/tavl.h"
#include "contract/shapes/vertex_list.h"
#include "tests/host/frame_fixture.h"

namespace {

using frame_fixture::Frame;

// The points keep their order, and callers do not repeat the first one: a four-point list is
// already a closed quadrilateral. Coordinates count from the frame's lower left corner with y up,
// unlike the picture coordinates used by PixelArea.
VertexList Outline(std::initializer_list<FloatPoint> points) {
    VertexList list;
    for (FloatPoint p : points) list.Append(p);
    return list;
}

// Exact area of polygon ∩ pixel square, by clipping the polygon to the square (valid for
// simple, non-self-crossing outlines). Coordinates are picture coordinates (y down).
double PixelArea(const std::vector<std::pair<double, double>>& poly, int x, int y) {
    std::vector<std::pair<double, double>> p = poly;
    // Clips p against one half plane and leaves the result in p, so the next call cuts what the
    // last one kept. An edge adds its start point when that is inside, and the crossing point when
    // its ends lie on different sides.
    auto clip = [&](auto inside, auto cut) {
        std::vector<std::pair<double, double>> out;
        for (size_t i = 0; i < p.size(); ++i) {
            // The modulo makes the last point's edge return to the first. When an earlier clip has
            // removed everything, the loop does not run and the area ends up 0.
            auto a = p[i], b = p[(i + 1) % p.size()];
            const bool ia = inside(a), ib = inside(b);
            if (ia) out.push_back(a);
            if (ia != ib) out.push_back(cut(a, b));
        }
        p = out;
    };
    auto cutX = [](double X) {
        return [X](std::pair<double, double> a, std::pair<double, double> b) {
            // The divisor cannot be zero, because a cut is made only when a and b lie on different
            // sides of X. For X = 3 and the edge (2, 0) to (6, 8), t is 1/4 and the cut is (3, 2).
            const double t = (X - a.first) / (b.first - a.first);
            // X is returned as given, not interpolated, so rounding cannot push the new point off
            // the pixel's border.
            return std::make_pair(X, a.second + t * (b.second - a.second));
        };
    };
    auto cutY = [](double Y) {
        return [Y](std::pair<double, double> a, std::pair<double, double> b) {
            const double t = (Y - a.second) / (b.second - a.second);
            return std::make_pair(a.first + t * (b.first - a.first), Y);
        };
    };
    clip([&](auto q) { return q.first >= x; }, cutX(x));
    clip([&](auto q) { return q.first <= x + 1; }, cutX(x + 1));
    clip([&](auto q) { return q.second >= y; }, cutY(y));
    clip([&](auto q) { return q.second <= y + 1; }, cutY(y + 1));
    double area = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        auto a = p[i], b = p[(i + 1) % p.size()];
        // Shoelace sum, twice the signed area. Its sign depends on the winding, so the fabs below
        // makes both directions give the same area; a wholly covered pixel gives 2 / 2 = 1.
        area += a.first * b.second - b.first * a.second;
    }
    return std::fabs(area) / 2;
}

struct FormatCase {
    const char* code;
    // The 8-bit codes may be off by one step of 255, the third code by two steps of 65535, and the
    // last two by rounding noise only.
    double tolerance;  // of a channel in [0, 1]
};
const FormatCase kFormats[] = {{"bgra", 1.0 / 255},
                               {"vuya", 1.0 / 255},
                               {"Bgra", 2.0 / 65535},
                               {"BGra", 1e-6},
                               {"vUYa", 1e-6}};

class PolygonFormats : public ::testing::TestWithParam<FormatCase> {};

// A rectangle on whole pixels is a rectangle copy, bit for bit, in every format.
TEST_P(PolygonFormats, WholePixelRectangleIsAnExactCopy) {
    // FourCC is given an array of five chars, a literal with its terminator, but the parameter
    // holds a plain pointer. The cast is valid only because every code in kFormats is exactly four
    // characters long.
    const uint32_t format = FourCC(*reinterpret_cast<const char(*)[5]>(GetParam().code));
    const Rect bounds{7, -3, 7 + 19, -3 + 13};  // odd size, non-zero origin
    Frame a(bounds, format, 'A'), b(bounds, format, 'B');
    // x 3..11, picture rows 2..9 (y up: 13 - 10 = 3 to 13 - 2 = 11).
    const VertexList r = Outline({{3, 3}, {11, 3}, {11, 11}, {3, 11}});
    ASSERT_EQ(DoRenderPolygon(a.hand, b.hand, r, format), 0);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 19; ++x) {
            // Half-open on both axes, so the 8 x 8 rectangle owns 64 pixels. Its right edge at 11
            // leaves column 11 alone.
            const bool in = x >= 3 && x < 11 && y >= 2 && y < 10;
            // Comparing origins instead of colours also catches a pixel copied from the right
            // frame but the wrong position.
            ASSERT_EQ(a.Origin(x, y), in ? b.Pattern(x, y) : a.Pattern(x, y))
                << "pixel (" << x << ", " << y << ") came from " << a.Describe(x, y);
        }
    EXPECT_TRUE(a.GuardsIntact());
}

// Coverage of every pixel equals the exact area of the pixel inside the polygon.
TEST_P(PolygonFormats, EdgesBlendByExactArea) {
    const uint32_t format = FourCC(*reinterpret_cast<const char(*)[5]>(GetParam().code));
    // The fixed seed repeats the same outlines on each run, so the round number in a failure
    // message is enough to reproduce it.
    std::mt19937 rng(77);
    for (int round = 0; round < 40; ++round) {
        const int W = 23, H = 17;
        // With black below and white above, a blended channel is 0 * (1 - c) + 1 * c, so the value
        // read back is the coverage c itself.
        Frame dst({0, 0, W, H}, format, Frame::kBlack), src({0, 0, W, H}, format, Frame::kWhite);
        // A star-shaped (hence simple) outline with random radii, partly outside the frame.
        const double cx = 4 + rng() % 15, cy = 3 + rng() % 11;
        const int n = 3 + int(rng() % 9);
        std::vector<std::pair<double, double>> picture;
        VertexList list;
        for (int i = 0; i < n; ++i) {
            // The jitter stays below half a step, so the angles keep rising. Two neighbours are at
            // most 1.495 steps apart, which for n = 3 is 179.4 degrees: still under a half turn,
            // so the centre stays inside and the outline cannot cross itself.
            const double angle = 2 * M_PI * (i + (rng() % 100) / 200.0) / n;
            const double radius = 1 + (rng() % 1400) / 100.0;
            const float x = float(cx + radius * std::cos(angle));
            const float y = float(cy + radius * std::sin(angle));
            // Stores the values already rounded to float, so the reference area is measured on the
            // outline the renderer gets, not on the double-precision one.
            picture.push_back({x, y});
            // The renderer takes y up, the reference y down, hence the flip by the frame height.
            list.Append(x, float(H) - y);
        }
        // Only the renderer's list is reversed. PixelArea ignores winding, so picture can stay as
        // it is.
        if (round % 2) std::reverse(list.points.begin(), list.points.end());  // either winding
        DoRenderPolygon(dst.hand, src.hand, list, format);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                ASSERT_NEAR(dst.Channel(x, y, 1), PixelArea(picture, x, y),
                            GetParam().tolerance + 1e-6)
                    << "pixel (" << x << ", " << y << ") round " << round;
        EXPECT_TRUE(dst.GuardsIntact());
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, PolygonFormats, ::testing::ValuesIn(kFormats),
                         [](const auto& info) {
                             std::string s = info.param.code;
                             // Lower case makes "bgra", "Bgra" and "BGra" collide, and test names
                             // must be unique, so the index is appended: bgra0, bgra2, bgra3.
                             for (char& c : s) c = std::isupper(c) ? char(c + 32) : char(c);
                             return s + std::to_string(info.index);
                         });

// A sloped edge moving a tenth of a pixel per frame adds a tenth of a pixel of area per row per
// frame: no stair steps, no flicker.
TEST(DoRenderPolygon, MovingSlopedEdgeGrowsSmoothly) {
    const uint32_t f = FourCC("BGra");
    double previous = 0;
    for (int step = 0; step <= 30; ++step) {
        // New frames for each step, so the total measures one draw and not the blends of earlier
        // steps.
        Frame dst({0, 0, 40, 20}, f, Frame::kBlack), src({0, 0, 40, 20}, f, Frame::kWhite);
        const float shift = 0.1f * float(step);
        // The corner at (5, 20) stays put while the other three move. The right edge therefore
        // shifts as a whole, but the left edge only tilts and gives back half of the gain. At the
        // last step the shape reaches x = 28, still inside the 40 columns, so no area is clipped
        // away.
        const VertexList l = Outline({{5 + shift, 0}, {15 + shift, 0}, {25 + shift, 20}, {5, 20}});
        DoRenderPolygon(dst.hand, src.hand, l, f);
        double total = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x) total += dst.Channel(x, y, 2);
        // A trapezoid 10 wide at the bottom and 20 + shift wide at the top, 20 high: 300 + 10 *
        // shift. Step 0 gives 300, step 30 with shift 3 gives 330.
        const double expected = 10 * 20 + 0.5 * 20 * 10 + (step ? 20 * double(shift) : 0) -
                                (step ? 0.5 * 20 * double(shift) : 0);
        EXPECT_NEAR(total, expected, 1e-3) << "step " << step;
        if (step) {
            // Each step adds 20 rows * 0.1 / 2 = 1 pixel of area. Checking the difference as well
            // as the total catches a jump between two steps.
            EXPECT_NEAR(total - previous, 20 * 0.1 / 2, 2e-3) << "step " << step;
        }
        previous = total;
    }
}

TEST(DoRenderPolygon, FarOutsideAndDegenerateOutlinesStayInTheFrame) {
    const uint32_t f = FourCC("bgra");
    // 31 x 11 pixels. The outlines below are relative to the frame's lower left corner, not to
    // this origin.
    const Rect bounds{-5, 9, 26, 20};
    // Each outline must either replace the whole frame or leave it untouched, so no case needs
    // partial coverage. The 3e38 rectangle is wider than the largest float, so its width overflows
    // if computed in float. One NaN or infinite coordinate makes the whole outline draw nothing,
    // though its other points are finite.
    struct Case {
        const char* name;
        std::vector<FloatPoint> points;
        bool coversAll;
    } cases[] = {
        {"frame inside a huge triangle", {{-1e9f, -1e9f}, {3e9f, -1e9f}, {15, 3e9f}}, true},
        {"huge rectangle",
         {{-3e38f, -3e38f}, {3e38f, -3e38f}, {3e38f, 3e38f}, {-3e38f, 3e38f}},
         true},
        {"all outside to the right", {{1e6f, 0}, {2e6f, 0}, {2e6f, 5}}, false},
        {"all outside above", {{0, 1e7f}, {10, 1e7f}, {10, 2e7f}}, false},
        {"zero area line", {{0, 3}, {10, 3}, {20, 3}}, false},
        {"collinear slope", {{0, 0}, {5, 5}, {10, 10}}, false},
        {"coincident points", {{4, 4}, {4, 4}, {4, 4}, {4, 4}}, false},
        {"two points", {{1, 1}, {20, 9}}, false},
        {"one point", {{1, 1}}, false},
        {"none", {}, false},
        {"not a number", {{0, 0}, {NAN, 5}, {10, 10}}, false},
        {"infinite", {{0, 0}, {INFINITY, 5}, {10, 10}}, false},
        {"zero width bar", {{5, -100}, {5, -100}, {5, 100}, {5, 100}}, false},
    };
    for (const Case& c : cases) {
        Frame a(bounds, f, 'A'), b(bounds, f, 'B');
        VertexList list;
        for (FloatPoint p : c.points) list.Append(p);
        DoRenderPolygon(a.hand, b.hand, list, f);
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 31; ++x)
                ASSERT_EQ(a.Origin(x, y), c.coversAll ? b.Pattern(x, y) : a.Pattern(x, y))
                    << c.name << ": pixel (" << x << ", " << y << ") came from "
                    << a.Describe(x, y);
        EXPECT_TRUE(a.GuardsIntact()) << c.name;
    }
}

TEST(DoRenderPolyBezier, CircleHasTheAreaOfACircleAndStaysSymmetric) {
    const uint32_t f = FourCC("BGra");
    const int W = 41, H = 41;
    Frame dst({0, 0, W, H}, f, Frame::kBlack), src({0, 0, W, H}, f, Frame::kWhite);
    // The centre is the middle of the 41 x 41 frame, so column x mirrors exactly onto 40 - x. k
    // places the control points of a quarter circle as a fraction of the radius, here about 8.28
    // pixels from each end point.
    const double k = 0.5522847498, cx = 20.5, cy = 20.5, r = 15;
    VertexList l;
    auto add = [&](double x, double y) { l.Append(float(x), float(y)); };
    // A start point, then three points per cubic: two controls and an end that starts the next
    // one. Four quarters make 1 + 4 * 3 = 13 points, the last repeating the first to close the
    // circle.
    add(cx + r, cy);
    add(cx + r, cy - r * k), add(cx + r * k, cy - r), add(cx, cy - r);
    add(cx - r * k, cy - r), add(cx - r, cy - r * k), add(cx - r, cy);
    add(cx - r, cy + r * k), add(cx - r * k, cy + r), add(cx, cy + r);
    add(cx + r * k, cy + r), add(cx + r, cy + r * k), add(cx + r, cy);
    ASSERT_EQ(l.Size(), 13u);
    DoRenderPolyBezier(dst.hand, src.hand, l, f);
    double total = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            total += dst.Channel(x, y, 0);
            // The mirror checks catch an error that leaves the total right, such as curves
            // flattened with a bias towards one side.
            EXPECT_NEAR(dst.Channel(x, y, 0), dst.Channel(W - 1 - x, y, 0), 1e-3);
            EXPECT_NEAR(dst.Channel(x, y, 0), dst.Channel(x, H - 1 - y, 0), 1e-3);
        }
    // The cubic approximation of a circle is about 0.03 % larger than the circle.
    EXPECT_NEAR(total, M_PI * r * r, 0.002 * M_PI * r * r);
    EXPECT_EQ(dst.Channel(20, 20, 0), 1.0);
    EXPECT_EQ(dst.Channel(20, 4, 0), 0.0);  // above the top (row 5.5 - 0.5 = 5)
    EXPECT_TRUE(dst.GuardsIntact());
}

}  // namespace

#include "host/host_api.h"

namespace {

// Packed 4:2:2 frames: groups the shape covers wholly take the source's bytes, groups it misses
// keep theirs, and a group the edge splits is blended through float RGB.
TEST(DoRenderPolygon, PackedLayoutsWorkInWholeGroups) {
    for (const char* code : {"yuy2", "uyvy", "v210"}) {
        const uint32_t f = FourCC(*reinterpret_cast<const char(*)[5]>(code));
        // A group is the smallest run of pixels with bytes of its own: 6 pixels in 16 bytes for
        // v210, 2 in 4 for the others. The width of 24 divides evenly by both.
        const int32_t group = f == FourCC("v210") ? 6 : 2,
                      groupBytes = f == FourCC("v210") ? 16 : 4;
        TavlHand a = HostNewFrame({0, 0, 24, 4}, f), b = HostNewFrame({0, 0, 24, 4}, f);
        ASSERT_TRUE(a && b) << code;
        const int32_t rowBytes = tavlGetRowbytes(a);
        auto* pa = static_cast<uint8_t*>(tavlGetPixels(a));
        auto* pb = static_cast<uint8_t*>(tavlGetPixels(b));
        for (int32_t i = 0; i < rowBytes * 4; ++i) {
            // The two frames use separate value ranges, 40 to 43 and 160 to 163, so a byte shows
            // which frame it came from.
            pa[i] = uint8_t(40 + i % 4);  // valid 8-bit and 10-bit samples
            pb[i] = uint8_t(160 + i % 4);
        }
        // The draw changes a in place, so groups that must stay unchanged can only be checked
        // against this copy.
        const std::vector<uint8_t> before(pa, pa + rowBytes * 4);
        // Columns [2 groups, 3 groups + half a pixel) of rows 1 and 2 (y up 1 to 3).
        const float right = float(3 * group) + 0.5f;
        VertexList shape;
        shape.Append(float(2 * group), 1.0f), shape.Append(right, 1.0f);
        shape.Append(right, 3.0f), shape.Append(float(2 * group), 3.0f);
        ASSERT_EQ(DoRenderPolygon(a, b, shape, f), 0) << code;
        for (int32_t row = 0; row < 4; ++row)
            for (int32_t g = 0; g < 24 / group; ++g) {
                const size_t at = size_t(row) * rowBytes + size_t(g) * groupBytes;
                const bool inside = row == 1 || row == 2;  // memory rows 1, 2 are picture rows 2, 1
                // A want that points into pa only marks the group as unchanged. The comparison
                // below then swaps in the saved bytes, since comparing pa with itself would always
                // succeed.
                const uint8_t* want = inside && g == 2 ? pb + at : pa + at;
                if (inside && g == 3) {
                    // Only a change is required here; the blended values themselves are not
                    // compared.
                    EXPECT_NE(std::memcmp(pa + at, before.data() + at, size_t(groupBytes)), 0)
                        << code << ": the split group is blended";
                    continue;
                }
                EXPECT_EQ(std::memcmp(pa + at, want == pa + at ? before.data() + at : want,
                                      size_t(groupBytes)),
                          0)
                    << code << " row " << row << " group " << g;
            }
        // A source of another layout is refused.
        TavlHand rgb = HostNewFrame({0, 0, 24, 4}, FourCC("bgra"));
        EXPECT_NE(DoRenderPolygon(a, rgb, shape, f), 0);
        tavlDispose(rgb);
        tavlDispose(a);
        tavlDispose(b);
    }
}

}  // namespace
