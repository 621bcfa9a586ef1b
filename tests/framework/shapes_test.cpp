// Vertex lists, mask rasters and regions: the pixel sets the host composites read.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <set>
#include <string>
#include <utility>

#include "contract/shapes/vertex_list.h"
#include "framework/core/arith.h"
#include "framework/shapes/mask_raster.h"
#include "framework/shapes/shape_region.h"

// Allocation failure injection for this program: the n-th operator new from now on throws.
namespace {
// The tests draw the same shapes as bit masks and as banded regions, expand both to sets of pixels
// and compare those sets, so the storage layout does not affect the result. Layout, bounds and
// canonical form have checks of their own. Rectangles are half-open, with right and bottom
// excluded, while a mask polygon also marks its outline. This counter is shared by the whole
// program: a test sets it just before the call that should run out of memory and puts it back to
// -1 before checking the result.
std::atomic<int64_t> gFailAfter{-1};
}
[[gnu::noinline]] void* operator new(size_t size) {
    const int64_t n = gFailAfter.load();
    // With the counter at 0 the next allocation throws; at 1, one succeeds and the second throws.
    // The failing call itself takes the counter from 0 to -1, so just one allocation fails and
    // later ones work again. A negative counter is left alone.
    if (n >= 0 && gFailAfter.fetch_sub(1) == 0) throw std::bad_alloc();
    // A request for zero bytes becomes one byte, so that a null from malloc can only mean failure.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, size_t) noexcept {
    std::free(p);
}

namespace {

// Stands in for the host's allocator and records the last size asked for and the number of blocks
// freed. The counts are static and not reset, so a second test using them would have to allow for
// what the first one left.
struct Calls {
    static void* New(int32_t n) {
        last = n;
        return std::malloc(size_t(n));
    }
    static void Free(void* p) {
        ++freed;
        std::free(p);
    }
    static inline int32_t last = 0, freed = 0;
};

using Pixels = std::set<std::pair<int32_t, int32_t>>;  // (x, y)

Pixels MaskPixels(const MaskRaster& m) {
    Pixels out;
    for (int32_t y = 0; y < m.height; ++y)
        for (int32_t x = 0; x < m.width; ++x)
            if (m.Bit(x, y)) out.insert({x, y});
    return out;
}
// Visits every pixel one by one, so it suits small regions only. Regions with billions of rows are
// checked through their band count and Contains instead.
Pixels RegionPixels(const ShapeRegion& r) {
    Pixels out;
    for (const RegionBand& b : r.bands)
        for (int32_t y = b.top; y < b.bottom; ++y)
            for (uint32_t i = 0; i < b.count; ++i)
                for (int32_t x = r.SpansOf(b)[i].left; x < r.SpansOf(b)[i].right; ++x)
                    out.insert({x, y});
    return out;
}
Pixels RectPixels(int32_t l, int32_t t, int32_t r, int32_t b) {
    Pixels out;
    for (int32_t y = t; y < b; ++y)
        for (int32_t x = l; x < r; ++x) out.insert({x, y});
    return out;
}
// Names the first differing pixel rather than printing whole sets. Pairs are ordered by x and then
// y, so "first" means leftmost, then topmost.
std::string Describe(const Pixels& expected, const Pixels& actual) {
    for (auto p : expected)
        if (!actual.count(p))
            return "missing (" + std::to_string(p.first) + ", " + std::to_string(p.second) + ")";
    for (auto p : actual)
        if (!expected.count(p))
            return "extra (" + std::to_string(p.first) + ", " + std::to_string(p.second) + ")";
    return "equal";
}
#define EXPECT_PIXELS(expected, actual) EXPECT_EQ("equal", Describe(expected, actual))

// The region invariants the host relies on: sorted bands and spans, nothing empty, no adjacency.
void ExpectCanonical(const ShapeRegion& r) {
    for (size_t i = 0; i < r.bands.size(); ++i) {
        const RegionBand& b = r.bands[i];
        // A failed ASSERT leaves only this function; the calling test goes on.
        ASSERT_LT(b.top, b.bottom);
        ASSERT_GE(b.count, 1u);
        if (i > 0) {
            // Bands may touch, because the next one can hold different spans, but they may not
            // overlap.
            ASSERT_LE(r.bands[i - 1].bottom, b.top);
        }
        for (uint32_t k = 0; k < b.count; ++k) {
            ASSERT_LT(r.SpansOf(b)[k].left, r.SpansOf(b)[k].right);
            if (k > 0) {
                // Strictly less: spans that touch must already be joined, so 2..5 and 5..9 have to
                // appear as 2..9.
                ASSERT_LT(r.SpansOf(b)[k - 1].right, r.SpansOf(b)[k].left);
            }
        }
    }
}

TEST(MaskRaster, StrideIsWholeSixteenBitWords) {
    EXPECT_EQ(MaskStride(1), 2);
    EXPECT_EQ(MaskStride(16), 2);
    EXPECT_EQ(MaskStride(17), 4);
    // 720 pixels fill 45 words of 16 bits, which is 90 bytes.
    EXPECT_EQ(MaskStride(720), 90);
    const MaskRaster m = MakeMaskRaster({10, 20, 27, 23});  // W = 17, H = 3, non-zero origin
    EXPECT_EQ(m.width, 17);
    EXPECT_EQ(m.stride, 4);
    // 17 pixels need two words, or 4 bytes, and three rows of 4 bytes make 12.
    EXPECT_EQ(m.bits.size(), 12u);
    // A rectangle of zero width, and below it one whose bottom lies above its top, give no bits
    // instead of a negative size.
    EXPECT_TRUE(MakeMaskRaster({5, 5, 5, 9}).bits.empty());
    EXPECT_TRUE(MakeMaskRaster({5, 9, 8, 2}).bits.empty());
}

TEST(MaskRaster, BitOrderIsMostSignificantFirstWithPaddingAfterTheRow) {
    MaskRaster m = MakeMaskRaster({0, 0, 17, 2});
    MaskFillRect(m, {0, 1, 1, 2});
    MaskFillRect(m, {9, 1, 10, 2});
    MaskFillRect(m, {16, 1, 17, 2});
    // Pixel 0 is the top bit of byte 0. Pixel 9 is the second bit of byte 1, 0x80 >> 1 = 0x40.
    // Pixel 16 is the top bit of byte 2, and byte 3 is padding. Row 1 starts at byte 4, one stride
    // in.
    const uint8_t row1[4] = {0x80, 0x40, 0x80, 0x00};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(m.bits[4 + i], row1[i]) << "byte " << i;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(m.bits[i], 0) << "row 0 byte " << i;
    // Fills never reach the padding bits, however wide the rectangle.
    MaskFillRect(m, {-100, 0, 1000, 1});
    EXPECT_EQ(m.bits[2], 0x80);
    EXPECT_EQ(m.bits[3], 0x00);
    // Clears x = 1 to 15 in both rows. Pixels 0 and 16 lie just outside on either side and must
    // survive, which shows that partial bytes are masked at both ends.
    MaskClearRect(m, {1, 0, 16, 2});
    EXPECT_EQ(m.bits[0], 0x80);
    EXPECT_EQ(m.bits[1], 0x00);
    EXPECT_EQ(m.bits[2], 0x80);
    EXPECT_EQ(m.bits[6], 0x80);
}

TEST(MaskRaster, HorizontalZeroAreaPolygonMarksItsSegmentWithEndPoints) {
    MaskRaster m = MakeMaskRaster({0, 0, 20, 10});
    // Both end points are marked, so the segment covers x = 3 to 12 and the expected rectangle
    // ends at 13.
    const IntPoint line[] = {{3, 4}, {9, 4}, {12, 4}};
    MaskFillPolygon(m, line, 3);
    EXPECT_PIXELS(RectPixels(3, 4, 13, 5), MaskPixels(m));

    MaskRaster one = MakeMaskRaster({0, 0, 20, 10});
    // Three equal points have neither area nor length, yet still mark one pixel.
    const IntPoint dot[] = {{7, 2}, {7, 2}, {7, 2}};
    MaskFillPolygon(one, dot, 3);
    EXPECT_PIXELS(RectPixels(7, 2, 8, 3), MaskPixels(one));
}

TEST(Shapes, RectangleMaskPolygonAndRegionOnTheSameCorners) {
    const int32_t l = 3, t = 2, r = 11, b = 7;
    MaskRaster rect = MakeMaskRaster({0, 0, 16, 12});
    MaskFillRect(rect, {l, t, r, b});
    MaskRaster poly = MakeMaskRaster({0, 0, 16, 12});
    const IntPoint corners[] = {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}};  // first repeated
    MaskFillPolygon(poly, corners, 5);
    const RegionPtr rectRegion = NewRectRegion(l, t, r, b);
    // The outline closes itself: four corners here and five with the first repeated below must
    // give the same region. The rectangle does not cross itself, so the two fill rules agree as
    // well.
    const RegionPtr polyRegion1 = NewPolygonRegion(corners, 4, kAlternate);
    const RegionPtr polyRegion2 = NewPolygonRegion(corners, 5, kWinding);

    EXPECT_PIXELS(RectPixels(l, t, r, b), MaskPixels(rect));
    EXPECT_PIXELS(RectPixels(l, t, r, b), RegionPixels(*rectRegion));
    EXPECT_PIXELS(RectPixels(l, t, r, b), RegionPixels(*polyRegion1));
    EXPECT_PIXELS(RectPixels(l, t, r, b), RegionPixels(*polyRegion2));
    // The mask polygon's outline adds one column on the right and one row at the bottom.
    EXPECT_PIXELS(RectPixels(l, t, r + 1, b + 1), MaskPixels(poly));
    // A rectangle is one band of one span, whatever its height.
    EXPECT_EQ(polyRegion1->bands.size(), 1u);
}

// A five-pointed star drawn as one self-crossing outline.
constexpr IntPoint kStar[] = {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};

TEST(ShapeRegion, SelfOverlappingStarUnderBothRules) {
    const RegionPtr alternate = NewPolygonRegion(kStar, 5, kAlternate);
    const RegionPtr winding = NewPolygonRegion(kStar, 5, kWinding);
    ASSERT_TRUE(alternate && winding);
    ExpectCanonical(*alternate);
    ExpectCanonical(*winding);
    // The outline winds twice around the centre. Two is even, so the alternate rule leaves it out,
    // and it is not zero, so the winding rule takes it in.
    EXPECT_FALSE(alternate->Contains(50, 50)) << "inner pentagon is outside by the even-odd rule";
    EXPECT_TRUE(winding->Contains(50, 50)) << "inner pentagon is inside by the non-zero rule";
    EXPECT_TRUE(alternate->Contains(50, 10));  // a point of the star
    EXPECT_TRUE(winding->Contains(50, 10));
    EXPECT_FALSE(winding->Contains(95, 80));
    // Rule 2 holds rule 1's pixels and the pentagon besides.
    RegionPtr extra = NewRegion();
    // Alternate minus winding is empty only if each pixel of the first is also in the second.
    ASSERT_TRUE(CombineRegion(extra.get(), alternate.get(), winding.get(), kRegionDifference));
    EXPECT_TRUE(extra->IsEmpty());
}

TEST(MaskRaster, PolygonIsTheEvenOddInteriorPlusItsOutline) {
    MaskRaster m = MakeMaskRaster({0, 0, 100, 100});
    MaskFillPolygon(m, kStar, 5);
    const RegionPtr interior = NewPolygonRegion(kStar, 5, kAlternate);
    const Pixels mask = MaskPixels(m);
    // Checked in one direction only, because the mask may hold outline pixels that the region
    // lacks.
    for (auto p : RegionPixels(*interior)) EXPECT_TRUE(mask.count(p)) << p.first << "," << p.second;
    EXPECT_FALSE(m.Bit(50, 50));
    for (const IntPoint& v : kStar) EXPECT_TRUE(m.Bit(v.x, v.y)) << v.x << "," << v.y;
    // The outline of the segment (2, 35)-(98, 35) runs through the pentagon.
    EXPECT_TRUE(m.Bit(50, 35));
}

TEST(MaskRaster, VerticesFarOutsideTouchOnlyTheRaster) {
    MaskRaster m = MakeMaskRaster({0, 0, 33, 21});
    // The corners are up to 4000000000 apart, more than a 32-bit signed integer can hold, so plain
    // int32_t differences between them would overflow.
    const IntPoint huge[] = {
        {-2000000000, -2000000000}, {2000000000, -1999999999}, {16, 2000000000}};
    MaskFillPolygon(m, huge, 3);
    EXPECT_TRUE(m.Bit(16, 10));
    EXPECT_EQ(m.bits.size(), size_t(MaskStride(33)) * 21);
    MaskRaster e = MakeMaskRaster({0, 0, 33, 21});
    // The ellipse is centred near x = 0, y = 17.5, so pixel (0, 17) lies well inside although most
    // of the shape is off the raster.
    MaskFillEllipse(e, {-2000000000, -5, 2000000000, 40});
    EXPECT_TRUE(e.Bit(0, 17));
}

TEST(MaskRaster, EllipseTouchesButDoesNotPassItsRectangle) {
    // Odd sides (11 x 7), even sides (8 x 8), a single column and a single row: the centre falls
    // on a pixel in some and between pixels in others, and the thin ones leave no room for a
    // separate interior.
    for (Rect r : {Rect{2, 3, 13, 10}, Rect{1, 1, 9, 9}, Rect{4, 4, 5, 9}, Rect{0, 5, 16, 6}}) {
        MaskRaster m = MakeMaskRaster({0, 0, 20, 14});
        MaskFillEllipse(m, r);
        const Pixels px = MaskPixels(m);
        int32_t minX = 99, maxX = -1, minY = 99, maxY = -1;
        for (auto p : px) {
            minX = std::min(minX, p.first), maxX = std::max(maxX, p.first);
            minY = std::min(minY, p.second), maxY = std::max(maxY, p.second);
            // Mirror symmetric about both axes of the rectangle.
            EXPECT_TRUE(px.count({r.left + r.right - 1 - p.first, p.second}));
            // The -1 is there because right and bottom are excluded: for rows 3 to 9 (top 3,
            // bottom 10), row 3 mirrors to 3 + 10 - 1 - 3 = 9.
            EXPECT_TRUE(px.count({p.first, r.top + r.bottom - 1 - p.second}));
        }
        EXPECT_EQ(minX, r.left);
        EXPECT_EQ(maxX, r.right - 1);
        EXPECT_EQ(minY, r.top);
        EXPECT_EQ(maxY, r.bottom - 1);
        // Every row of the rectangle holds one unbroken run (interior and outline together).
        for (int32_t y = r.top; y < r.bottom; ++y) {
            int32_t runs = 0;
            // Counts run starts, meaning set pixels whose left neighbour is clear. At x = 0 this
            // asks for Bit(-1, y), which has to read as clear; the rectangle that starts at column
            // 0 depends on it.
            for (int32_t x = 0; x < 20; ++x) runs += m.Bit(x, y) && !m.Bit(x - 1, y);
            EXPECT_EQ(runs, 1) << "row " << y;
        }
    }
    MaskRaster m = MakeMaskRaster({0, 0, 20, 14});
    MaskFillEllipse(m, {2, 2, 12, 12});
    EXPECT_FALSE(m.Bit(2, 2));  // corners of the rectangle stay clear
    EXPECT_FALSE(m.Bit(11, 11));
}

TEST(MaskRaster, HandOutIsExactlyStrideTimesHeightFromTheHost) {
    MaskRaster m = MakeMaskRaster({0, 0, 17, 3});
    MaskFillRect(m, {0, 0, 17, 3});
    MemoryFuncs funcs{};
    funcs.newPtr = &Calls::New;
    funcs.disposePtr = &Calls::Free;
    HostFuncs host{};
    host.memoryFuncs = &funcs;
    TransitionRecord record{};
    record.hostFuncs = &host;
    {
        HostBlock block = HandOutMaskBits(m, record);
        ASSERT_FALSE(block.IsNull());
        // A stride of 4 bytes times 3 rows, with nothing added for a header or alignment.
        EXPECT_EQ(Calls::last, 12);
        EXPECT_EQ(std::memcmp(block.data, m.bits.data(), 12), 0);
    }
    // The block was given back when its owner left the scope above, and exactly once.
    EXPECT_EQ(Calls::freed, 1);
}

TEST(ShapeRegion, CombineMatchesPixelSetsWithAliasedOperands) {
    // The fixed seed keeps the number sequence the same from run to run, so a failure can be
    // repeated.
    std::mt19937 rng(1234);
    auto randomRegion = [&] {
        RegionPtr r = NewRegion();
        for (int i = 0; i < 6; ++i) {
            const int32_t l = int32_t(rng() % 30) - 5, t = int32_t(rng() % 30) - 5;
            // Sides run from 0 to 11, so some pieces are empty, and corners start at -5, so
            // negative coordinates are covered.
            RegionPtr piece = NewRectRegion(l, t, l + int32_t(rng() % 12), t + int32_t(rng() % 12));
            // The growing region is both target and first operand, so even building the inputs
            // exercises aliasing.
            CombineRegion(r.get(), r.get(), piece.get(), int32_t(1 + rng() % 4));
        }
        return r;
    };
    for (int round = 0; round < 200; ++round) {
        const RegionPtr a = randomRegion(), b = randomRegion();
        const Pixels pa = RegionPixels(*a), pb = RegionPixels(*b);
        for (int32_t op = kRegionIntersect; op <= kRegionCopy; ++op) {
            // The expected set is worked out without any region code. The first loop decides on
            // the pixels of a, and the second adds those found only in b, which union and xor
            // need. Copy takes a and ignores b.
            Pixels expected;
            for (auto p : pa)
                if (op == kRegionCopy || op == kRegionUnion ||
                    (op == kRegionIntersect && pb.count(p)) ||
                    ((op == kRegionXor || op == kRegionDifference) && !pb.count(p)))
                    expected.insert(p);
            if (op == kRegionUnion || op == kRegionXor)
                for (auto p : pb)
                    if (!pa.count(p)) expected.insert(p);
            // Into a fresh target, into the first operand and into the second.
            RegionPtr fresh = NewRegion(), first(new ShapeRegion(*a)), second(new ShapeRegion(*b));
            // A fresh target would hide code that clears or overwrites the target while still
            // reading from it; the next two calls, where the target is also an operand, would show
            // it.
            ASSERT_TRUE(CombineRegion(fresh.get(), a.get(), b.get(), op));
            ASSERT_TRUE(CombineRegion(first.get(), first.get(), b.get(), op));
            ASSERT_TRUE(CombineRegion(second.get(), a.get(), second.get(), op));
            for (const ShapeRegion* r : {fresh.get(), first.get(), second.get()}) {
                ExpectCanonical(*r);
                EXPECT_PIXELS(expected, RegionPixels(*r)) << "operation " << op;
            }
        }
        RegionPtr self(new ShapeRegion(*a));
        // All three arguments are the same object, and anything xor itself is empty.
        ASSERT_TRUE(CombineRegion(self.get(), self.get(), self.get(), kRegionXor));
        EXPECT_TRUE(self->IsEmpty());
    }
    RegionPtr r = NewRectRegion(0, 0, 4, 4);
    // An unknown operation returns false and leaves the target as it was, here still 4 x 4.
    EXPECT_FALSE(CombineRegion(r.get(), r.get(), r.get(), 6));
    EXPECT_FALSE(r->IsEmpty());
}

TEST(ShapeRegion, OffsetMovesEveryPixelAndFarRegionsCostNothing) {
    RegionPtr r = NewPolygonRegion(kStar, 5, kWinding);
    const Pixels before = RegionPixels(*r);
    OffsetRegion(r.get(), -7, 13);
    Pixels moved;
    for (auto p : before) moved.insert({p.first - 7, p.second + 13});
    EXPECT_PIXELS(moved, RegionPixels(*r));

    RegionPtr far = NewRectRegion(1000000000, -2000000000, 2000000000, 2000000000);
    // Four billion rows with the same span cost one band.
    EXPECT_EQ(far->bands.size(), 1u);
    const IntPoint tall[] = {
        {-5, -2000000000}, {5, -2000000000}, {5, 2000000000}, {-5, 2000000000}};
    RegionPtr column = NewPolygonRegion(tall, 4, kAlternate);
    // Vertical sides give the same span in each row, so a polygon also collapses to one band. The
    // span is half-open, which is why x = -5 is inside and x = 5 is not.
    ASSERT_EQ(column->bands.size(), 1u);
    EXPECT_TRUE(column->Contains(-5, 123456) && !column->Contains(5, 0));
    // A sloped outline reaching far past any frame is scanned only over the rows that matter.
    const IntPoint wedge[] = {{0, -2000000000}, {1, 2000000000}, {-2000000000, 0}};
    RegionPtr w = NewPolygonRegion(wedge, 3, kAlternate);
    ASSERT_TRUE(w);
    // Sloping sides can change the span from row to row, so without a limit this outline could
    // need billions of bands.
    EXPECT_LE(w->bands.size(), size_t(2 * kRegionRowLimit));
    EXPECT_TRUE(w->Contains(-5, 0) && !w->Contains(5, 0));
    // Pushed past the coordinate range, pixels drop out instead of wrapping around.
    OffsetRegion(far.get(), 2000000000, 0);
    // The left edge would move to 3000000000, beyond the largest 32-bit value of 2147483647, so
    // nothing of the region remains.
    EXPECT_TRUE(far->IsEmpty());
    RegionPtr empty = NewRectRegion(5, 5, 5, 9);
    // A zero-width rectangle gives a region that exists and is empty, unlike the null returned
    // when memory runs out.
    EXPECT_TRUE(empty->IsEmpty());
}

TEST(ShapeRegion, CreationReportsAnAbsentRegionWhenMemoryRunsOut) {
    gFailAfter = 0;
    RegionPtr r = NewRectRegion(0, 0, 10, 10);
    // Reset before the check, since the test library allocates too and a count still pending would
    // fail there.
    gFailAfter = -1;
    EXPECT_EQ(r, nullptr);
    gFailAfter = 1;  // the region object is made, its bands are not
    RegionPtr p = NewPolygonRegion(kStar, 5, kAlternate);
    gFailAfter = -1;
    EXPECT_EQ(p, nullptr);
}

TEST(VertexList, EmptiedListKeepsStorageAndNoVertex) {
    VertexList list;
    for (int i = 0; i < 5; ++i) list.Append(float(i), float(2 * i));
    // Addresses compared as numbers: the storage must be the same block after refilling.
    const uintptr_t storage = reinterpret_cast<uintptr_t>(list.Data());
    const size_t capacity = list.points.capacity();
    // Size drops to zero but capacity stays, so refilling up to that capacity needs no allocation
    // and Data() does not move.
    list.Empty();
    EXPECT_EQ(list.Size(), 0u);
    EXPECT_EQ(list.points.capacity(), capacity);
    // The integer form stores floats as well: 9 and 8 come back as 9.0f and 8.0f.
    list.Append(int32_t(9), int32_t(8));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(list.Data()), storage);
    ASSERT_EQ(list.Size(), 1u);
    EXPECT_EQ(list[0].x, 9.0f);
    EXPECT_EQ(list[0].y, 8.0f);
}

TEST(VertexList, GrowthFailureThrowsOutOfMemory) {
    VertexList list;
    list.Append(1.0f, 1.0f);
    // The next allocation is the first time the vector grows within the loop, and that append
    // throws. The vertex added before it must still be there afterwards.
    gFailAfter = 0;
    EXPECT_THROW(
        {
            for (int i = 0; i < 100; ++i) list.Append(float(i), 0.0f);
        },
        std::bad_alloc);
    gFailAfter = -1;
    EXPECT_EQ(list[0].x, 1.0f);  // the list stays usable and is released by its destructor
}

TEST(SizeFlagSteps, TableOfFlags) {
    struct Case {
        uint16_t flags;
        int32_t stepA, stepB;
    } cases[] = {{0x0000, 1, 1}, {0x0400, 2, 1}, {0x0100, 1, 2}, {0x0200, 1, 2},
                 {0x0800, 1, 2}, {0x0500, 1, 1}, {0x0c00, 1, 1}, {0x0b00, 1, 2},
                 {0x00ff, 1, 1}, {0xf0ff, 1, 1}, {0x04ff, 2, 1}};
    // The rows show that only bits 8 to 11 count, as 0xf0ff gives 1, 1. Alone, 0x0400 makes stepA
    // 2, while 0x0100, 0x0200 or 0x0800 makes stepB 2. Together they cancel: 0x0500 and 0x0c00
    // give 1, 1.
    for (const Case& c : cases) {
        const SizeFlagSteps s = StepsFromSizeFlags(c.flags);
        EXPECT_EQ(s.stepA, c.stepA) << std::hex << c.flags;
        EXPECT_EQ(s.stepB, c.stepB) << std::hex << c.flags;
    }
}

}  // namespace

#include "host/host_api.h"

namespace {

// The bit block comes from the host's memoryFuncs and goes back when its owner ends; a host that
// cannot allocate it gives a null block and nothing held.
TEST(MaskRaster, HandOutThroughTheHostIsCountedAndReleased) {
    MaskRaster m = MakeMaskRaster({0, 0, 33, 7});
    TransitionRecord record{};
    record.hostFuncs = HostFunctionTables();
    // Counts are compared with this starting point rather than with zero, so anything already held
    // by the host does not matter.
    const HostCounts before = HostLiveCounts();
    {
        HostBlock block = HandOutMaskBits(m, record);
        ASSERT_FALSE(block.IsNull());
        EXPECT_EQ(HostLiveCounts().blocks, before.blocks + 1);
    }
    EXPECT_EQ(HostLiveCounts().blocks, before.blocks);
    // Zero makes the host's next allocation fail. This is the host's own switch, separate from
    // gFailAfter, and it is set back to -1 below so that later tests can allocate.
    HostFailAllocationAfter(0);
    {
        HostBlock block = HandOutMaskBits(m, record);
        EXPECT_TRUE(block.IsNull());
    }
    HostFailAllocationAfter(-1);
    // The owner of the null block has also ended by now, so the total shows that it neither leaked
    // nor released anything extra.
    EXPECT_EQ(HostLiveCounts().Total(), before.Total());
}

}  // namespace
