// The dissolves' vector rows against their plain loops: random bytes, odd widths and rows that
// start at odd byte offsets, so that every tail and every unaligned load is taken.
#include "transitions/dissolves/dissolve_rows.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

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

}  // namespace
