// Stored settings the dialogs cannot make (grids and slice counts up to 32767): the work stays
// bounded by the frame and the frame is what the transition's own rules give for that grid.
#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/transitions/grid_test_util.h"

namespace {

std::vector<uint8_t> Two16(int16_t first, int16_t second) {
    return {uint8_t(first), uint8_t(uint16_t(first) >> 8), uint8_t(second),
            uint8_t(uint16_t(second) >> 8)};
}

void Render(TestRecord& t, const char* key, int32_t part, int32_t total = 100) {
    t.rec.part = part;
    t.rec.total = total;
    ASSERT_EQ(t.Run(EntryForKey(key)), 0);
}

// The cell of a count-cell split of an extent (laid out from 0) that holds pixel p: the i with
// i * extent / count <= p < (i + 1) * extent / count.
int32_t CellOf(int32_t p, int32_t count, int32_t extent) {
    return int32_t((int64_t(p + 1) * count + extent - 1) / extent - 1);
}

struct GridCase {
    int16_t across, down;
    int32_t w, h;
    int32_t part, total;
};

// Zig-Zag Blocks: cell (i, j) is number j * across + i in even rows and j * across + across - 1
// - i in odd rows; the first trunc(across * down * p) of them show B (all of them past the end).
TEST(StoredExtremes, ZigZagBlocksShowTheFirstCellsOfTheOrder) {
    const GridCase cases[] = {
        {16, 8, 64, 48, 37, 100},      {2, 2, 5, 3, 60, 100},           {32, 32, 7, 5, 51, 100},
        {32767, 32767, 1, 1, 50, 100}, {32767, 32767, 37, 23, 30, 100}, {32767, 3, 19, 11, 77, 100},
        {5, 32767, 19, 11, 2, 3},      {16, 8, 64, 48, 2147483647, 1},  // past the end: every cell
    };
    for (const GridCase& c : cases) {
        TestRecord t(c.w, c.h);
        t.SetSettings(Two16(c.across, c.down));
        LeakGuard guard;
        Render(t, "ZigZagBlocks", c.part, c.total);
        const int64_t cells = int64_t(c.across) * c.down;
        const int64_t n = c.part > c.total
                              ? cells
                              : int64_t(double(c.across) * c.down * (double(c.part) / c.total));
        ExpectSources(
            t,
            [&](int32_t x, int32_t y) {
                const int32_t i = CellOf(x, c.across, c.w), j = CellOf(y, c.down, c.h);
                const int64_t k = int64_t(j) * c.across + (j % 2 == 0 ? i : c.across - 1 - i);
                return k < n ? 'B' : 'A';
            },
            std::to_string(c.across) + " x " + std::to_string(c.down) + " on " +
                std::to_string(c.w) + " x " + std::to_string(c.h) + " at " +
                std::to_string(c.part) + "/" + std::to_string(c.total));
        guard.ExpectNoLeaks();
    }
}

// Spiral Boxes: the walk goes clockwise inwards from the top-left cell, one cell per step.
std::vector<std::pair<int32_t, int32_t>> SpiralOrder(int32_t across, int32_t down) {
    std::vector<std::pair<int32_t, int32_t>> order;
    int32_t left = 0, right = across - 1, top = 0, bottom = down - 1;
    while (left <= right && top <= bottom) {
        for (int32_t x = left; x <= right; ++x) order.push_back({x, top});
        for (int32_t y = top + 1; y <= bottom; ++y) order.push_back({right, y});
        if (top < bottom)
            for (int32_t x = right - 1; x >= left; --x) order.push_back({x, bottom});
        if (left < right)
            for (int32_t y = bottom - 1; y > top; --y) order.push_back({left, y});
        ++left, --right, ++top, --bottom;
    }
    return order;
}

TEST(StoredExtremes, SpiralBoxesWalkInwardsWithoutAMarkPerCell) {
    const GridCase cases[] = {
        {4, 3, 40, 30, 50, 100},   {5, 4, 50, 40, 90, 100},  {2, 7, 20, 70, 99, 100},
        {7, 2, 70, 20, 64, 100},   {1, 5, 10, 50, 80, 100},  {6, 1, 60, 10, 70, 100},
        {32, 32, 64, 64, 97, 100}, {3, 3, 30, 30, 100, 100},
    };
    for (const GridCase& c : cases) {
        for (bool failFirstAllocation : {false, true}) {
            TestRecord t(c.w, c.h);
            t.SetSettings(Two16(c.across, c.down));
            LeakGuard guard;
            // The walk needs no memory of its own: a host out of memory changes nothing.
            if (failFirstAllocation) HostFailAllocationAfter(0);
            Render(t, "SpiralBoxes", c.part, c.total);
            HostFailAllocationAfter(-1);
            const int32_t steps = int32_t(c.across * c.down * (double(c.part) / c.total));
            const auto order = SpiralOrder(c.across, c.down);
            const std::set<std::pair<int32_t, int32_t>> shown(order.begin(), order.begin() + steps);
            ExpectSources(
                t,
                [&](int32_t x, int32_t y) {
                    return shown.count({CellOf(x, c.across, c.w), CellOf(y, c.down, c.h)}) ? 'B'
                                                                                           : 'A';
                },
                std::to_string(c.across) + " x " + std::to_string(c.down) + " after " +
                    std::to_string(steps) + " steps" +
                    (failFirstAllocation ? ", the host out of memory" : ""));
            guard.ExpectNoLeaks();
        }
    }
}

// A billion-cell grid on frames of a pixel or a few: only the cells that hold pixels matter.
TEST(StoredExtremes, BillionCellGridsOnTinyFrames) {
    for (const char* key : {"CheckerWipe", "CheckerBoard", "ZigZagBlocks", "SpiralBoxes"})
        for (auto [w, h] : {std::pair{1, 1}, {3, 2}, {2, 5}}) {
            TestRecord t(w, h);
            t.SetSettings(Two16(32767, 32767));
            LeakGuard guard;
            for (int32_t part : {0, 1, 25, 50, 75, 99, 100}) Render(t, key, part);
            guard.ExpectNoLeaks();
        }
    // Checker Wipe at 1 x 1: the one pixel lies in cell (16383, 16383) of the cells spanning
    // 2 x 2, an odd cell: still A while the even cells wipe, B once the odd cells are filled.
    TestRecord t(1, 1);
    t.SetSettings(Two16(32767, 32767));
    Render(t, "CheckerWipe", 25);
    EXPECT_EQ(WhereFrom(t.dest, 0, 0), Origin('A', 0, 0));
    Render(t, "CheckerWipe", 75);
    EXPECT_EQ(WhereFrom(t.dest, 0, 0), Origin('B', 0, 0));
}

// Slash Slide: a stored count beyond one slice per pixel along the slicing extent draws as that
// many slices (at least the dialog's 50), so 32767 slices cost no more than the frame.
TEST(StoredExtremes, SlashSlideSlicesAreBoundedByTheFrame) {
    for (uint8_t direction : {1, 2, 4, 8, 16, 32, 64, 128}) {
        TestRecord big(64, 40), bounded(64, 40);
        big.SetSettings({0xFF, 0x7F});
        big.rec.direction = bounded.rec.direction = direction;
        // Columns span the width, rows the height, diagonal slices half of each.
        const int32_t extent = direction == 1 || direction == 4   ? 64
                               : direction == 2 || direction == 8 ? 40
                                                                  : 40 / 2 + 64 / 2;
        const int16_t slices = int16_t(std::max(50, extent));
        bounded.SetSettings({uint8_t(slices), uint8_t(slices >> 8)});
        LeakGuard guard;
        for (int32_t part : {20, 55, 90}) {
            Render(big, "SlashSlide", part);
            Render(bounded, "SlashSlide", part);
            for (int32_t y = 0; y < 40; ++y)
                for (int32_t x = 0; x < 64; ++x)
                    ASSERT_EQ(WhereFrom(big.dest, x, y), WhereFrom(bounded.dest, x, y))
                        << "direction " << int(direction) << " part " << part << " pixel (" << x
                        << ", " << y << ")";
        }
        guard.ExpectNoLeaks();
    }
}

// Zoom Trails: a stored count of thousands of trails (the dialog offers 1 to 50) over a long
// transition costs one copy per distinct size, not one per trail; the frame ends as B.
TEST(StoredExtremes, ZoomTrailsWithThousandsOfTrails) {
    for (uint16_t trails : {uint16_t(0xFFFF), uint16_t(0x1205)}) {
        TestRecord t(115, 182);
        t.SetSettings({uint8_t(trails), uint8_t(trails >> 8)});
        LeakGuard guard;
        for (int32_t part : {1, 500000000, 999999999, 1000000001, 1500000000, 2000000000})
            Render(t, "ZoomTrails", part, 2000000000);
        ExpectSources(
            t, [](int32_t, int32_t) { return 'B'; }, "at the end");
        guard.ExpectNoLeaks();
    }
}

}  // namespace
