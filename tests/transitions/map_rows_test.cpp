// The per-pixel maps' fast rows against their portable rows: the same bytes from seeded frames
// at odd sizes and shifted origins, in every mode the settings choose.
#include "transitions/maps/map_rows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "contract/host/tavl.h"
#include "contract/host/utility.h"
#include "tests/support/test_host.h"

namespace {

struct Case {
    const char* key;
    std::vector<uint8_t> settings;  // empty: none
    int32_t w, h, left, top;
    const char* what;
};

// Every byte of a frame's rows, padding included.
uint8_t* FirstByte(TavlHand frame, size_t* bytes) {
    Rect b;
    tavlGetBounds(frame, &b);
    const int32_t rowBytes = tavlGetRowbytes(frame);
    *bytes = size_t(std::abs(rowBytes)) * size_t(b.bottom - b.top);
    auto* p = static_cast<uint8_t*>(tavlGetPixels(frame));
    // With negative rowBytes the pixel pointer is at the highest row in memory, so the block
    // starts height - 1 rows below it: 5 rows of -16 give bytes = 80 and a start at p - 80 + 16 =
    // p - 64.
    return rowBytes < 0 ? p - *bytes + size_t(-rowBytes) : p;
}

void FillSeeded(TavlHand frame, uint32_t seed) {
    size_t n;
    uint8_t* p = FirstByte(frame, &n);
    std::mt19937 random(seed);
    // The standard fixes the mt19937 sequence, so equal seeds give equal frames in both renders.
    for (size_t i = 0; i < n; ++i) p[i] = uint8_t(random() >> 24);
}

std::vector<uint8_t> Render(const Case& c, bool fast) {
    TestRecord r(c.w, c.h, FourCC("bgra"), c.left, c.top, false);
    // The destination is seeded too: bytes the effect leaves alone, padding included, then match
    // between the two renders, and a write made by only one of them shows.
    FillSeeded(r.a, 1), FillSeeded(r.b, 2), FillSeeded(r.dest, 3);
    if (!c.settings.empty()) r.SetSettings(c.settings);
    // The choice lives outside the record, so it is switched just before the run and set back to
    // fast right after it.
    MapRowsUseFast(fast);
    r.rec.part = 37;
    EXPECT_EQ(r.Run(EntryForKey(c.key)), 0) << c.what;
    MapRowsUseFast(true);
    size_t n;
    const uint8_t* p = FirstByte(r.dest, &n);
    return std::vector<uint8_t>(p, p + n);
}

void ExpectFastEqualsPortable(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        const std::vector<uint8_t> fast = Render(c, true), portable = Render(c, false);
        // Equal sizes are needed before the loop indexes both vectors; a failed ASSERT leaves this
        // helper and skips the remaining cases.
        ASSERT_EQ(fast.size(), portable.size()) << c.what;
        for (size_t i = 0; i < fast.size(); ++i)
            ASSERT_EQ(fast[i], portable[i]) << c.key << ", " << c.what << ": byte " << i;
    }
}

std::vector<uint8_t> Value16(uint16_t v) {
    // Low byte first: 0x3FFF becomes FF 3F.
    return {uint8_t(v), uint8_t(v >> 8)};
}

std::vector<uint8_t> Entries(uint16_t alpha, uint16_t red, uint16_t green, uint16_t blue) {
    std::vector<uint8_t> s;
    for (uint16_t e : {alpha, red, green, blue})
        s.push_back(uint8_t(e)), s.push_back(uint8_t(e >> 8));
    return s;
}

TEST(MapRows, ChannelMapRowsGiveThePerPixelBytes) {
    ExpectFastEqualsPortable({
        {"ChannelMap", {}, 173, 97, 7, -5, "defaults: A"},
        {"ChannelMap", Entries(5, 6, 7, 8), 61, 37, 0, 0, "B"},
        {"ChannelMap", Entries(3, 7, 0x100, 5), 45, 13, -2, 3, "A and B bytes moved, inverted"},
        {"ChannelMap", Entries(4, 9, 0x104, 0x109), 300, 11, 1, 1, "grays, inverted grays"},
        {"ChannelMap", Entries(10, 0x10a, 11, 0x10b), 17, 9, 0, 0, "constants"},
        {"ChannelMap", Entries(12, 0x1ff, 0xff00 | 4, 0x7f05), 33, 5, 0, 0,
         "unknown codes keep the destination; any high byte inverts"},
        {"ChannelMap", Entries(0x10c, 4, 2, 8), 7, 3, 0, 0, "everything at once"},
    });
}

TEST(MapRows, ArithmeticGraysAndProductsGiveTheLookupBytes) {
    for (const char* key : {"ThreeD", "LuminanceMap", "Texturize"})
        ExpectFastEqualsPortable({
            {key, {}, 173, 97, 7, -5, "odd size, shifted origin"},
            {key, {}, 3, 2, 0, 0, "tails only"},
            {key, {}, 64, 9, -1, 0, "whole blocks"},
        });
}

// The arithmetic stands in only for the tables it reproduces.
TEST(MapRows, ArithmeticIsChosenOnlyForTheTablesItReproduces) {
    std::vector<uint8_t> gray;
    // Each product is truncated by itself, so the three entries for 255 are 76, 149 and 29, adding
    // up to 254.
    for (uint32_t weight : {299u, 587u, 114u})
        for (uint32_t i = 0; i < 256; ++i) gray.push_back(uint8_t(i * weight / 1000));
    EXPECT_TRUE(IsWeightedGray(gray.data()));
    // Flips the low bit of one entry in each 256-byte table: the last of the first, entry 44 of
    // the second and the last of the third.
    for (size_t at : {size_t(255), size_t(300), size_t(767)}) {
        std::vector<uint8_t> other = gray;
        other[at] ^= 1;
        EXPECT_FALSE(IsWeightedGray(other.data())) << at;
    }
    EXPECT_FALSE(IsWeightedGray(nullptr));

    const uint8_t* product = GetMultiplyTablePtr();
    EXPECT_TRUE(IsRoundedProduct(product));
    std::vector<uint8_t> other(product, product + 65536);
    // One wrong entry of the 65536, at row 200 and column 77, is enough to refuse the table.
    other[200 * 256 + 77] ^= 1;
    EXPECT_FALSE(IsRoundedProduct(other.data()));
    EXPECT_FALSE(IsRoundedProduct(nullptr));
}

TEST(MapRows, DisplaceFastRowsGiveThePortableBytes) {
    // The comma turns the fast rows on before asking whether they are in use. Without them both
    // renders would be portable and agree without testing anything.
    if (MapRowsUseFast(true), !MapRowsFast()) GTEST_SKIP() << "no AVX2 on this processor";
    // The value holds the scale in its low bits, wrap in 0x4000 and shade in 0x8000. At scale 1 a
    // shift of 128 can pass a 61-pixel width twice: 128 - 61 = 67 is still outside, so one
    // subtraction does not wrap it.
    ExpectFastEqualsPortable({
        {"Displace", {}, 173, 97, 7, -5, "default scale 10, repeat"},
        {"Displace", Value16(1), 157, 61, -3, 4, "scale 1: shifts up to 128, clamped"},
        {"Displace", Value16(1 | 0x4000), 203, 133, 5, 9, "scale 1, wrap"},
        {"Displace", Value16(3 | 0x4000 | 0x8000), 131, 129, 0, 0, "scale 3, wrap, shade"},
        {"Displace", Value16(2 | 0x8000), 45, 13, 1, 1, "scale 2, shade"},
        {"Displace", Value16(0x3FFF), 19, 7, 0, 0, "scale 16383: fractions only"},
        {"Displace", Value16(1 | 0x4000), 61, 37, 0, 0, "wrap on a frame below 128"},
        {"Displace", Value16(10), 8, 3, 2, 2, "one block a row"},
    });
}

}  // namespace
