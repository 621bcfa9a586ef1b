// Gradient Wipe's vector blend row against the plain loop, bit for bit: levels below, inside and
// above the window (and -0, NaN, beyond 0..1), transparent pixels, odd widths and windows of the
// first, middle and last frames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "transitions/wipes/gradient_mask.h"

namespace {

TEST(GradientBlendRow, ChosenRowGivesThePlainRowsBits) {
    std::mt19937 random(31);
    std::uniform_real_distribution<float> value(-0.6f, 1.2f);
    const SoftnessWindow windows[] = {
        {0.0f, 0.0392f, 1.0f / 0.0392f},
        {0.45f, 0.55f, 10.0f},
        {0.5f, 0.5001f, 1.0f / 0.0001f},
        {1.0f, 1.0f, INFINITY},
    };
    const float specials[] = {-0.0f, 0.0f, 1.0f, NAN, -3.0f, 7.0f, 0.5f, 0.55f};
    for (const SoftnessWindow& w : windows)
        for (const int32_t width : {1, 3, 4, 5, 8, 13, 200}) {
            SCOPED_TRACE(testing::Message() << "window " << w.low << " width " << width);
            std::vector<float> a(size_t(4 * width)), b(a.size()), mask(a.size());
            for (auto* v : {&a, &b, &mask})
                for (float& f : *v) f = value(random);
            for (int32_t x = 0; x < width; ++x) {
                float& level = mask[size_t(4 * x + 2)];
                // Runs of levels all on one side of the window, and runs that mix.
                if (x % 8 < 4) level = (x / 8) % 2 ? 0.9f + 0.01f * float(x % 4) : -0.1f;
                if (x % 11 == 5) level = specials[size_t(x / 11) % std::size(specials)];
                if (x % 7 == 3) a[size_t(4 * x + 3)] = b[size_t(4 * x + 3)] = 0.0f;
            }
            std::vector<float> want(a.size(), 9.0f), got(a.size(), 9.0f);
            PlainGradientBlendRow()(a.data(), b.data(), mask.data(), want.data(), width, w);
            ChosenGradientBlendRow()(a.data(), b.data(), mask.data(), got.data(), width, w);
            EXPECT_EQ(std::memcmp(got.data(), want.data(), got.size() * 4), 0);
        }
}

}  // namespace
