// The rows of the warp's span-kernel table, each against the portable row: the same doubles for
// located pixel centres, the same bytes for sampled spans and built levels, at odd sizes and
// lengths, from positions away from the origin, on pictures stored top-down and bottom-up.
#include "host/warp_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<const warp::SpanKernels*> Rows() {
    int count = 0;
    const warp::SpanKernels* const* rows = warp::AvailableSpanKernels(&count);
    return {rows, rows + count};
}

// A level of w x h noise pixels with `pad` spare bytes after each row, stored bottom-up when
// `flipped` (the top row last in memory, a negative step).
struct NoiseLevel {
    std::vector<uint8_t> bytes;
    warp::Level<uint8_t> level;
    NoiseLevel(int w, int h, int pad, bool flipped, uint32_t seed) {
        const ptrdiff_t row = ptrdiff_t(w) * 4 + pad;
        bytes.resize(size_t(row) * size_t(h));
        std::mt19937 rng(seed);
        for (uint8_t& b : bytes) b = uint8_t(rng());
        level.w = w, level.h = h;
        level.step = flipped ? -row : row;
        level.base = bytes.data() + (flipped ? row * (h - 1) : 0);
    }
};

TEST(WarpKernels, PortableRowComesFirst) {
    const auto rows = Rows();
    ASSERT_FALSE(rows.empty());
    EXPECT_STREQ(rows[0]->name, "portable");
    EXPECT_STREQ(warp::ChooseSpanKernels().name, rows.back()->name) << "the fastest is used";
    EXPECT_STREQ(warp::ChooseSpanKernels("portable").name, "portable");
}

// Perspective maps, an affine one, and maps whose W reaches zero or changes sign along the row
// (far-off points clamped the same way in every row).
TEST(WarpKernels, EveryRowLocatesTheSameCentres) {
    std::mt19937 rng(7);
    const auto real = [&](double lo, double hi) {
        return lo + (hi - lo) * double(rng() % 100000) / 100000.0;
    };
    std::vector<warp::RowMap> maps;
    for (int i = 0; i < 40; ++i) {
        warp::RowMap m{};
        for (int r = 0; r < 2; ++r)
            m.a[r] = real(-2, 2), m.by[r] = real(-500, 500), m.c[r] = real(-300, 300);
        m.a[2] = i % 4 == 0 ? 0.0 : real(-0.002, 0.002);
        m.by[2] = 0.0, m.c[2] = i % 5 == 0 ? real(-0.2, 0.2) : real(0.5, 1.5);
        m.ox = real(0, 40), m.oy = real(0, 40);
        maps.push_back(m);
    }
    warp::RowMap zero{};  // W = 0 for every point: infinities and NaN, clamped
    zero.a[0] = 1, zero.c[1] = 1;
    maps.push_back(zero);
    // The five arrays of a located row, with room for the centres a row may locate past the end
    // and one element more.
    struct Located {
        std::vector<double> values;
        explicit Located(int32_t n) : values(size_t(n + warp::kCentresPast + 1) * 5, 99.0) {}
        double* At(int k) { return values.data() + size_t(k) * (values.size() / 5); }
        warp::LocatedRow Row() { return {At(0), At(1), At(2), At(3), At(4)}; }
    };
    for (const warp::RowMap& m : maps) {
        const int32_t x0 = int32_t(rng() % 50), n = 1 + int32_t(rng() % 37);
        Located reference(n + warp::kCentresPast);
        Rows()[0]->centres(m, x0, n + warp::kCentresPast, reference.Row());
        for (const warp::SpanKernels* row : Rows()) {
            SCOPED_TRACE(std::string(row->name) + " x0 " + std::to_string(x0) + " n " +
                         std::to_string(n));
            Located out(n);
            row->centres(m, x0, n, out.Row());
            for (int k = 0; k < 5; ++k) {
                SCOPED_TRACE("array " + std::to_string(k));
                EXPECT_EQ(std::memcmp(out.At(k), reference.At(k), sizeof(double) * size_t(n)), 0);
                // Past the end: untouched, or the centres that follow.
                for (int32_t i = n; i < n + warp::kCentresPast; ++i) {
                    if (out.At(k)[i] == 99.0) continue;
                    EXPECT_EQ(std::memcmp(&out.At(k)[i], &reference.At(k)[i], sizeof(double)), 0)
                        << "at " << i;
                }
                EXPECT_EQ(out.At(k)[n + warp::kCentresPast], 99.0) << "wrote too far";
            }
        }
    }
}

// Spans of 1 .. 40 pixels stepping in any direction, at level 0 and between levels l0 and
// l0 + 1 with and without the coarser level's weight; bytes past the span stay untouched.
TEST(WarpKernels, EveryRowSamplesTheSameSpans) {
    std::mt19937 rng(9);
    for (const bool flipped : {false, true}) {
        const NoiseLevel fine(37, 23, 12, flipped, 1), mid(19, 12, 4, flipped, 2),
            coarse(10, 6, 0, flipped, 3);
        const warp::PackedLevel levels[3] = {warp::PackedLevel(fine.level),
                                             warp::PackedLevel(mid.level),
                                             warp::PackedLevel(coarse.level)};
        int drawn = 0;
        for (int trial = 0; trial < 3000 && drawn < 600; ++trial) {
            const int32_t n = 1 + int32_t(rng() % 40);
            const int l0 = int(rng() % 3) - 1;  // -1: level 0 alone
            const uint32_t fracs[] = {0, 1, 77, 255};
            const uint32_t frac = fracs[rng() % 4];
            // Positions in 1/65536 of a level-0 pixel, less 128 as the painter passes them.
            const int64_t u = int64_t(rng() % (36u << 16)), v = int64_t(rng() % (22u << 16));
            const int64_t du = int64_t(rng() % 200001) - 100000,
                          dv = int64_t(rng() % 60001) - 30000;
            const bool inside = l0 < 0 ? levels[0].Inside(u, v, du, dv, n)
                                       : levels[l0].InsideAtLevel(l0, u, v, du, dv, n) &&
                                             levels[l0 + 1].InsideAtLevel(l0 + 1, u, v, du, dv, n);
            if (!inside) continue;
            ++drawn;
            std::vector<uint8_t> reference(size_t(n + 2) * 4, 0xA5);
            const auto draw = [&](const warp::SpanKernels* row, uint8_t* out) {
                if (l0 < 0)
                    row->level0(levels[0], out, u, v, du, dv, n);
                else
                    row->between(levels[l0], levels[l0 + 1], l0, frac, out, u, v, du, dv, n);
            };
            draw(Rows()[0], reference.data() + 4);
            for (const warp::SpanKernels* row : Rows()) {
                SCOPED_TRACE(std::string(row->name) + " n " + std::to_string(n) + " level " +
                             std::to_string(l0) + " frac " + std::to_string(frac) +
                             (flipped ? " bottom-up" : " top-down"));
                std::vector<uint8_t> out(reference.size(), 0xA5);
                draw(row, out.data() + 4);
                ASSERT_EQ(out, reference);
            }
        }
        EXPECT_GE(drawn, 300) << "too few spans lay inside the levels";
    }
}

// Rows interpolated across (n 1 .. 40 pixels stepping either way, positions with both
// neighbours in the row) and lerped down: every row gives the portable row's bytes, and the two
// halves together give the bilinear sample.
TEST(WarpKernels, EveryRowInterpolatesTheSameRows) {
    std::mt19937 rng(13);
    for (const bool flipped : {false, true}) {
        const NoiseLevel src(37, 23, 12, flipped, 4);
        const warp::PackedLevel level(src.level);
        int drawn = 0;
        for (int trial = 0; trial < 3000 && drawn < 400; ++trial) {
            const int32_t n = 1 + int32_t(rng() % 40);
            const int64_t u = int64_t(rng() % (36u << 16)), v = int64_t(rng() % (22u << 16));
            const int64_t du = int64_t(rng() % 200001) - 100000;
            if (!level.Inside(u, v, du, 0, n)) continue;
            ++drawn;
            const int32_t vi = int32_t(v >> 8);
            const uint8_t* upper = level.base + ptrdiff_t(vi >> 8) * level.step;
            const uint32_t fy = uint32_t(vi & 255);
            std::vector<uint8_t> a(size_t(n + 2) * 4, 0xA5), b = a, reference = a;
            Rows()[0]->across(upper, a.data() + 4, u, du, n);
            Rows()[0]->across(upper + level.step, b.data() + 4, u, du, n);
            Rows()[0]->down(a.data() + 4, b.data() + 4, fy, reference.data() + 4, n);
            std::vector<uint8_t> bilinear(reference.size(), 0xA5);
            Rows()[0]->level0(level, bilinear.data() + 4, u, v, du, 0, n);
            ASSERT_EQ(reference, bilinear) << "n " << n;
            for (const warp::SpanKernels* row : Rows()) {
                SCOPED_TRACE(std::string(row->name) + " n " + std::to_string(n) +
                             (flipped ? " bottom-up" : " top-down"));
                std::vector<uint8_t> across(a.size(), 0xA5), down(a.size(), 0xA5);
                row->across(upper, across.data() + 4, u, du, n);
                ASSERT_EQ(across, a);
                row->down(a.data() + 4, b.data() + 4, fy, down.data() + 4, n);
                ASSERT_EQ(down, reference);
            }
        }
        EXPECT_GE(drawn, 200) << "too few spans lay inside the level";
    }
}

// Each level pixel the rounded mean of its 2 x 2 block (an odd size's last column and row
// repeated), at sizes odd and even, both row orders.
TEST(WarpKernels, EveryRowBuildsTheSameLevels) {
    const int sizes[][2] = {{1, 1}, {2, 3}, {7, 5}, {9, 2}, {37, 23}, {64, 9}};
    for (const auto& size : sizes) {
        for (const bool flipped : {false, true}) {
            const int w = size[0], h = size[1];
            const NoiseLevel src(w, h, 8, flipped, uint32_t(w * 31 + h));
            const warp::Level<uint8_t>& from = src.level;
            for (const warp::SpanKernels* row : Rows()) {
                SCOPED_TRACE(std::string(row->name) + " " + std::to_string(w) + "x" +
                             std::to_string(h) + (flipped ? " bottom-up" : " top-down"));
                warp::Level<uint8_t> to;
                warp::BuildLevel(from, to, row->halve);
                ASSERT_EQ(to.w, (w + 1) / 2);
                ASSERT_EQ(to.h, (h + 1) / 2);
                for (int y = 0; y < to.h; ++y)
                    for (int x = 0; x < to.w; ++x) {
                        const int xa = 2 * x, xb = std::min(2 * x + 1, w - 1);
                        const int ya = 2 * y, yb = std::min(2 * y + 1, h - 1);
                        for (int k = 0; k < 4; ++k) {
                            const int sum = from.Px(xa, ya)[k] + from.Px(xb, ya)[k] +
                                            from.Px(xa, yb)[k] + from.Px(xb, yb)[k];
                            ASSERT_EQ(to.Px(x, y)[k], (sum + 2) >> 2)
                                << "at " << x << "," << y << " channel " << k;
                        }
                    }
            }
        }
    }
}

}  // namespace
