// The host's mask and region composites and region-limited copies, against per-pixel references.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "contract/host/tavl.h"
#include "contract/host/utility.h"
#include "framework/shapes/mask_raster.h"
#include "framework/shapes/shape_region.h"
#include "tests/host/frame_fixture.h"

namespace {

using frame_fixture::Frame;

const char* const kFormats[] = {"bgra", "VUYA", "Argb", "ARgb", "vUYa"};

// The cast restores the array type that FourCC takes, so the pointer must refer to exactly four
// characters and their terminator.
uint32_t Code(const char* s) {
    return FourCC(*reinterpret_cast<const char(*)[5]>(s));
}

// Random masks with long runs and single pixels, padding bits set to catch readers of padding.
TEST(OneBitMaskComposite, MatchesThePerPixelRuleInEveryFormat) {
    // The fixed seed makes a failure repeat. One generator runs through all formats and widths, so
    // adding a case changes the masks of those after it.
    std::mt19937 rng(5);
    for (const char* format : kFormats) {
        // Widths 16 and 40 end on a whole mask byte; 1, 17 and 77 end inside one, 77 after nine
        // bytes and five bits.
        for (int32_t width : {1, 16, 17, 40, 77}) {
            // The bounds start away from zero, while mask bits and the pixels compared below count
            // from the frame's top-left corner.
            const Rect bounds{-3, 11, -3 + width, 11 + 9};
            Frame a(bounds, Code(format), 'A'), b(bounds, Code(format), 'B');
            Frame d(bounds, Code(format), 'D');
            MaskRaster mask = MakeMaskRaster(bounds);
            for (int i = 0; i < 6; ++i) {
                const int32_t x = int32_t(rng() % (width + 2)) - 1, y = int32_t(rng() % 10) - 1;
                // Rectangles can start one pixel outside, be empty, or run past the right and
                // bottom edges, so the fill has to clip them.
                MaskFillRect(mask, {x, y, x + int32_t(rng() % 30), y + int32_t(rng() % 5)});
            }
            // The padding is set in a copy, which leaves the mask itself as the reference. The
            // highest bit of a byte is its leftmost pixel: x = 17 is byte 2 of the row, bit 0x40.
            std::vector<uint8_t> bits = mask.bits;
            for (int32_t y = 0; y < 9; ++y)  // padding bits after the row
                for (int32_t x = width; x < mask.stride * 8; ++x)
                    bits[size_t(y * mask.stride + x / 8)] |= uint8_t(0x80 >> (x % 8));
            // The first source shows where a bit is set, the second where it is clear; the third
            // frame receives the result.
            ASSERT_EQ(tavlOneBitMaskComposite(b.hand, a.hand, d.hand, bits.data()), 0);
            for (int32_t y = 0; y < 9; ++y)
                for (int32_t x = 0; x < width; ++x)
                    ASSERT_EQ(d.Origin(x, y), mask.Bit(x, y) ? b.Pattern(x, y) : a.Pattern(x, y))
                        << format << " width " << width << ": pixel (" << x << ", " << y
                        << ") came from " << d.Describe(x, y);
            EXPECT_TRUE(d.GuardsIntact());
        }
    }
}

// Only the source for clear bits differs in format from the destination. Each pixel must still be
// recognised as its source's pattern after conversion, on both sides of columns 4 to 8.
TEST(OneBitMaskComposite, ConvertsSourcesOfAnotherFormat) {
    const Rect bounds{0, 0, 13, 5};
    Frame a(bounds, Code("BGra"), 'A'), b(bounds, Code("bgra"), 'B');
    Frame d(bounds, Code("bgra"), 'D');
    MaskRaster mask = MakeMaskRaster(bounds);
    MaskFillRect(mask, {4, 0, 9, 5});
    tavlOneBitMaskComposite(b.hand, a.hand, d.hand, mask.bits.data());
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 13; ++x)
            ASSERT_EQ(d.Origin(x, y), (x >= 4 && x < 9) ? b.Pattern(x, y) : a.Pattern(x, y))
                << "pixel (" << x << ", " << y << ") came from " << d.Describe(x, y);
}

TEST(OneBitMaskRegionComposite, RegionInBoundsCoordinatesChoosesTheSource) {
    // Joined in this order the points draw a five-pointed star whose edges cross, so the alternate
    // rule leaves its centre outside. The tips lie beyond the frame, which makes the region need
    // clipping.
    const IntPoint star[] = {{5, -2}, {14, 26}, {-9, 8}, {22, 8}, {-3, 26}};
    for (const char* format : kFormats) {
        const Rect bounds{2, 3, 2 + 19, 3 + 21};
        Frame a(bounds, Code(format), 'A'), b(bounds, Code(format), 'B'),
            d(bounds, Code(format), 'D');
        RegionPtr region = NewPolygonRegion(star, 5, kAlternate);
        // Unlike a mask, the region is not relative to the frame's corner: pixel (0, 0) is looked
        // up at (2, 3).
        ASSERT_EQ(tavlOneBitMaskRegionComposite(b.hand, a.hand, d.hand, region.get()), 0);
        for (int32_t y = 0; y < 21; ++y)
            for (int32_t x = 0; x < 19; ++x)
                ASSERT_EQ(d.Origin(x, y),
                          region->Contains(x + 2, y + 3) ? b.Pattern(x, y) : a.Pattern(x, y))
                    << format << ": pixel (" << x << ", " << y << ") came from "
                    << d.Describe(x, y);
        // No region at all: everything from the outside source.
        tavlOneBitMaskRegionComposite(b.hand, a.hand, d.hand, nullptr);
        EXPECT_EQ(d.Origin(9, 9), a.Pattern(9, 9));
        EXPECT_TRUE(d.GuardsIntact());
    }
}

// The region is in destination coordinates. A pixel is written only if it lies in the region and
// the destination rectangle and its source pixel exists; otherwise it keeps its old content. In
// the second case (4, 4) reads source (0, 0), while (3, 5) would read column -1 and stays.
TEST(CopyRgn, TranslatesWithinTheRegionAndBothFrames) {
    struct Case {
        Rect source, dest;
    } cases[] = {
        {{0, 0, 10, 6}, {5, 3, 15, 9}},         // partly past the destination's right and bottom
        {{-4, -4, 6, 6}, {0, 0, 10, 10}},       // partly outside the source
        {{8, 2, 20, 9}, {-30, -30, -18, -23}},  // wholly outside the destination
        {{3, 3, 3, 9}, {1, 1, 1, 7}},           // empty
    };
    const Rect bounds{0, 0, 16, 12};
    RegionPtr region = NewRectRegion(2, 1, 13, 40);
    RegionPtr hole = NewRectRegion(6, 4, 8, 6);
    // Cuts columns 6 and 7 of rows 4 and 5 out of the region in place, so a copy has to skip
    // pixels in the middle of a row.
    CombineRegion(region.get(), region.get(), hole.get(), kRegionDifference);
    for (const Case& c : cases) {
        Frame s(bounds, Code("bgra"), 'S'), d(bounds, Code("bgra"), 'D');
        tavlCopyRgn(s.hand, d.hand, &c.source, &c.dest, 0, region.get());
        for (int32_t y = 0; y < 12; ++y)
            for (int32_t x = 0; x < 16; ++x) {
                const int32_t sx = x - c.dest.left + c.source.left,
                              sy = y - c.dest.top + c.source.top;
                // The source rectangle needs no test of its own: in every case both rectangles
                // have the same size, so a pixel inside one maps inside the other.
                const bool written = region->Contains(x, y) && x >= c.dest.left &&
                                     x < c.dest.right && y >= c.dest.top && y < c.dest.bottom &&
                                     sx >= 0 && sx < 16 && sy >= 0 && sy < 12;
                ASSERT_EQ(d.Origin(x, y), written ? s.Pattern(sx, sy) : d.Pattern(x, y))
                    << "pixel (" << x << ", " << y << ") came from " << d.Describe(x, y);
            }
        EXPECT_TRUE(d.GuardsIntact());
    }
}

// The four shifts cover every pairing of left or right with up or down, so no single scan order
// could pass by luck. With (3, 2), pixel (6, 4) must get the original (3, 2), which the same copy
// overwrites with (0, 0).
TEST(CopyRgn, OverlappingCopyWithinOneFrameReadsBeforeWriting) {
    const Rect bounds{0, 0, 12, 12};
    for (auto [dx, dy] : {std::pair{3, 2}, std::pair{-2, -3}, std::pair{2, -1}, std::pair{-1, 4}}) {
        Frame f(bounds, Code("bgra"), 'F');
        RegionPtr all = NewRectRegion(0, 0, 12, 12);
        const Rect source{0, 0, 12, 12}, dest{dx, dy, 12 + dx, 12 + dy};
        tavlCopyRgn(f.hand, f.hand, &source, &dest, 0, all.get());
        for (int32_t y = 0; y < 12; ++y)
            for (int32_t x = 0; x < 12; ++x) {
                const int32_t sx = x - dx, sy = y - dy;
                const bool moved = sx >= 0 && sx < 12 && sy >= 0 && sy < 12;
                // Pixels whose source would fall outside the frame are not cleared; they keep
                // their own pattern.
                ASSERT_EQ(f.Origin(x, y), moved ? f.PatternOf('F', sx, sy) : f.Pattern(x, y))
                    << "shift (" << dx << ", " << dy << "): pixel (" << x << ", " << y << ")";
            }
    }
}

TEST(EmptyRgn, EmptyAndAbsentRegions) {
    // This rectangle has a height of 4 but no width, as left equals right; one empty dimension is
    // enough.
    RegionPtr empty = NewRectRegion(4, 4, 4, 8);
    RegionPtr one = NewRectRegion(4, 4, 5, 5);
    EXPECT_NE(EmptyRgn(empty.get()), 0);
    EXPECT_NE(EmptyRgn(nullptr), 0);
    EXPECT_EQ(EmptyRgn(one.get()), 0);
}

}  // namespace

#include "host/host_api.h"

namespace {

// Packed 4:2:2 frames: groups taken whole from one source are that source's bytes; a group split
// by the shape keeps each pixel's luma.
struct PackedFrames {
    // The struct owns all three frames and disposes of them in its destructor. One rowBytes serves
    // them all because they share width and format.
    TavlHand a, b, d;
    int32_t rowBytes;
    explicit PackedFrames(uint32_t format, int32_t width) {
        a = HostNewFrame({0, 0, width, 3}, format);
        b = HostNewFrame({0, 0, width, 3}, format);
        d = HostNewFrame({0, 0, width, 3}, format);
        rowBytes = tavlGetRowbytes(a);
        auto fill = [&](TavlHand f, const uint8_t q[4]) {
            auto* p = static_cast<uint8_t*>(tavlGetPixels(f));
            for (int32_t i = 0; i < rowBytes * 3; ++i) p[i] = q[i % 4];
        };
        // In uyvy the same bytes read U Y V Y, which gives the first source lumas of 100 and 150
        // instead of 50 and 50.
        const uint8_t qa[4] = {50, 100, 50, 150}, qb[4] = {200, 60, 200, 90};  // Y U Y V
        fill(a, qa);
        fill(b, qb);
        // Neither source pattern contains a zero byte, so a zero left in the destination shows
        // that nothing was written there.
        std::memset(tavlGetPixels(d), 0, size_t(rowBytes) * 3);
    }
    ~PackedFrames() {
        tavlDispose(a);
        tavlDispose(b);
        tavlDispose(d);
    }
    // The caller passes the group size: 4 bytes for two pixels of yuy2 or uyvy, 16 for v210. Pixel
    // 9 of a yuy2 row is in group 4, at byte 16.
    const uint8_t* Group(TavlHand f, int32_t row, int32_t g, int32_t bytes) const {
        return static_cast<const uint8_t*>(tavlGetPixels(f)) + row * rowBytes + g * bytes;
    }
};

TEST(PackedComposites, WholeGroupsAreCopiedAndSplitGroupsKeepLuma) {
    const uint32_t yuy2 = FourCC("yuy2");
    for (int variant = 0; variant < 2; ++variant) {  // mask, then region
        PackedFrames f(yuy2, 13);
        MaskRaster mask = MakeMaskRaster({0, 0, 13, 3});
        // Columns 4 to 8 cover groups 2 and 3 whole and only the first pixel of group 4. Width 13
        // needs seven groups, the last holding one picture pixel.
        MaskFillRect(mask, {4, 0, 9, 3});
        RegionPtr region = NewRectRegion(4, 0, 9, 3);
        const int32_t result = variant == 0
                                   ? tavlOneBitMaskComposite(f.b, f.a, f.d, mask.bits.data())
                                   : tavlOneBitMaskRegionComposite(f.b, f.a, f.d, region.get());
        ASSERT_EQ(result, 0);
        for (int32_t row = 0; row < 3; ++row)
            for (int32_t g = 0; g < 7; ++g) {
                const uint8_t* got = f.Group(f.d, row, g, 4);
                // Only the two lumas of the split group are checked, within 2 levels; its shared
                // chroma is left open.
                if (g == 4) {  // pixels 8 (B) and 9 (A)
                    EXPECT_NEAR(got[0], 200, 2) << "variant " << variant;
                    EXPECT_NEAR(got[2], 50, 2) << "variant " << variant;
                    continue;
                }
                const uint8_t* want = f.Group(g == 2 || g == 3 ? f.b : f.a, row, g, 4);
                EXPECT_EQ(std::memcmp(got, want, 4), 0) << "variant " << variant << " group " << g;
            }
    }
    // v210: six pixels to a group of 16 bytes.
    PackedFrames v(FourCC("v210"), 20);
    MaskRaster mask = MakeMaskRaster({0, 0, 20, 3});
    // Columns 6 to 11 are exactly group 1, so no group is split and every one must match its
    // source byte for byte.
    MaskFillRect(mask, {6, 0, 12, 3});
    ASSERT_EQ(tavlOneBitMaskComposite(v.b, v.a, v.d, mask.bits.data()), 0);
    for (int32_t g = 0; g < 4; ++g)
        EXPECT_EQ(std::memcmp(v.Group(v.d, 1, g, 16), v.Group(g == 1 ? v.b : v.a, 1, g, 16), 16), 0)
            << "v210 group " << g;
    // Sources of another layout are refused, the destination untouched.
    TavlHand rgb = HostNewFrame({0, 0, 13, 3}, FourCC("bgra"));
    PackedFrames g(yuy2, 13);
    EXPECT_NE(tavlOneBitMaskComposite(rgb, g.a, g.d, mask.bits.data()), 0);
    // Pixel 0 is outside the mask, so a composite that went ahead would have stored the other
    // source's luma of 50 here.
    EXPECT_EQ(g.Group(g.d, 0, 0, 4)[0], 0);
    tavlDispose(rgb);
}

TEST(PackedComposites, CopyRgnShiftsWholeGroupsExactly) {
    PackedFrames f(FourCC("uyvy"), 12);
    RegionPtr all = NewRectRegion(0, 0, 12, 3);
    // Four pixels are two whole groups, so the bytes must arrive unchanged, and groups 0 and 1
    // stay zero.
    const Rect source{0, 0, 8, 3}, dest{4, 0, 12, 3};  // two groups to the right
    ASSERT_EQ(tavlCopyRgn(f.b, f.d, &source, &dest, 0, all.get()), 0);
    for (int32_t g = 0; g < 6; ++g) {
        const uint8_t zero[4] = {0, 0, 0, 0};
        EXPECT_EQ(std::memcmp(f.Group(f.d, 0, g, 4), g >= 2 ? f.Group(f.b, 0, g - 2, 4) : zero, 4),
                  0)
            << "group " << g;
    }
    // Within one frame, by one pixel: every pixel's luma moves one place.
    const Rect from{0, 0, 11, 3}, to{1, 0, 12, 3};
    // An odd shift pairs lumas from neighbouring groups, so groups cannot be moved whole. Source
    // and destination are also the same frame.
    ASSERT_EQ(tavlCopyRgn(f.a, f.a, &from, &to, 0, all.get()), 0);
    // Pixel 1 held luma 150 before the copy, so 100 shows that it moved.
    EXPECT_NEAR(f.Group(f.a, 0, 0, 4)[3], 100, 2);  // uyvy: U Y0 V Y1; pixel 1 took pixel 0
}

}  // namespace
