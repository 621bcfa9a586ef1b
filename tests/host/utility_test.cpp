// The utility and memory libraries: fixed point, rectangles and points, pixel widths, the
// product table, block moves.
#include "contract/host/utility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

#include "contract/host/memory.h"

namespace {

TEST(FixedPoint, ProductsAndQuotients) {
    // All values are 16.16 fixed point, so 0x10000 is 1.0. In the overflow row 32767 * 2 = 65534
    // is 0xfffe0000, which reads as -0x20000 when signed. In the last row 16384 / 0.25 = 65536
    // does not fit and becomes INT32_MAX.
    struct Case {
        int32_t a, b, product, quotient;
    };
    const Case cases[] = {
        {0x10000, 0x10000, 0x10000, 0x10000},
        {0x30000, 0x8000, 0x18000, 0x60000},     // 3 * 0.5, 3 / 0.5
        {-0x30000, 0x8000, -0x18000, -0x60000},  // signs
        {1, 1, 0, 0x10000},
        {-1, 1, -1, -0x10000},                   // the product floors (arithmetic shift)
        {0x7fff0000, 0x20000, -0x20000, 0x3fff8000},  // the product keeps its low 32 bits
        {0x40000000, 0x4000, 0x10000000, INT32_MAX},  // the quotient saturates
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FixedMul(c.a, c.b), c.product) << c.a << " * " << c.b;
        EXPECT_EQ(FixedDiv(c.a, c.b), c.quotient) << c.a << " / " << c.b;
    }
    // Division by zero returns a limit chosen by the sign of the dividend instead of trapping.
    EXPECT_EQ(FixedDiv(5, 0), INT32_MAX);
    EXPECT_EQ(FixedDiv(-5, 0), INT32_MIN);
    // -1 / 3 is -21845.33 in 1/65536 units. Quotients drop the fraction, while the products above
    // round down.
    EXPECT_EQ(FixedDiv(-0x10000, 0x30000), -21845);  // truncation toward zero
}

TEST(Rectangles, MapOffsetIntersectEmpty) {
    // The map doubles x and adds 10, halves y and adds 20: left 50 becomes 110, and bottom 50
    // becomes 45.
    const Rect from{0, 0, 100, 50}, to{10, 20, 210, 45};
    Rect r{50, 10, 100, 50};
    MapRect(&r, &from, &to);
    EXPECT_EQ(r.left, 110);
    EXPECT_EQ(r.top, 25);
    EXPECT_EQ(r.right, 210);
    EXPECT_EQ(r.bottom, 45);
    QkPoint p{25, 30};
    MapPoint(&p, &from, &to);
    EXPECT_EQ(p.x, 60);
    EXPECT_EQ(p.y, 35);
    // Each axis is handled on its own. The width is 0, so x only moves by the difference of the
    // left edges, 10 + (7 - 5) = 12, while y with its height of 4 is still scaled.
    const Rect flat{5, 5, 5, 9};  // an empty source span only translates
    QkPoint q{7, 6};
    MapPoint(&q, &flat, &to);
    EXPECT_EQ(q.x, 12);
    EXPECT_EQ(q.y, 26);  // 20 + 1 * 25 / 4

    Rect o{1, 2, 3, 4};
    qkOffsetRect(&o, -5, 10);
    EXPECT_EQ(o.left, -4);
    EXPECT_EQ(o.bottom, 14);
    Rect huge{INT32_MAX - 1, 0, INT32_MAX, 1};
    qkOffsetRect(&huge, 10, 0);  // saturates instead of wrapping
    EXPECT_EQ(huge.right, INT32_MAX);

    struct Case {
        Rect a, b;
        int32_t overlap;
        Rect out;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 20, 20}, 1, {5, 5, 10, 10}},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, 0, {0, 0, 0, 0}},  // touching edges share nothing
        {{0, 0, 10, 10}, {3, 3, 1, 1}, 0, {0, 0, 0, 0}},     // inverted
        {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {-3, 4, 5, 6}, 1, {-3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        // Filled with nines so that the all-zero result of a miss has to be written, not just left
        // over.
        Rect out{9, 9, 9, 9};
        EXPECT_EQ(qkIntersectRect(&c.a, &c.b, &out) != 0, c.overlap != 0);
        EXPECT_EQ(std::memcmp(&out, &c.out, sizeof out), 0);
        // The output may be the first input itself, so the result must not depend on a field of it
        // that was already overwritten.
        Rect alias = c.a;
        qkIntersectRect(&alias, &c.b, &alias);
        EXPECT_EQ(std::memcmp(&alias, &c.out, sizeof out), 0);
    }
    // Zero width, zero height, right before left, bottom before top.
    const Rect empties[] = {{0, 0, 0, 5}, {0, 0, 5, 0}, {5, 0, 0, 5}, {0, 5, 5, 0}};
    for (const Rect& e : empties) EXPECT_NE(xEmptyRect(&e), 0);
    const Rect one{0, 0, 1, 1};
    EXPECT_EQ(xEmptyRect(&one), 0);
}

TEST(PixelWidths, ScaleAndUnscaleByTheAspectValue) {
    // The aspect value holds two 16-bit halves: scaling multiplies by the high one and divides by
    // the low one, unscaling does the reverse.
    EXPECT_EQ(QkPixelWidthScale(0x10001, 720), 720);
    EXPECT_EQ(QkPixelWidthUnscale(0x10001, 720), 720);
    EXPECT_EQ(QkPixelWidthScale(0x000a000b, 720), 654);  // 720 * 10 / 11, truncated
    // 654 * 11 / 10 = 719.4. Both directions truncate, so the round trip from 720 loses a pixel.
    EXPECT_EQ(QkPixelWidthUnscale(0x000a000b, 654), 719);
    EXPECT_EQ(QkPixelWidthScale(0x00280021, 720), 872);  // 40:33
    EXPECT_EQ(QkPixelWidthScale(0x00000001, 720), 720);  // no ratio: unchanged
    EXPECT_EQ(QkPixelWidthUnscale(0x00010000, 720), 720);
}

TEST(MultiplyTable, EveryEntryIsTheRoundedProduct) {
    const uint8_t* table = GetMultiplyTablePtr();
    ASSERT_EQ(table, GetMultiplyTablePtr());
    // 255 is odd, so r * c / 255 never falls exactly halfway and the rounding has no ties to
    // settle. 128 * 128 / 255 = 64.25 gives 64.
    for (int r = 0; r < 256; ++r)
        for (int c = 0; c < 256; ++c)
            ASSERT_EQ(table[r * 256 + c], int(std::lround(r * c / 255.0))) << r << " * " << c;
}

TEST(Memory, BlockMoveHandlesOverlapAndFillSets) {
    std::vector<uint8_t> bytes(32);
    std::iota(bytes.begin(), bytes.end(), uint8_t(0));
    // The target starts inside the source, so a plain ascending copy would overwrite bytes 4 and
    // up before reading them and repeat 0 to 3.
    QkBlockMove(bytes.data(), bytes.data() + 4, 20);  // forward overlap
    for (int i = 0; i < 20; ++i) ASSERT_EQ(bytes[4 + i], i);
    // After the first move byte 6 + i holds i + 2, which is what has to arrive at 2 + i.
    QkBlockMove(bytes.data() + 6, bytes.data() + 2, 10);  // backward overlap
    for (int i = 0; i < 10; ++i) ASSERT_EQ(bytes[2 + i], i + 2);
    QkBlockMove(bytes.data(), bytes.data() + 1, 0);
    QkBlockMove(bytes.data(), bytes.data() + 1, -4);  // nothing for a negative count
    // Moving even one byte would have put the 0 from byte 0 here.
    EXPECT_EQ(bytes[1], 1);
    FillMem(bytes.data() + 3, 5, 0xab);
    // Bytes 2 and 8 border the filled range 3 to 7 and still hold what the moves left there.
    EXPECT_EQ(bytes[2], 2);
    for (int i = 3; i < 8; ++i) EXPECT_EQ(bytes[i], 0xab);
    EXPECT_EQ(bytes[8], 8);
    FillMem(bytes.data(), -1, 0);
    EXPECT_EQ(bytes[0], 0);
}

}  // namespace
