// The host's quad warps (drawing callbacks, IR_WarpAffineQuad) and DoLine.
#include "host/warp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "contract/host/image_renderer.h"
#include "contract/host/tavl.h"
#include "contract/host/utility.h"
#include "host/host_api.h"
#include "host/warp_kernels.h"

namespace {

// A frame owned by the test; released on every path.
struct Frame {
    TavlHand h = nullptr;
    Frame(int w, int ht, uint32_t format) { h = HostNewFrame(Rect{0, 0, w, ht}, format); }
    ~Frame() { tavlDispose(h); }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    WarpImage Image() const { return WarpImageOfFrame(h); }
    int W() const { return (*h)->bounds.right; }
    int H() const { return (*h)->bounds.bottom; }
    template <class T>
    T* Px(int x, int y) const {
        const WarpImage i = Image();
        return reinterpret_cast<T*>(i.top + ptrdiff_t(y) * i.step) + 4 * x;
    }
};

// 8-bit pixels that tell where they came from: (x, y, image id, 255).
void FillPattern(const Frame& f, uint8_t id) {
    for (int y = 0; y < f.H(); ++y)
        for (int x = 0; x < f.W(); ++x) {
            uint8_t* p = f.Px<uint8_t>(x, y);
            p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = id, p[3] = 255;
        }
}

void FillNoise(const Frame& f, uint32_t seed) {
    std::mt19937 rng(seed);
    const WarpImage img = f.Image();
    const int bytes = WarpChannelsOf(img.format) == WarpChannels::kU8    ? 4
                      : WarpChannelsOf(img.format) == WarpChannels::kU16 ? 8
                                                                         : 16;
    for (int y = 0; y < f.H(); ++y)
        for (int x = 0; x < f.W(); ++x) {
            for (int k = 0; k < 4; ++k) {
                if (bytes == 4) f.Px<uint8_t>(x, y)[k] = uint8_t(rng());
                if (bytes == 8) f.Px<uint16_t>(x, y)[k] = uint16_t(rng() % 32769);
                if (bytes == 16) f.Px<float>(x, y)[k] = float(rng() % 1000) / 1000.0f;
            }
        }
}

std::string Where(const Frame& f, int x, int y) {
    const uint8_t* p = f.Px<uint8_t>(x, y);
    return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") holds image " +
           std::to_string(p[2]) + " at (" + std::to_string(p[0]) + ", " + std::to_string(p[1]) +
           ")";
}

IntQuad QuadOf(const Rect& r) {
    return IntQuad{{{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}}};
}

class WarpTest : public ::testing::Test {
protected:
    void SetUp() override { before_ = HostLiveCounts().Total(); }
    void TearDown() override {
        EXPECT_EQ(HostLiveCounts().Total(), before_) << "host objects leaked";
    }
    DrawProcs& procs = *HostDrawProcs();
    int64_t before_ = 0;
};

TEST_F(WarpTest, CallbacksSitAtTheirSlots) {
    ASSERT_NE(procs.stretchRectToQuad, nullptr);
    ASSERT_NE(procs.stretchRectToFixedQuad, nullptr);
    ASSERT_NE(procs.mapQuadToQuad, nullptr);
}

// Every format group: the frame drawn onto itself corner to corner is copied bit for bit.
TEST_F(WarpTest, IdentityIsExactInEveryChannelType) {
    for (const char* code : {"bgra", "vuya", "Bgra", "BGra", "vUYa"}) {
        SCOPED_TRACE(code);
        Frame src(37, 23, FourCC(*reinterpret_cast<const char(*)[5]>(code)));
        Frame dst(37, 23, src.Image().format);
        ASSERT_TRUE(src.h && dst.h);
        FillNoise(src, 7);
        const Rect r{0, 0, 37, 23};
        const IntQuad q = QuadOf(r);
        procs.stretchRectToQuad(src.h, dst.h, &r, &q);
        const WarpImage a = src.Image(), b = dst.Image();
        for (int y = 0; y < 23; ++y)
            ASSERT_EQ(std::memcmp(a.top + ptrdiff_t(y) * a.step, b.top + ptrdiff_t(y) * b.step,
                                  size_t(-a.step)),
                      0)
                << "row " << y;
    }
}

TEST_F(WarpTest, IdentityThroughEachCallbackAndGenericPath) {
    Frame src(40, 30, FourCC("bgra")), dst(40, 30, FourCC("bgra"));
    FillPattern(src, 1);
    const Rect r{0, 0, 40, 30};
    const FixedQuad fq{{{0, 0}, {40 << 16, 0}, {40 << 16, 30 << 16}, {0, 30 << 16}}};
    procs.stretchRectToFixedQuad(src.h, dst.h, &r, &fq);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(std::memcmp(src.Px<uint8_t>(x, y), dst.Px<uint8_t>(x, y), 4), 0)
                << Where(dst, x, y);
    std::memset(dst.Image().top + 29 * dst.Image().step, 0, 40 * 30 * 4);
    procs.mapQuadToQuad(src.h, dst.h, &fq, &fq);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(std::memcmp(src.Px<uint8_t>(x, y), dst.Px<uint8_t>(x, y), 4), 0)
                << Where(dst, x, y);
    WarpPoint c[4] = {{0, 0}, {40, 0}, {40, 30}, {0, 30}};
    Frame generic(40, 30, FourCC("bgra"));
    WarpOptions options;
    options.generic = true;
    WarpOnto(src.Image(), c, generic.Image(), c, options);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(std::memcmp(src.Px<uint8_t>(x, y), generic.Px<uint8_t>(x, y), 4), 0)
                << Where(generic, x, y);
}

// Mirrored source rectangles flip the picture, exactly.
TEST_F(WarpTest, MirroredRectangleFlips) {
    Frame src(32, 24, FourCC("bgra")), dst(32, 24, FourCC("bgra"));
    FillPattern(src, 1);
    const IntQuad q = QuadOf({0, 0, 32, 24});
    const Rect horizontal{32, 0, 0, 24}, vertical{0, 24, 32, 0};
    procs.stretchRectToQuad(src.h, dst.h, &horizontal, &q);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(std::memcmp(dst.Px<uint8_t>(x, y), src.Px<uint8_t>(31 - x, y), 4), 0)
                << Where(dst, x, y);
    procs.stretchRectToQuad(src.h, dst.h, &vertical, &q);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(std::memcmp(dst.Px<uint8_t>(x, y), src.Px<uint8_t>(x, 23 - y), 4), 0)
                << Where(dst, x, y);
}

// Halving matches a 2 x 2 box filter (the minified copy does not alias); doubling matches
// bilinear interpolation between pixel centres.
TEST_F(WarpTest, TwofoldScalesMatchFilteredScales) {
    for (const bool generic : {false, true}) {
        SCOPED_TRACE(generic ? "generic" : "fast");
        WarpOptions options;
        options.generic = generic;
        Frame big(64, 48, FourCC("bgra")), small(32, 24, FourCC("bgra"));
        FillNoise(big, 3);
        WarpPoint from[4] = {{0, 0}, {64, 0}, {64, 48}, {0, 48}};
        WarpPoint to[4] = {{0, 0}, {32, 0}, {32, 24}, {0, 24}};
        WarpOnto(big.Image(), from, small.Image(), to, options);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 32; ++x)
                for (int k = 0; k < 4; ++k) {
                    const int box =
                        (big.Px<uint8_t>(2 * x, 2 * y)[k] + big.Px<uint8_t>(2 * x + 1, 2 * y)[k] +
                         big.Px<uint8_t>(2 * x, 2 * y + 1)[k] +
                         big.Px<uint8_t>(2 * x + 1, 2 * y + 1)[k] + 2) /
                        4;
                    ASSERT_NEAR(small.Px<uint8_t>(x, y)[k], box, 1) << x << "," << y << " ch " << k;
                }
        Frame up(64, 48, FourCC("bgra"));
        WarpOnto(small.Image(), to, up.Image(), from, options);
        for (int y = 1; y < 47; ++y)
            for (int x = 1; x < 63; ++x)
                for (int k = 0; k < 4; ++k) {
                    // destination centre x + 0.5 lands on source x / 2 + 0.25 - 0.5 between centres
                    const double u = (x + 0.5) / 2 - 0.5, v = (y + 0.5) / 2 - 0.5;
                    const int x0 = int(std::floor(u)), y0 = int(std::floor(v));
                    const double fx = u - x0, fy = v - y0;
                    const auto at = [&](int i, int j) {
                        return double(small.Px<uint8_t>(i, j)[k]);
                    };
                    const double want = (at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx) * (1 - fy) +
                                        (at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx) * fy;
                    ASSERT_NEAR(up.Px<uint8_t>(x, y)[k], want, 1.01) << x << "," << y;
                }
    }
}

// A strong shrink (8x) is an average, not a pick of single pixels: a fine checkerboard turns grey.
TEST_F(WarpTest, StrongShrinkDoesNotAlias) {
    Frame big(256, 256, FourCC("bgra")), small(32, 32, FourCC("bgra"));
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            std::memset(big.Px<uint8_t>(x, y), ((x ^ y) & 1) ? 255 : 0, 4);
    // A perspective squeeze: the far edge shrinks more than 8x.
    WarpPoint from[4] = {{0, 0}, {256, 0}, {256, 256}, {0, 256}};
    WarpPoint to[4] = {{4, 0}, {28, 0}, {32, 32}, {0, 32}};
    WarpOnto(big.Image(), from, small.Image(), to);
    for (int y = 1; y < 31; ++y)
        for (int x = 6; x < 26; ++x)
            ASSERT_NEAR(small.Px<uint8_t>(x, y)[1], 128, 12) << x << "," << y;
}

// The 8-bit fast path agrees with the generic path: on noise under affine maps (where it steps
// exactly), and on a smooth picture under perspective (where it steps linearly over runs of 16
// pixels and takes the pyramid level once per run), each channel within a few levels and on
// average well under one.
TEST_F(WarpTest, FastPathMatchesGenericPath) {
    std::mt19937 rng(11);
    Frame noise(50, 40, FourCC("bgra")), smooth(50, 40, FourCC("bgra"));
    FillNoise(noise, 5);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x)
            for (int k = 0; k < 4; ++k)
                smooth.Px<uint8_t>(x, y)[k] =
                    uint8_t(128 + 100 * std::sin(x / (3.0 + k)) * std::cos(y / (4.0 + k)));
    for (int trial = 0; trial < 40; ++trial) {
        const bool affine = trial % 2 == 0;
        Frame a(60, 50, FourCC("bgra")), b(60, 50, FourCC("bgra"));
        WarpPoint from[4] = {{0, 0}, {50, 0}, {50, 40}, {0, 40}};
        const auto jitter = [&](double v) { return v + double(int(rng() % 21) - 10); };
        WarpPoint to[4] = {{jitter(5), jitter(5)},
                           {jitter(55), jitter(5)},
                           {jitter(55), jitter(45)},
                           {jitter(5), jitter(45)}};
        if (affine) to[2] = {to[1].x + to[3].x - to[0].x, to[1].y + to[3].y - to[0].y};
        const Frame& src = affine ? noise : smooth;
        WarpOptions generic;
        generic.generic = true;
        WarpOnto(src.Image(), from, a.Image(), to);
        WarpOnto(src.Image(), from, b.Image(), to, generic);
        int64_t total = 0;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 60; ++x)
                for (int k = 0; k < 4; ++k) {
                    const int d = std::abs(a.Px<uint8_t>(x, y)[k] - b.Px<uint8_t>(x, y)[k]);
                    ASSERT_LE(d, affine ? 2 : 6)
                        << "trial " << trial << " at " << x << "," << y << " "
                        << int(a.Px<uint8_t>(x, y)[k]) << " vs " << int(b.Px<uint8_t>(x, y)[k])
                        << " k" << k << " nb " << int(a.Px<uint8_t>(x - 1, y)[k]) << "/"
                        << int(b.Px<uint8_t>(x - 1, y)[k]) << " " << int(a.Px<uint8_t>(x + 1, y)[k])
                        << "/" << int(b.Px<uint8_t>(x + 1, y)[k]) << " a "
                        << int(a.Px<uint8_t>(x, y)[3]) << "/" << int(b.Px<uint8_t>(x, y)[3]);
                    total += d;
                }
        EXPECT_LT(double(total) / (60 * 50 * 4), 0.5) << "trial " << trial;
    }
}

// The span kernels of the 8-bit fast path (portable, and SSE2 where the build has it)
// give the same bytes, on odd sizes, at source regions away from the origin, magnified, at 1:1
// and shrunk through the levels, affine and in perspective.
TEST_F(WarpTest, EverySpanKernelGivesTheSameBytes) {
    int count = 0;
    const warp::SpanKernels* const* rows = warp::AvailableSpanKernels(&count);
    ASSERT_GE(count, 1);
    EXPECT_STREQ(rows[0]->name, "portable");
    EXPECT_STREQ(warp::ChooseSpanKernels().name, rows[count - 1]->name) << "the fastest is used";
    Frame src(97, 61, FourCC("bgra"));
    FillNoise(src, 3);
    std::mt19937 rng(5);
    const auto jitter = [&](double v, int spread) {
        return v + double(int(rng() % unsigned(2 * spread + 1)) - spread) + (rng() % 7) / 7.0;
    };
    for (int trial = 0; trial < 60; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const double scale = trial % 3 == 0 ? 0.3 : trial % 3 == 1 ? 1.0 : 1.7;
        const bool affine = trial % 2 == 0;
        const WarpPoint from[4] = {{jitter(9, 3), jitter(7, 3)},
                                   {jitter(88, 3), jitter(5, 3)},
                                   {jitter(90, 3), jitter(56, 3)},
                                   {jitter(6, 3), jitter(58, 3)}};
        WarpPoint to[4];
        const double w = 83 * scale, h = 51 * scale;
        to[0] = {jitter(3, 2), jitter(2, 2)};
        to[1] = {to[0].x + w + jitter(0, 4), jitter(1, 2)};
        to[3] = {jitter(2, 4), to[0].y + h + jitter(0, 4)};
        to[2] = affine ? WarpPoint{to[1].x + to[3].x - to[0].x, to[1].y + to[3].y - to[0].y}
                       : WarpPoint{to[1].x + jitter(-3, 5), to[3].y + jitter(4, 5)};
        Frame reference(151, 93, FourCC("bgra"));
        WarpOptions portable;
        portable.spanKernels = "portable";
        ASSERT_EQ(WarpOnto(src.Image(), from, reference.Image(), to, portable), 0);
        for (int k = 1; k < count; ++k) {
            SCOPED_TRACE(rows[k]->name);
            Frame out(151, 93, FourCC("bgra"));
            WarpOptions options;
            options.spanKernels = rows[k]->name;
            ASSERT_EQ(WarpOnto(src.Image(), from, out.Image(), to, options), 0);
            for (int y = 0; y < 93; ++y)
                ASSERT_EQ(std::memcmp(out.Px<uint8_t>(0, y), reference.Px<uint8_t>(0, y), 151 * 4),
                          0)
                    << "row " << y;
        }
    }
}

// Kept source rows give the bytes of drawing every span: axis-aligned magnifications (rows
// reused many times, samples clamped where the region ends), reductions through the levels
// (steps and levels kept) and horizontally sheared ones (destination rows starting at other x,
// spans of other positions over the same kept row), with every span-kernel row, at odd sizes and
// regions away from the origin.
TEST_F(WarpTest, KeptSourceRowsGiveTheBytesOfEachSpan) {
    int count = 0;
    const warp::SpanKernels* const* rows = warp::AvailableSpanKernels(&count);
    Frame src(97, 61, FourCC("bgra"));
    FillNoise(src, 4);
    std::mt19937 rng(8);
    const auto frac = [&]() { return (rng() % 9) / 9.0; };
    for (int trial = 0; trial < 24; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        // Every fourth trial shrinks a large region through the levels instead.
        const bool shrink = trial % 4 == 3;
        const double x0 = 3 + rng() % 40 + frac(), y0 = 2 + rng() % 30 + frac();
        const double sw = 1 + rng() % 50 + frac() + (shrink ? 40 : 0),
                     sh = 1 + rng() % 28 + frac() + (shrink ? 25 : 0);
        const WarpPoint from[4] = {{x0, y0}, {x0 + sw, y0}, {x0 + sw, y0 + sh}, {x0, y0 + sh}};
        const double shear = trial % 3 == 0 ? 0.0 : (trial % 3 == 1 ? 0.37 : -1.3);
        const double tx = 20 + frac(), ty = 1 + frac();
        const double tw = shrink ? 9 + rng() % 30 : 150 + rng() % 60,
                     th = shrink ? 5 + rng() % 15 : 70 + rng() % 20;
        const WarpPoint to[4] = {
            {tx, ty}, {tx + tw, ty}, {tx + tw + shear * th, ty + th}, {tx + shear * th, ty + th}};
        for (int k = 0; k < count; ++k) {
            SCOPED_TRACE(rows[k]->name);
            Frame kept(233, 93, FourCC("bgra")), each(233, 93, FourCC("bgra"));
            WarpOptions options;
            options.spanKernels = rows[k]->name;
            ASSERT_EQ(WarpOnto(src.Image(), from, kept.Image(), to, options), 0);
            options.keepRows = false;
            ASSERT_EQ(WarpOnto(src.Image(), from, each.Image(), to, options), 0);
            for (int y = 0; y < 93; ++y)
                ASSERT_EQ(std::memcmp(kept.Px<uint8_t>(0, y), each.Px<uint8_t>(0, y), 233 * 4), 0)
                    << "row " << y;
        }
    }
}

// The area of the quad inside pixel (x, y): the quad clipped to the pixel's square.
double AreaInPixel(const WarpPoint (&quad)[4], int x, int y) {
    std::vector<WarpPoint> poly(quad, quad + 4);
    const auto clip = [&](auto inside, auto cut) {
        std::vector<WarpPoint> out;
        for (size_t i = 0; i < poly.size(); ++i) {
            const WarpPoint a = poly[i], b = poly[(i + 1) % poly.size()];
            if (inside(a)) out.push_back(a);
            if (inside(a) != inside(b)) out.push_back(cut(a, b));
        }
        poly = out;
    };
    const auto atX = [](double e) {
        return [e](WarpPoint a, WarpPoint b) {
            return WarpPoint{e, a.y + (b.y - a.y) * (e - a.x) / (b.x - a.x)};
        };
    };
    const auto atY = [](double e) {
        return [e](WarpPoint a, WarpPoint b) {
            return WarpPoint{a.x + (b.x - a.x) * (e - a.y) / (b.y - a.y), e};
        };
    };
    clip([&](WarpPoint p) { return p.x >= x; }, atX(x));
    clip([&](WarpPoint p) { return p.x <= x + 1; }, atX(x + 1));
    clip([&](WarpPoint p) { return p.y >= y; }, atY(y));
    clip([&](WarpPoint p) { return p.y <= y + 1; }, atY(y + 1));
    double twice = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const WarpPoint a = poly[i], b = poly[(i + 1) % poly.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) / 2;
}

// A white quad drawn on black: every pixel is white by the share of its area inside the quad,
// also where an edge runs into the picture's edges (a door of Doors ends in the bottom-left
// corner pixel, which holds 48 % of it, not all).
TEST_F(WarpTest, EdgePixelsTakeTheirExactShareOfArea) {
    const WarpPoint quads[][4] = {
        {{0, 0}, {21.5, 22.5}, {21.5, 74.5}, {0, 97}},
        {{150.5, 22.5}, {173, 0}, {173, 97}, {150.5, 74.5}},
        {{-20.25, 3.5}, {90.75, 10.25}, {60.5, 120.5}, {-5.5, 80.75}},
        {{30.3, 0.7}, {140.6, 20.2}, {120.1, 96.9}, {40.4, 70.8}},
    };
    Frame white(40, 40, FourCC("bgra"));
    std::memset(white.Image().top + 39 * white.Image().step, 255, 40 * 40 * 4);
    const WarpPoint from[4] = {{0, 0}, {40, 0}, {40, 40}, {0, 40}};
    for (const auto& quad : quads) {
        SCOPED_TRACE(std::to_string(quad[0].x) + "," + std::to_string(quad[0].y));
        for (const bool generic : {false, true}) {
            Frame out(173, 97, FourCC("bgra"));
            WarpOptions options;
            options.generic = generic;
            ASSERT_EQ(WarpOnto(white.Image(), from, out.Image(), quad, options), 0);
            for (int y = 0; y < 97; ++y)
                for (int x = 0; x < 173; ++x) {
                    const double expected = 255 * AreaInPixel(quad, x, y);
                    ASSERT_NEAR(out.Px<uint8_t>(x, y)[1], expected, 1.5)
                        << "pixel (" << x << ", " << y << ")" << (generic ? " generic" : "");
                }
        }
    }
}

// Pixels outside the destination quad are never written; edge pixels are blends.
TEST_F(WarpTest, WritesOnlyInsideTheQuad) {
    Frame src(20, 20, FourCC("bgra")), dst(40, 40, FourCC("bgra"));
    std::memset(src.Image().top + 19 * src.Image().step, 200, 20 * 20 * 4);
    const Rect r{0, 0, 20, 20};
    const IntQuad q{{{10, 5}, {30, 10}, {25, 35}, {5, 30}}};
    procs.stretchRectToQuad(src.h, dst.h, &r, &q);
    int inside = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const uint8_t v = dst.Px<uint8_t>(x, y)[0];
            if (x < 5 || x >= 30 || y < 5 || y >= 35) {
                ASSERT_EQ(v, 0) << x << "," << y;
            }
            inside += v == 200;
        }
    // The quad's area is 525 pixels; the fully covered ones are most of it.
    EXPECT_GT(inside, 430);
    EXPECT_LE(inside, 525);
}

// Degenerate, inside-out, far-off and near-limit quads: drawn where they cover pixels, or not at
// all, and never outside the frame (the sanitizers watch the memory).
TEST_F(WarpTest, DegenerateAndHugeQuadsAreSafe) {
    Frame src(16, 16, FourCC("bgra"));
    FillPattern(src, 1);
    const Rect r{0, 0, 16, 16};
    struct Case {
        const char* name;
        IntQuad quad;
        bool drawsSomething;
    };
    const int32_t big = 0x7fffffff, small = int32_t(0x80000000u);
    const Case cases[] = {
        {"point", {{{5, 5}, {5, 5}, {5, 5}, {5, 5}}}, false},
        {"line", {{{0, 0}, {20, 20}, {20, 20}, {0, 0}}}, false},
        {"triangle", {{{0, 0}, {30, 0}, {30, 0}, {0, 30}}}, true},
        {"inside out", {{{30, 30}, {2, 30}, {2, 2}, {30, 2}}}, true},
        {"bow tie", {{{0, 0}, {30, 30}, {30, 0}, {0, 30}}}, true},
        {"dart", {{{0, 0}, {30, 0}, {5, 5}, {0, 30}}}, true},
        {"far outside",
         {{{100000, 100000}, {200000, 100000}, {200000, 200000}, {100000, 200000}}},
         false},
        {"limits", {{{small, small}, {big, small}, {big, big}, {small, big}}}, true},
        {"huge slanted", {{{small, 3}, {big, -7}, {big, 40}, {small, 20}}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame dst(32, 32, FourCC("bgra"));
        procs.stretchRectToQuad(src.h, dst.h, &r, &c.quad);
        int written = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) written += dst.Px<uint8_t>(x, y)[3] != 0;
        EXPECT_EQ(written > 0, c.drawsSomething) << written;
    }
    // 16.16 corners at the limits of their range, and a source quad far off the image.
    Frame dst(32, 32, FourCC("bgra"));
    const FixedQuad limits{{{small, small}, {big, small}, {big, big}, {small, big}}};
    procs.stretchRectToFixedQuad(src.h, dst.h, &r, &limits);
    procs.mapQuadToQuad(src.h, dst.h, &limits, &limits);
    const FixedQuad off{
        {{-(99 << 16), 0}, {-(98 << 16), 0}, {-(98 << 16), 16 << 16}, {-(99 << 16), 16 << 16}}};
    const FixedQuad frameQuad{{{0, 0}, {32 << 16, 0}, {32 << 16, 32 << 16}, {0, 32 << 16}}};
    procs.mapQuadToQuad(src.h, dst.h, &off, &frameQuad);
    const Rect zeroWidth{4, 0, 4, 16};
    const IntQuad whole = QuadOf({0, 0, 32, 32});
    procs.stretchRectToQuad(src.h, dst.h, &zeroWidth, &whole);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(dst.Px<uint8_t>(x, y)[0], 4)
                << "a zero-width source stretches its column: " << Where(dst, x, y);
}

// A source in another format is converted first; an unknown format is refused without drawing.
TEST_F(WarpTest, ConvertsBetweenFormats) {
    Frame src(8, 8, FourCC("bgra")), dst(8, 8, FourCC("argb"));
    FillPattern(src, 9);
    const Rect r{0, 0, 8, 8};
    const IntQuad q = QuadOf(r);
    procs.stretchRectToQuad(src.h, dst.h, &r, &q);
    const uint8_t* p = dst.Px<uint8_t>(3, 5);
    EXPECT_EQ(p[0], 255);  // A R G B
    EXPECT_EQ(p[1], 9);
    EXPECT_EQ(p[2], 5);
    EXPECT_EQ(p[3], 3);
    WarpImage unknown = dst.Image();
    unknown.format = FourCC("zzzz");
    WarpPoint c[4] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};
    EXPECT_NE(WarpOnto(src.Image(), c, unknown, c), 0);
}

// Packed 4:2:2 frames are drawn through four-channel working rows: the identity is still exact
// (the round trip through the renderer is), and bytes of pixel pairs outside the quad keep
// their values.
TEST_F(WarpTest, PackedFramesThroughWorkingRows) {
    for (const uint32_t format : {FourCC("yuy2"), FourCC("uyv7"), FourCC("v210")}) {
        SCOPED_TRACE(::testing::Message() << std::hex << format);
        const int w = 48, h = 10;
        Frame src(w, h, format), dst(w, h, format);
        ASSERT_TRUE(src.h && dst.h);
        const WarpImage a = src.Image(), b = dst.Image();
        const size_t rowBytes = size_t(-a.step);
        std::mt19937 rng(4);
        for (int y = 0; y < h; ++y)
            for (size_t i = 0; i < rowBytes; ++i)
                a.top[ptrdiff_t(y) * a.step + ptrdiff_t(i)] = uint8_t(16 + rng() % 200);
        // Make the source a valid picture of its format (a round trip through the renderer).
        WarpPoint whole[4] = {{0, 0}, {double(w), 0}, {double(w), double(h)}, {0, double(h)}};
        ASSERT_EQ(WarpOnto(src.Image(), whole, src.Image(), whole), 0);
        ASSERT_EQ(WarpOnto(src.Image(), whole, dst.Image(), whole), 0);
        for (int y = 0; y < h; ++y)
            ASSERT_EQ(
                std::memcmp(a.top + ptrdiff_t(y) * a.step, b.top + ptrdiff_t(y) * b.step, rowBytes),
                0)
                << "row " << y;
        if (format == FourCC("v210")) continue;  // six pixels share each group of words
        const Rect r{0, 0, w, h};
        const IntQuad left = QuadOf({0, 0, 24, h});
        procs.stretchRectToQuad(src.h, dst.h, &r, &left);
        for (int y = 0; y < h; ++y)
            EXPECT_EQ(std::memcmp(a.top + ptrdiff_t(y) * a.step + 48,
                                  b.top + ptrdiff_t(y) * b.step + 48, 48),
                      0)
                << "the right half of row " << y << " was touched";
    }
}

// IR_WarpAffineQuad takes raw addresses, finds the frames' formats, writes only inside the quad.
TEST_F(WarpTest, AffineQuadWarpOverRawPixels) {
    for (const char* code : {"bgra", "Bgra", "BGra"}) {
        SCOPED_TRACE(code);
        const uint32_t format = FourCC(*reinterpret_cast<const char(*)[5]>(code));
        Frame src(20, 20, format), dst(20, 20, format);
        FillNoise(src, 2);
        Rect sb, db;
        tavlGetBounds(src.h, &sb);
        tavlGetBounds(dst.h, &db);
        const WarpQuad from{{{0, 0}, {20, 0}, {20, 20}, {0, 20}}};
        const WarpQuad to{{{0, 0}, {10, 0}, {10, 20}, {0, 20}}};
        IR_WarpAffineQuad(20, 20, tavlGetPixels(src.h), tavlGetRowbytes(src.h), &sb, &from,
                          tavlGetPixels(dst.h), tavlGetRowbytes(dst.h), &db, &to, 4, 255, 0, 1, 4,
                          0, 1, 1, 0.5f);
        const WarpImage d = dst.Image();
        const int bytes = -d.step / 20;
        std::vector<uint8_t> zero(size_t(bytes), 0);
        for (int y = 0; y < 20; ++y) {
            for (int x = 10; x < 20; ++x)
                ASSERT_EQ(std::memcmp(d.top + ptrdiff_t(y) * d.step + x * bytes, zero.data(),
                                      size_t(bytes)),
                          0)
                    << x << "," << y;
            ASSERT_NE(
                std::memcmp(d.top + ptrdiff_t(y) * d.step + 4 * bytes, zero.data(), size_t(bytes)),
                0);
        }
    }
    // Addresses the host does not know are refused.
    uint8_t stray[64] = {};
    const Rect b{0, 0, 4, 4};
    const WarpQuad q{{{0, 0}, {4, 0}, {4, 4}, {0, 4}}};
    EXPECT_NE(IR_WarpAffineQuad(4, 4, stray, 16, &b, &q, stray, 16, &b, &q, 4, 255, 0, 1, 4, 0, 1,
                                1, 0.5f),
              0);
}

// DoLine: frame rows counted downward, the grey converted into the frame's format, mode 1 darkens.
TEST_F(WarpTest, LinesInEveryFormat) {
    Frame f(20, 10, FourCC("bgra"));
    DoLine(*f.h, 2, 3, 12, 3, 0xFF808080u, 0);
    for (int x = 0; x < 20; ++x) {
        const uint8_t* p = f.Px<uint8_t>(x, 3);
        if (x >= 2 && x <= 12) {
            EXPECT_EQ(p[0], 0x80);
            EXPECT_EQ(p[3], 0xFF);
        } else {
            EXPECT_EQ(p[0], 0) << x;
        }
    }
    EXPECT_EQ(f.Px<uint8_t>(5, 2)[0], 0);
    DoLine(*f.h, 0, 0, 19, 9, 0, 1);  // diagonal shadow across the grey line
    EXPECT_EQ(f.Px<uint8_t>(6, 3)[0], 0x40) << "mode 1 halves toward black";
    EXPECT_EQ(f.Px<uint8_t>(6, 3)[3], 0xFF) << "and keeps alpha";
    EXPECT_EQ(f.Px<uint8_t>(19, 9)[0], 0);
    // Steep and reversed lines visit one pixel per row, ends included.
    Frame g(10, 10, FourCC("bgra"));
    DoLine(*g.h, 7, 9, 3, 0, 0xFFFFFFFFu, 0);
    for (int y = 0; y < 10; ++y) {
        int count = 0;
        for (int x = 0; x < 10; ++x) count += g.Px<uint8_t>(x, y)[1] == 255;
        EXPECT_EQ(count, 1) << "row " << y;
    }
    EXPECT_EQ(g.Px<uint8_t>(7, 9)[1], 255);
    EXPECT_EQ(g.Px<uint8_t>(3, 0)[1], 255);
    // Far-off and huge end points are clipped, never written outside.
    DoLine(*g.h, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0xFF000000u, 0);
    DoLine(*g.h, -1000000, 5, 1000000, 5, 0xFF000000u, 0);
    EXPECT_EQ(g.Px<uint8_t>(0, 5)[3], 0xFF);
    for (const char* code : {"argb", "vuya", "Bgra", "Vuya", "BGra", "VUya"}) {
        SCOPED_TRACE(code);
        const uint32_t format = FourCC(*reinterpret_cast<const char(*)[5]>(code));
        Frame h(8, 8, format), ref(1, 1, format);
        DoLine(*h.h, 0, 4, 7, 4, 0xFFC0C0C0u, 0);
        const Rect one{0, 0, 1, 1};
        tavlFillRect(ref.h, &one, 0xFFC0C0C0u);
        const WarpImage a = h.Image(), b = ref.Image();
        const int bytes = WarpChannelsOf(format) == WarpChannels::kU8    ? 4
                          : WarpChannelsOf(format) == WarpChannels::kU16 ? 8
                                                                         : 16;
        EXPECT_EQ(std::memcmp(a.top + 4 * a.step + 3 * bytes, b.top, size_t(bytes)), 0)
            << "the line's colour is the frame's own encoding of the grey";
    }
}

// Every pixel of a line is where rounding puts it: along the longer axis one pixel per step, the
// other coordinate b1 + round(t * db / da) with halves rounding up, for lines inside, across and
// far beyond the picture's edges, in every direction.
TEST_F(WarpTest, LinePixelsFollowTheRoundingRule) {
    struct Line {
        int32_t x1, y1, x2, y2;
    };
    const Line lines[] = {
        {0, 0, 23, 5},     {23, 5, 0, 0},      {3, 15, 9, 0},        {9, 0, 3, 15},
        {-40, -7, 60, 21}, {60, 21, -40, -7},  {5, -30, 12, 40},     {-3, 2, 30, 2},
        {11, -9, 11, 30},  {0, 15, 23, 0},     {-100, 50, 100, -50}, {2, 1, 6, 3},
        {-70, 3, 70, 12},  {20, -500, 4, 900}, {7, 7, 7, 7},         {30, 3, 40, 9},
    };
    for (const Line& l : lines) {
        SCOPED_TRACE(std::to_string(l.x1) + "," + std::to_string(l.y1) + " to " +
                     std::to_string(l.x2) + "," + std::to_string(l.y2));
        Frame f(24, 16, FourCC("bgra"));
        DoLine(*f.h, l.x1, l.y1, l.x2, l.y2, 0xFFFFFFFFu, 0);
        std::vector<uint8_t> expected(24 * 16, 0);
        const int64_t dx = l.x2 - l.x1, dy = l.y2 - l.y1;
        const bool alongX = std::llabs(dx) >= std::llabs(dy);
        const int64_t da = std::llabs(alongX ? dx : dy), db = alongX ? dy : dx;
        const int64_t a1 = alongX ? l.x1 : l.y1, b1 = alongX ? l.y1 : l.x1;
        for (int64_t t = 0; t <= da; ++t) {
            const int64_t a = a1 + (da == 0 ? 0 : ((alongX ? dx : dy) > 0 ? t : -t));
            const int64_t b =
                da == 0 ? b1
                        : b1 + int64_t(std::floor((2.0 * double(t) * double(db) + double(da)) /
                                                  (2.0 * double(da))));
            const int64_t x = alongX ? a : b, y = alongX ? b : a;
            if (x >= 0 && x < 24 && y >= 0 && y < 16) expected[size_t(y * 24 + x)] = 1;
        }
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 24; ++x)
                EXPECT_EQ(f.Px<uint8_t>(x, y)[0] == 255, expected[size_t(y * 24 + x)] == 1)
                    << "pixel (" << x << ", " << y << ")";
    }
}

// On packed 4:2:2 frames the line is drawn through four-channel working pixels: its luma is the
// grey's, its pixel pairs carry the grey's chroma, and the other rows are untouched.
TEST_F(WarpTest, LinesOnPackedFrames) {
    for (const uint32_t format : {FourCC("yuy2"), FourCC("v210")}) {
        SCOPED_TRACE(::testing::Message() << std::hex << format);
        Frame f(60, 6, format);
        const WarpImage img = f.Image();
        const size_t rowBytes = size_t(-img.step);
        for (int y = 0; y < 6; ++y) std::memset(img.top + ptrdiff_t(y) * img.step, 0x40, rowBytes);
        std::vector<uint8_t> before(rowBytes * 6);
        for (int y = 0; y < 6; ++y)
            std::memcpy(&before[size_t(y) * rowBytes], img.top + ptrdiff_t(y) * img.step, rowBytes);
        DoLine(*f.h, 3, 2, 40, 2, 0xFFC0C0C0u, 0);
        for (int y = 0; y < 6; ++y) {
            if (y == 2) continue;
            EXPECT_EQ(std::memcmp(&before[size_t(y) * rowBytes], img.top + ptrdiff_t(y) * img.step,
                                  rowBytes),
                      0)
                << "row " << y;
        }
        // Read row 2 back in float and compare with the grey converted on its own.
        std::vector<float> row(60 * 4), grey(4);
        const uint32_t id = VF::BEToIRPixelFormat(MF::SDKToBEPixelFormat(format));
        const uint32_t floatId = VF::BEToIRPixelFormat(MF::SDKToBEPixelFormat(FourCC("VUyx")));
        ASSERT_EQ(IR_Convert(img.top + 2 * img.step, img.step, id, row.data(), 60 * 16, floatId, 60,
                             1, 1),
                  0);
        const uint8_t bgra[4] = {0xC0, 0xC0, 0xC0, 0xFF};
        ASSERT_EQ(IR_Convert(bgra, 4, VF::BEToIRPixelFormat(MF::SDKToBEPixelFormat(FourCC("bgra"))),
                             grey.data(), 16, floatId, 1, 1, 1),
                  0);
        for (int x = 3; x <= 40; ++x)
            EXPECT_NEAR(row[size_t(4 * x + 2)], grey[2], 0.01) << "luma at " << x;
        // Beyond the pixel groups the line touches (pairs, or the 48-pixel blocks of v210), row 2
        // keeps its bytes.
        const size_t past = format == FourCC("yuy2") ? 2 * 42 : 128;
        EXPECT_EQ(std::memcmp(&before[2 * rowBytes + past],
                              img.top + 2 * img.step + ptrdiff_t(past), rowBytes - past),
                  0);
    }
}

}  // namespace
