// The host's mask and region composites and region-limited copies, against per-pixel references.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "framework/host/tavl.h"
#include "framework/host/utility.h"
#include "framework/shapes/mask_raster.h"
#include "framework/shapes/shape_region.h"
#include "tests/host/frame_fixture.h"

namespace {

using frame_fixture::Frame;

const char* const kFormats[] = {"bgra", "VUYA", "Argb", "ARgb", "vUYa"};

uint32_t Code(const char* s) {
    return FourCC(*reinterpret_cast<const char(*)[5]>(s));
}

// Random masks with long runs and single pixels, padding bits set to catch readers of padding.
TEST(OneBitMaskComposite, MatchesThePerPixelRuleInEveryFormat) {
    std::mt19937 rng(5);
    for (const char* format : kFormats) {
        for (int32_t width : {1, 16, 17, 40, 77}) {
            const Rect bounds{-3, 11, -3 + width, 11 + 9};
            Frame a(bounds, Code(format), 'A'), b(bounds, Code(format), 'B');
            Frame d(bounds, Code(format), 'D');
            MaskRaster mask = MakeMaskRaster(bounds);
            for (int i = 0; i < 6; ++i) {
                const int32_t x = int32_t(rng() % (width + 2)) - 1, y = int32_t(rng() % 10) - 1;
                MaskFillRect(mask, {x, y, x + int32_t(rng() % 30), y + int32_t(rng() % 5)});
            }
            std::vector<uint8_t> bits = mask.bits;
            for (int32_t y = 0; y < 9; ++y)  // padding bits after the row
                for (int32_t x = width; x < mask.stride * 8; ++x)
                    bits[size_t(y * mask.stride + x / 8)] |= uint8_t(0x80 >> (x % 8));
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
    const IntPoint star[] = {{5, -2}, {14, 26}, {-9, 8}, {22, 8}, {-3, 26}};
    for (const char* format : kFormats) {
        const Rect bounds{2, 3, 2 + 19, 3 + 21};
        Frame a(bounds, Code(format), 'A'), b(bounds, Code(format), 'B'),
            d(bounds, Code(format), 'D');
        RegionPtr region = NewPolygonRegion(star, 5, kAlternate);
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
    CombineRegion(region.get(), region.get(), hole.get(), kRegionDifference);
    for (const Case& c : cases) {
        Frame s(bounds, Code("bgra"), 'S'), d(bounds, Code("bgra"), 'D');
        tavlCopyRgn(s.hand, d.hand, &c.source, &c.dest, 0, region.get());
        for (int32_t y = 0; y < 12; ++y)
            for (int32_t x = 0; x < 16; ++x) {
                const int32_t sx = x - c.dest.left + c.source.left,
                              sy = y - c.dest.top + c.source.top;
                const bool written = region->Contains(x, y) && x >= c.dest.left &&
                                     x < c.dest.right && y >= c.dest.top && y < c.dest.bottom &&
                                     sx >= 0 && sx < 16 && sy >= 0 && sy < 12;
                ASSERT_EQ(d.Origin(x, y), written ? s.Pattern(sx, sy) : d.Pattern(x, y))
                    << "pixel (" << x << ", " << y << ") came from " << d.Describe(x, y);
            }
        EXPECT_TRUE(d.GuardsIntact());
    }
}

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
                ASSERT_EQ(f.Origin(x, y), moved ? f.PatternOf('F', sx, sy) : f.Pattern(x, y))
                    << "shift (" << dx << ", " << dy << "): pixel (" << x << ", " << y << ")";
            }
    }
}

TEST(EmptyRgn, EmptyAndAbsentRegions) {
    RegionPtr empty = NewRectRegion(4, 4, 4, 8);
    RegionPtr one = NewRectRegion(4, 4, 5, 5);
    EXPECT_NE(EmptyRgn(empty.get()), 0);
    EXPECT_NE(EmptyRgn(nullptr), 0);
    EXPECT_EQ(EmptyRgn(one.get()), 0);
}

}  // namespace
