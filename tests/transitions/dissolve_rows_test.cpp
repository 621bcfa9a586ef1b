// The dissolves' vector rows against their plain loops: random bytes, odd widths and rows that
// start at odd byte offsets, so that every tail and every unaligned load is taken.
#include "transitions/dissolves/dissolve_rows.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Both variants add the same t row onto identical copies of d, and whole buffers are compared. The
// offset bytes before the row are included, so a write ahead of the row start shows up as well.
TEST(DissolveRows, ChosenRowsGiveThePlainRowsBytes) {
    std::mt19937 random(77);
    const DissolveRows& plain = PlainDissolveRows();
    const DissolveRows& chosen = ChosenDissolveRows();
    for (const int32_t width : {0, 1, 3, 4, 5, 17, 64, 1001}) {
        for (const int32_t offset : {0, 1, 3}) {
            SCOPED_TRACE(testing::Message() << "width " << width << " offset " << offset);
            std::vector<uint8_t> t(size_t(4 * width + offset)), d(t.size());
            for (auto* v : {&t, &d})
                for (uint8_t& b : *v) b = uint8_t(random());
            // Extremes too: the saturation and the largest product.
            if (width > 2) {
                // Bytes 0 to 3 become 255 + 255, which has to saturate, and bytes 4 to 7 of t
                // become 0. Together they fill two pixels, so narrower rows must skip this step or
                // it would write past the buffer.
                for (int i = 0; i < 4; ++i) t[size_t(offset + i)] = d[size_t(offset + i)] = 255;
                for (int i = 4; i < 8; ++i) t[size_t(offset + i)] = 0;
            }
            std::vector<uint8_t> want = d, got = d;
            plain.add(t.data() + offset, want.data() + offset, width);
            chosen.add(t.data() + offset, got.data() + offset, width);
            EXPECT_EQ(got, want);
        }
    }
}

// Three 256-entry tables back to back, one per weight, each product truncated on its own. For 255
// they hold 76, 149 and 29, which sum to 254 and not 255.
std::vector<uint8_t> FormulaGrayTable() {
    std::vector<uint8_t> gray(768);
    const uint32_t weights[3] = {299, 587, 114};
    for (uint32_t part = 0; part < 3; ++part)
        for (uint32_t v = 0; v < 256; ++v) gray[256 * part + v] = uint8_t(v * weights[part] / 1000);
    return gray;
}

TEST(DissolveRows, TheGrayTableAndLevelPairsAreRecognisedOnlyInTheirUsualForm) {
    std::vector<uint8_t> gray = FormulaGrayTable();
    EXPECT_TRUE(UsualGrayTable(gray.data()));
    // Entry 200 of the second table goes from 117 to 116; one entry off by one must be enough for
    // a refusal.
    gray[256 + 200] ^= 1;
    EXPECT_FALSE(UsualGrayTable(gray.data()));

    for (const LevelScales k : {LevelScales{256, 0}, LevelScales{256, 77}, LevelScales{256, 255},
                                LevelScales{255, 256}, LevelScales{3, 256}, LevelScales{0, 256}}) {
        uint8_t pairs[512];
        for (uint32_t i = 0; i < 256; ++i) {
            // A scale of 256 gives i itself, while 77 turns 100 into 7700 >> 8 = 30.
            pairs[2 * i] = uint8_t(i * k.first >> 8);
            pairs[2 * i + 1] = uint8_t(i * k.second >> 8);
        }
        // 999 fits none of these pairs, so a scale left unwritten fails the level checks below.
        LevelScales found{999, 999};
        ASSERT_TRUE(ScalesOfLevelPairs(pairs, &found));
        // Another scale may give the same levels; the levels are what must agree.
        for (uint32_t i = 0; i < 256; ++i) {
            EXPECT_EQ(i * found.first >> 8, pairs[2 * i]);
            EXPECT_EQ(i * found.second >> 8, pairs[2 * i + 1]);
        }
        // With scales up to 256, neighbouring levels differ by at most 1, so a single level raised
        // by 3 fits no scale.
        pairs[2 * 100 + 1] = uint8_t(pairs[2 * 100 + 1] + 3);
        EXPECT_FALSE(ScalesOfLevelPairs(pairs, &found));
    }
}

TEST(DissolveRows, ChosenChoiceGivesThePlainChoice) {
    std::mt19937 random(5);
    const DissolveRows& plain = PlainDissolveRows();
    const DissolveRows& chosen = ChosenDissolveRows();
    for (const LevelScales k : {LevelScales{256, 0}, LevelScales{256, 128}, LevelScales{256, 255},
                                LevelScales{200, 256}, LevelScales{0, 256}})
        for (const int32_t width : {1, 3, 4, 7, 64, 333})
            for (const int32_t offset : {0, 2}) {
                SCOPED_TRACE(testing::Message()
                             << k.first << "/" << k.second << " width " << width);
                std::vector<uint8_t> a(size_t(4 * width + offset)), b(a.size());
                // Both rows start random; then every third pixel of b takes a's channel 0 in its
                // first three channels and a's channel 3 in its last.
                for (auto* v : {&a, &b})
                    for (uint8_t& x : *v) x = uint8_t(random());
                // Grays and near-grays, where the two levels are equal or one apart.
                for (int32_t x = 0; x < width; x += 3)
                    for (int c = 0; c < 4; ++c)
                        b[size_t(offset + 4 * x + c)] = a[size_t(offset + 4 * x + c / 3 * 3)];
                // Both outputs start at zero, so a pixel skipped by one variant or a write before
                // the offset makes them differ.
                std::vector<uint8_t> want(a.size(), 0), got(a.size(), 0);
                plain.choose(a.data() + offset, b.data() + offset, want.data() + offset, width, k);
                chosen.choose(a.data() + offset, b.data() + offset, got.data() + offset, width, k);
                EXPECT_EQ(got, want);
            }
}

}  // namespace
