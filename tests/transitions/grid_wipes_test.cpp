// Checker Wipe, CheckerBoard, Random Blocks, Zig-Zag Blocks and Spiral Boxes: which cells show B.
#include <set>
#include <utility>
#include <vector>

#include "framework/block_grid.h"
#include "tests/transitions/grid_test_util.h"

namespace {

// Renders the five grid wipes at chosen part and total values and checks whether A or B shows,
// over the whole destination or at sample points. Grid packs the two cell counts into four
// settings bytes, low byte first, so -4 becomes FC FF; a test that stores no grid gets the
// transition's default one. Render sets the progress before it runs the entry, and ExpectSources
// then compares the picture pixel by pixel. The dialog tests at the end run setup scripts instead
// and read the printed fields, the end code and the stored settings.
std::vector<uint8_t> Grid(int16_t across, int16_t down) {
    return {uint8_t(across), uint8_t(uint16_t(across) >> 8), uint8_t(down),
            uint8_t(uint16_t(down) >> 8)};
}

// ASSERT_EQ returns from Render alone, so after a failed run the calling test still goes on to its
// own checks.
void Render(TestRecord& t, const char* key, int32_t part, int32_t total) {
    t.rec.part = part;
    t.rec.total = total;
    ASSERT_EQ(t.Run(EntryForKey(key)), 0);
}

TEST(CheckerWipe, HalfWayWithNoWipeShowsTheFirstColourFull) {
    // total 10, part 5: phase 1 with q = 0. Cells start at 0, 160, 320, 480 (multiples of 641 / 4)
    // across and at 0, 160, 320 (of 481 / 3) down.
    TestRecord t(640, 480);
    t.rec.direction = 8;
    Render(t, "CheckerWipe", 5, 10);
    ExpectSources(t, [](int32_t x, int32_t y) { return (x / 160 + y / 160) % 2 == 0 ? 'B' : 'A'; },
                  "phase 1, q = 0");
}

TEST(CheckerWipe, CellsWipeByBandsAndTriangles) {
    // 4 x 3 cells of 160 x 160 on 640 x 480; part 25 of 100: phase 0, q = 0.5.
    struct Case {
        uint8_t direction;
        int32_t bx, by, ax, ay;  // offsets inside cell (0, 0) that show B and A
    };
    // At q = 0.5 a band covers 80 of the cell's 160 pixels. The band samples sit 10 pixels to
    // either side of that edge, and the diagonal ones near opposite corners, so a rounding step at
    // the edge does not matter.
    const Case cases[] = {
        {1, 80, 70, 80, 90},    // band from the top, 80 rows
        {2, 90, 80, 70, 80},    // band from the right
        {4, 80, 90, 80, 70},    // band from the bottom
        {8, 70, 80, 90, 80},    // band from the left
        {16, 150, 10, 10, 150},  // the cell's top-right half (d = 160)
        {128, 10, 10, 150, 150},
    };
    for (const Case& c : cases) {
        TestRecord t(640, 480);
        t.rec.direction = c.direction;
        Render(t, "CheckerWipe", 25, 100);
        EXPECT_EQ(WhereFrom(t.dest, c.bx, c.by).tag, 'B') << int(c.direction);
        EXPECT_EQ(WhereFrom(t.dest, c.ax, c.ay).tag, 'A') << int(c.direction);
        // The other colour waits for the second half.
        EXPECT_EQ(WhereFrom(t.dest, 160 + c.bx, c.by).tag, 'A') << int(c.direction);
    }
}

// 50 x 30 does not divide evenly by the default 4 x 3 grid (50 / 4 = 12.5), so leftover columns
// would show here as the wrong source.
TEST(CheckerWipe, EndsAreExact) {
    TestRecord t(50, 30);
    Render(t, "CheckerWipe", 0, 7);
    ExpectSources(t, [](int32_t, int32_t) { return 'A'; }, "part 0");
    Render(t, "CheckerWipe", 7, 7);
    ExpectSources(t, [](int32_t, int32_t) { return 'B'; }, "part total");
}

TEST(CheckerBoard, HalfWayShowsTheEvenCells) {
    TestRecord t(640, 480);  // 8 x 6 cells of 80 x 80
    Render(t, "CheckerBoard", 50, 100);
    ExpectSources(t, [](int32_t x, int32_t y) { return (x / 80 + y / 80) % 2 == 0 ? 'B' : 'A'; },
                  "8 x 6 at 0.5");
    Render(t, "CheckerBoard", 0, 100);
    // Progress 0 is not a pure A frame: the pixel at the origin already shows B.
    ExpectSources(t, [](int32_t x, int32_t y) { return x == 0 && y == 0 ? 'B' : 'A'; }, "p = 0");
    Render(t, "CheckerBoard", 100, 100);
    ExpectSources(t, [](int32_t, int32_t) { return 'B'; }, "p = 1");
}

// Besides odd counts this covers one cell, zero and a negative count. Completion is checked pixel
// by pixel; the picture at 37 of 100 is left open, and that run must just return 0 and leak
// nothing.
TEST(CheckerBoard, OddAndDegenerateGridsStillComplete) {
    for (auto [across, down] : {std::pair{3, 6}, {5, 5}, {1, 1}, {0, 0}, {-4, 9}}) {
        TestRecord t(60, 40);
        t.SetSettings(Grid(int16_t(across), int16_t(down)));
        LeakGuard guard;
        Render(t, "CheckerBoard", 100, 100);
        ExpectSources(t, [](int32_t, int32_t) { return 'B'; }, "p = 1");
        Render(t, "CheckerBoard", 37, 100);
        guard.ExpectNoLeaks();
    }
}

// The register's state is never zero, so cell (0, 0) is not visited and 20 * 15 - 1 = 299 cells
// remain.
TEST(BlockRegister, DefaultGridVisitsEveryCellButTheFirstOnce) {
    std::set<std::pair<int32_t, int32_t>> seen;
    std::vector<std::pair<int32_t, int32_t>> order;
    WalkBlockRegister(20, 15, 100000, [&](int32_t x, int32_t y) {
        EXPECT_TRUE(seen.insert({x, y}).second) << "cell (" << x << ", " << y << ") twice";
        order.push_back({x, y});
    });
    EXPECT_EQ(seen.size(), 299u);
    EXPECT_EQ(seen.count({0, 0}), 0u);
    ASSERT_GE(order.size(), 3u);
    // The order fits a right-shifting register with mask 0x240 and five column bits: 1 is (1, 0),
    // 0x240 is (0, 18) and falls outside the 15 rows, 0x120 is (0, 9) and 0x90 is (16, 4).
    EXPECT_EQ(order[0], std::make_pair(1, 0));
    EXPECT_EQ(order[1], std::make_pair(0, 9));
    EXPECT_EQ(order[2], std::make_pair(16, 4));
    EXPECT_EQ(BlockDissolveMasks[BitLength(20) + BitLength(15)], 0x240u);
}

TEST(RandomBlocks, DirectModeRevealsTheFirstCellsOfTheRegister) {
    TestRecord t(640, 480);  // 20 x 15 = 300 cells of 32 x 32: direct mode
    Render(t, "RandomBlocks", 1, 100);  // n = 3
    auto inCell = [](int32_t x, int32_t y, int32_t cx, int32_t cy) {
        return x / 32 == cx && y / 32 == cy;
    };
    // The three cells are the first that the register walk yields for 20 x 15, so a change to that
    // order breaks this test too. Cell (16, 4) covers x 512 to 543 and y 128 to 159.
    ExpectSources(t, [&](int32_t x, int32_t y) {
        return inCell(x, y, 1, 0) || inCell(x, y, 0, 9) || inCell(x, y, 16, 4) ? 'B' : 'A';
    }, "first three cells");
    // 300 * 0.999 = 299.7 is cut to 299, the full length of the register walk, which leaves cell
    // (0, 0) on A.
    Render(t, "RandomBlocks", 999, 1000);  // n = 299: all but the first cell
    ExpectSources(t, [&](int32_t x, int32_t y) { return inCell(x, y, 0, 0) ? 'A' : 'B'; },
                  "p just below 1");
}

TEST(RandomBlocks, RegionModeShowsTheFirstPixelFromTheStart) {
    TestRecord t(100, 100);
    t.SetSettings(Grid(10, 10));  // 100 cells: region mode
    LeakGuard guard;
    Render(t, "RandomBlocks", 1, 1000);  // n = 0
    ExpectSources(t, [](int32_t x, int32_t y) { return x == 0 && y == 0 ? 'B' : 'A'; }, "n = 0");
    Render(t, "RandomBlocks", 999, 1000);  // n = 99
    // The first cell stays A except for its corner: at (0, 0) the term (x || y) is false, so B is
    // expected, while (5, 0) is still A.
    ExpectSources(t, [](int32_t x, int32_t y) { return x < 10 && y < 10 && (x || y) ? 'A' : 'B'; },
                  "all but the first cell");
    guard.ExpectNoLeaks();
}

// Of 128 cells, 0.125 gives 16, exactly one row. 0.1875 gives 24, so 8 cells of the second row are
// filled from the right, and 16 - 8 = 8 cells of 40 pixels put the edge at x = 320.
TEST(ZigZagBlocks, RowsFillAlternatelyFromLeftAndRight) {
    TestRecord t(640, 480);  // 16 x 8 cells of 40 x 60
    Render(t, "ZigZagBlocks", 125, 1000);  // n = 16
    ExpectSources(t, [](int32_t, int32_t y) { return y < 60 ? 'B' : 'A'; }, "first row");
    Render(t, "ZigZagBlocks", 1875, 10000);  // n = 24
    ExpectSources(t, [](int32_t x, int32_t y) {
        return y < 60 || (y < 120 && x >= 320) ? 'B' : 'A';
    }, "second row from the right");
}

TEST(SpiralBoxes, FourByThreeVisitsClockwiseInwards) {
    const std::pair<int32_t, int32_t> order[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2},
                                                 {2, 2}, {1, 2}, {0, 2}, {0, 1}, {1, 1}, {2, 1}};
    for (int32_t n = 0; n <= 12; ++n) {
        TestRecord t(40, 30);  // cells of 10 x 10
        t.SetSettings(Grid(4, 3));
        LeakGuard guard;
        Render(t, "SpiralBoxes", n, 12);
        // The division, product and cut to an integer are repeated in the same form so that
        // rounding cannot make the expected count differ. Steps 0 gives an empty set, hence all A,
        // and 12 takes the whole order.
        const int32_t steps = int32_t(12 * (double(n) / 12));  // as the transition computes it
        std::set<std::pair<int32_t, int32_t>> shown(order, order + steps);
        ExpectSources(t, [&](int32_t x, int32_t y) {
            return shown.count({x / 10, y / 10}) ? 'B' : 'A';
        }, "after " + std::to_string(n) + " steps");
        guard.ExpectNoLeaks();
    }
}

// The counts reach past the frame in both directions: 300 columns on 37 pixels, or zero and
// negative ones. No picture is expected of them, just a result of 0 and no leaks.
TEST(GridWipes, StoredGridsTheDialogCannotMakeAreSafe) {
    for (const char* key : {"CheckerWipe", "CheckerBoard", "RandomBlocks", "ZigZagBlocks",
                            "SpiralBoxes"})
        for (auto [across, down] : {std::pair{0, 0}, {1, 1}, {-1, 5}, {300, 2}, {200, 200}}) {
            TestRecord t(37, 23, FourCC("bgra"), 3, 4);
            t.SetSettings(Grid(int16_t(across), int16_t(down)));
            LeakGuard guard;
            for (int32_t part : {0, 1, 50, 99, 100}) Render(t, key, part, 100);
            guard.ExpectNoLeaks();
        }
}

// One OK corrects the first field out of range, beeps and keeps the dialog open. With 1 and 99
// entered, the first OK makes field 10 a 2 and leaves 99; after 33 is typed the second makes it
// 32; the third brings field 11 down to 32. That is three beeps before 32 and 5 are accepted.
TEST(GridDialog, RangeEdgesAreCheckedFieldByField) {
    TestRecord t(64, 48);
    HeadlessResetBeeps();
    std::string shown;
    const int32_t code = RunSetupScript(t, EntryForKey("CheckerWipe"),
                                        "show 10\nshow 11\n"
                                        "type 10 1\ntype 11 99\nclick 1\nshow 10\nshow 11\n"
                                        "type 10 33\nclick 1\nshow 10\nshow 11\n"
                                        "click 1\nshow 11\n"
                                        "type 11 5\nclick 1\n",
                                        &shown);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(shown, "10: 4\n11: 3\n10: 2\n11: 99\n10: 32\n11: 99\n11: 32\n");
    EXPECT_EQ(HeadlessBeepCount(), 3);
    ASSERT_NE(t.rec.settings, nullptr);
    EXPECT_EQ(SettingsField(t, 0), 32);
    EXPECT_EQ(SettingsField(t, 2), 5);
}

TEST(GridDialog, EachTransitionHasItsOwnRangeAndDefaults) {
    struct Case {
        const char* key;
        const char* defaults;
        const char* low;
    };
    for (Case c : {Case{"CheckerBoard", "10: 8\n11: 6\n", "10: 2\n"},
                   Case{"RandomBlocks", "10: 20\n11: 15\n", "10: 4\n"},
                   Case{"ZigZagBlocks", "10: 16\n11: 8\n", "10: 2\n"},
                   Case{"SpiralBoxes", "10: 16\n11: 8\n", "10: 2\n"}}) {
        TestRecord t(64, 48);
        std::string shown;
        // The OK on the value 1 raises it to the minimum and does not close the dialog, so the
        // script can still read the field and then cancel, which ends with 1 and creates no
        // settings.
        EXPECT_EQ(RunSetupScript(t, EntryForKey(c.key),
                                 "show 10\nshow 11\ntype 10 1\nclick 1\nshow 10\nclick 2\n", &shown),
                  1);
        EXPECT_EQ(shown, std::string(c.defaults) + c.low) << c.key;
        EXPECT_EQ(t.rec.settings, nullptr) << c.key;
    }
}

}  // namespace
