// The coverage rasterizer: runs of constant coverage whose areas are exact, in float and double
// cells alike, with the parts of an outline beside the picture counted the documented way.
#include "host/coverage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using coverage::Point;

// Coverage per pixel, from the runs the rasterizer paints.
template <class Cell>
struct Grid {
    Grid(int32_t w, int32_t h) : width(w), height(h), value(size_t(w) * size_t(h), 0.0) {}
    int32_t width, height;
    std::vector<double> value;
    std::vector<int32_t> rowsEnded;
    bool runsTile = true;  // each row's runs cover 0 .. width in order, without gaps
    int32_t nextX = 0;

    void Run(int32_t y, int32_t x0, int32_t x1, Cell c) {
        if (x0 != nextX || x1 < x0) runsTile = false;
        nextX = x1;
        for (int32_t x = x0; x < x1; ++x) value[size_t(y) * size_t(width) + size_t(x)] = c;
    }
    void EndRow(int32_t y) {
        if (nextX != width) runsTile = false;
        nextX = 0;
        rowsEnded.push_back(y);
    }
    // The coverage is signed by the outline's turning (negative for one drawn clockwise on the
    // screen); painters use its magnitude.
    double Signed(int32_t x, int32_t y) const {
        return value[size_t(y) * size_t(width) + size_t(x)];
    }
    double At(int32_t x, int32_t y) const { return std::fabs(Signed(x, y)); }
    double Total() const {
        double t = 0;
        for (double v : value) t += std::fabs(v);
        return t;
    }
};

template <class Cell>
Grid<Cell> Paint(const std::vector<Point>& outline, int32_t w, int32_t h) {
    Grid<Cell> g(w, h);
    EXPECT_EQ(coverage::Rasterize<Cell>(outline.data(), outline.size(), w, h, g), 0);
    EXPECT_TRUE(g.runsTile);
    return g;
}

struct AreaCase {
    const char* name;
    std::vector<Point> outline;
    double area;  // inside the 8 x 6 picture
};

// Exact areas: the sum of every pixel's coverage is the outline's area within the picture.
TEST(Coverage, PixelSharesAddUpToTheAreaInsideThePicture) {
    const AreaCase cases[] = {
        {"whole-pixel rectangle", {{1, 1}, {5, 1}, {5, 4}, {1, 4}}, 12},
        {"half-pixel rectangle", {{1.5, 1.5}, {4.5, 1.5}, {4.5, 3.5}, {1.5, 3.5}}, 6},
        {"triangle", {{0.25, 0.5}, {7.5, 1.25}, {3.1, 5.9}}, 0.5 * 37.0125},
        {"clockwise triangle", {{3.1, 5.9}, {7.5, 1.25}, {0.25, 0.5}}, 0.5 * 37.0125},
        {"diamond", {{4, 0}, {7, 3}, {4, 6}, {1, 3}}, 18},
        {"beyond the bottom and right", {{6, 4}, {12, 4}, {12, 10}, {6, 10}}, 4},
        {"above the picture", {{1, -5}, {3, -5}, {3, -1}, {1, -1}}, 0},
    };
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(Paint<double>(c.outline, 8, 6).Total(), c.area, 1e-9);
        EXPECT_NEAR(Paint<float>(c.outline, 8, 6).Total(), c.area, 1e-4);
    }
}

TEST(Coverage, WholePixelEdgesGiveExactlyZeroAndOne) {
    const Grid<double> g = Paint<double>({{2, 1}, {6, 1}, {6, 5}, {2, 5}}, 8, 6);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 8; ++x)
            EXPECT_EQ(g.At(x, y), (x >= 2 && x < 6 && y >= 1 && y < 5) ? 1.0 : 0.0)
                << x << "," << y;
    EXPECT_EQ(g.rowsEnded, (std::vector<int32_t>{1, 2, 3, 4}));  // only the rows it spans
}

// Left of the picture an outline counts in full at the first pixel; right of it not at all.
TEST(Coverage, PartsBesideThePictureCountAtTheLeftEdgeOnly) {
    const Grid<double> g = Paint<double>({{-10, 1}, {3.5, 1}, {3.5, 2}, {-10, 2}}, 8, 4);
    EXPECT_EQ(g.At(0, 1), 1.0);
    EXPECT_EQ(g.At(2, 1), 1.0);
    EXPECT_DOUBLE_EQ(g.At(3, 1), 0.5);
    EXPECT_EQ(g.At(4, 1), 0.0);
    const Grid<double> r = Paint<double>({{5.25, 0}, {30, 0}, {30, 1}, {5.25, 1}}, 8, 4);
    EXPECT_DOUBLE_EQ(r.At(5, 0), 0.75);
    EXPECT_EQ(r.At(7, 0), 1.0);
}

// Windings add: a quad drawn twice over itself covers 2 (painters clamp), opposite windings 0.
TEST(Coverage, WindingsAddUp) {
    const Grid<double> twice =
        Paint<double>({{1, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 1}, {3, 1}, {3, 3}, {1, 3}}, 4, 4);
    EXPECT_EQ(twice.At(1, 1), 2.0);
    const Grid<double> bowtie = Paint<double>({{0, 0}, {4, 4}, {4, 0}, {0, 4}}, 4, 4);
    EXPECT_LT(bowtie.Signed(3, 2) * bowtie.Signed(0, 2), 0.0) << "the lobes wind opposite ways";
    EXPECT_NEAR(bowtie.Total(), 8.0, 1e-9);
}

TEST(Coverage, NonFinitePointsPaintNothing) {
    const std::vector<Point> bad = {{0, 0}, {4, 0}, {4, NAN}, {0, 4}};
    Grid<float> g(4, 4);
    EXPECT_EQ(coverage::Rasterize<float>(bad.data(), bad.size(), 4, 4, g), -1);
    EXPECT_TRUE(g.rowsEnded.empty());
}

}  // namespace
