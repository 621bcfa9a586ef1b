// Iris Star, Iris Points, Iris Shapes, Multi-Spin and Swirl.
#include <cmath>

#include "tests/support/recording_draw_procs.h"
#include "tests/transitions/grid_test_util.h"

namespace {

// A failed ASSERT here leaves only this helper; the calling test carries on with its own checks.
// With the default total, part reads as a percentage.
void Render(TestRecord& t, const char* key, int32_t part, int32_t total = 100) {
    t.rec.part = part;
    t.rec.total = total;
    ASSERT_EQ(t.Run(EntryForKey(key)), 0);
}

// Tells which image the pixel came from and drops its source position, which is enough for
// checking the outline of a shape.
char Tag(TestRecord& t, int32_t x, int32_t y) { return WhereFrom(t.dest, x, y).tag; }

// A point `d` from (cx, cy) at `degrees` clockwise from straight up.
std::pair<int32_t, int32_t> At(int32_t cx, int32_t cy, double degrees, double d) {
    // The angle starts at straight up and y grows downwards, so x takes the sine and y subtracts
    // the cosine. At(360, 240, 36, 200) adds 118 to x and takes 162 from y, giving (478, 78).
    const double a = degrees * M_PI / 180;
    return {cx + int32_t(std::lround(d * std::sin(a))), cy - int32_t(std::lround(d * std::cos(a)))};
}

TEST(IrisStar, StarOfHalfTheFrameAtHalfWay) {
    TestRecord t(720, 480);
    Render(t, "IrisStar", 50);
    // Inner radius 180, outer points at 540: vertex 1 is (465, 95), an inner corner at 36 degrees.
    EXPECT_EQ(Tag(t, 465, 95), 'B');
    EXPECT_EQ(Tag(t, 360, 240), 'B');
    auto [ix, iy] = At(360, 240, 36, 200);  // just beyond the inner corner
    EXPECT_EQ(Tag(t, ix, iy), 'A');
    auto [jx, jy] = At(360, 240, 36, 160);  // just inside it
    EXPECT_EQ(Tag(t, jx, jy), 'B');
    // At 230 from the centre only the arms are still B; the inner corner direction is already A at
    // 200. Together the probes tell a star from a circle. The arm at 144 degrees is probed at
    // (495, 426).
    for (double arm : {0.0, 72.0, 144.0, 216.0, 288.0}) {  // along each arm, well past the inner radius
        auto [x, y] = At(360, 240, arm, 230);
        if (x >= 0 && x < 720 && y >= 0 && y < 480) {
            EXPECT_EQ(Tag(t, x, y), 'B') << arm;
        }
    }
    // The star follows the start point.
    TestRecord u(720, 480);
    u.rec.startX = 460;
    u.rec.startY = 240;
    Render(u, "IrisStar", 10);
    // The frame's centre lies 100 pixels from the start point and is still A this early, so the
    // star cannot have grown from there.
    EXPECT_EQ(Tag(u, 460, 240), 'B');
    EXPECT_EQ(Tag(u, 360, 240), 'A');
}

TEST(IrisStar, EndsAreExactAndNothingLeaks) {
    TestRecord t(64, 48);
    // Created after the record, so the record's own memory is allocated before the guarded stretch
    // begins.
    LeakGuard guard;
    Render(t, "IrisStar", 0);
    ExpectSources(t, [](int32_t, int32_t) { return 'A'; }, "part 0");
    Render(t, "IrisStar", 100);
    ExpectSources(t, [](int32_t, int32_t) { return 'B'; }, "part total");
    for (uint16_t flags : {0x0000, 0x0400, 0x0800})
        for (int32_t part = 1; part < 100; part += 11) {
            t.rec.sizeFlags = flags;
            // Moves the start from -960 at part 1 to 2560 at part 89, far outside the 64-pixel
            // frame on both sides. These renders are checked for their return value and for leaks,
            // not for their pixels.
            t.rec.startX = part * 40 - 1000;
            Render(t, "IrisStar", part);
        }
    guard.ExpectNoLeaks();
}

TEST(IrisPoints, ApexesFollowAnOffCentreStart) {
    TestRecord t(720, 480);
    t.rec.startX = 460;  // 100 right of the centre: cx = 460
    Render(t, "IrisPoints", 50);
    // Depths: xr = trunc((100 + 360) * 0.5) = 230, yr = trunc(240 * 0.5) = 120.
    EXPECT_EQ(Tag(t, 228, 240), 'B');  // the left triangle's apex at x = 230
    EXPECT_EQ(Tag(t, 233, 240), 'A');
    EXPECT_EQ(Tag(t, 492, 240), 'B');  // the right triangle's apex at 720 - 230 = 490, left of cx
    EXPECT_EQ(Tag(t, 487, 240), 'A');
    // The start was moved only sideways, so the vertical depth stays at 120 while the apex itself
    // shifts to x = 460.
    EXPECT_EQ(Tag(t, 460, 118), 'B');  // the top triangle's apex at (460, 120)
    EXPECT_EQ(Tag(t, 460, 123), 'A');
    EXPECT_EQ(Tag(t, 460, 362), 'B');  // the bottom one's at (460, 360)
    EXPECT_EQ(Tag(t, 460, 357), 'A');
}

TEST(IrisPoints, FirstFrameMarksTheEdgePointsAndTheLastIsB) {
    TestRecord t(72, 48);
    Render(t, "IrisPoints", 0);
    // Degenerate triangles: their outlines mark the points where they touch the frame's edges.
    ExpectSources(t, [](int32_t x, int32_t y) {
        // The matching points on the right and bottom edges would be at x = 72 and y = 48, one
        // past the last column and row, so they mark no pixel.
        return (x == 0 && y == 24) || (x == 36 && y == 0) ? 'B' : 'A';
    }, "part 0");
    Render(t, "IrisPoints", 100);
    ExpectSources(t, [](int32_t, int32_t) { return 'B'; }, "part total");
}

TEST(IrisShapes, DefaultDiamondsAtHalfWay) {
    TestRecord t(720, 480);
    Render(t, "IrisShapes", 50);
    // Centres x = 120, 360, 600 and y = 240; half-diagonals 120 across and 240 down.
    for (int32_t cx : {120, 360, 600}) {
        EXPECT_EQ(Tag(t, cx, 240), 'B');
        EXPECT_EQ(Tag(t, cx + 115, 240), 'B');
        EXPECT_EQ(Tag(t, cx - 115, 240), 'B');
        EXPECT_EQ(Tag(t, cx, 240 - 230), 'B');
        // Inside the diamond, dx / 120 + dy / 240 stays below 1. This probe gives 0.5 + 0.52 =
        // 1.02, just outside, while a rectangle of the same extent would cover it.
        EXPECT_EQ(Tag(t, cx + 60, 240 - 125), 'A');  // beyond the diamond's edge
        EXPECT_EQ(Tag(t, cx + 62, 240 + 125), 'A');
    }
}

TEST(IrisShapes, RectanglesAndOvalsGrowToTheirCells) {
    struct Case {
        uint16_t type;
        int32_t part;
        int32_t x, y;
        char tag;
    };
    // With one cell filling the frame, a rectangle at 50 spans about x 18 to 54 and y 12 to 36, so
    // (2, 2) is B only near the end. An oval never reaches the corner at 99, and type 7 leaves
    // even the centre as A.
    for (Case c : {Case{0, 99, 2, 2, 'B'}, Case{0, 50, 2, 2, 'A'}, Case{1, 99, 0, 0, 'A'},
                   Case{1, 99, 36, 24, 'B'}, Case{7, 99, 36, 24, 'A'}}) {
        TestRecord t(72, 48);
        // Three 16-bit fields, low byte first: the shape, then one cell across and one down.
        t.SetSettings({uint8_t(c.type), 0, 1, 0, 1, 0});
        Render(t, "IrisShapes", c.part);
        EXPECT_EQ(Tag(t, c.x, c.y), c.tag) << "type " << c.type << " part " << c.part;
    }
}

TEST(IrisShapes, DialogStoresSlidersAndShapeAndPaintsThePreview) {
    TestRecord t(72, 48);
    std::string shown;
    EXPECT_EQ(RunSetupScript(t, EntryForKey("IrisShapes"),
                             "show 10\nshow 11\nshow 14\nslide 10 5\nslide 11 2\nclick 12\n"
                             "show 12\nshow 14\npaint\nclick 1\n",
                             &shown),
              0);
    // The first three lines are the defaults. The last two come after the click on 12, which has
    // to uncheck 14 as the two exclude each other.
    EXPECT_EQ(shown, "10: 2\n11: 0\n14: checked\n12: checked\n14: unchecked\n");
    ASSERT_NE(t.rec.settings, nullptr);
    // The argument is a byte offset. A slider position is stored plus one, so 5 becomes 6 and 2
    // becomes 3; the untouched positions 2 and 0 likewise stand for the default 3 by 1 grid.
    EXPECT_EQ(SettingsField(t, 0), 0);
    EXPECT_EQ(SettingsField(t, 2), 6);
    EXPECT_EQ(SettingsField(t, 4), 3);
}

// The quads handed to StretchRectToFixedQuad, one per cell.
std::vector<DrawCall> CellCalls(TestRecord& t, const char* key, int32_t part) {
    RecordingDrawProcs procs;
    t.rec.drawProcs = &procs.table;
    Render(t, key, part);
    // The recorder is local, so the record must get the host's table back before this function
    // returns or it would keep a pointer to a dead object. A failed ASSERT inside Render returns
    // only from Render, so this line still runs.
    t.rec.drawProcs = HostDrawProcs();
    return procs.calls;
}

TEST(MultiSpin, HalfWayCellsAreHalfSizeAndUpsideDown) {
    TestRecord t(720, 480);
    const std::vector<DrawCall> calls = CellCalls(t, "MultiSpin", 50);
    // The default grid is 4 across and 3 down, which makes the cells 180 by 160.
    ASSERT_EQ(calls.size(), 12u);
    for (const DrawCall& c : calls) {
        ASSERT_EQ(c.kind, DrawCall::kRectToFixedQuad);
        const Rect& cell = c.sourceRect;
        EXPECT_EQ(cell.right - cell.left, 180);
        EXPECT_EQ(cell.bottom - cell.top, 160);
        // The quads are 16.16 fixed point, hence the division by 65536. A cell's half extents of
        // 90 and 80 shrink to 45 and 40 at half size, and the half turn flips their signs.
        const double cx = (cell.left + cell.right) / 2.0, cy = (cell.top + cell.bottom) / 2.0;
        // Half a turn: the top-left corner lands a quarter cell below and right of the centre.
        EXPECT_NEAR(c.fixedQuad.corner[0].x / 65536.0, cx + 45, 0.01);
        EXPECT_NEAR(c.fixedQuad.corner[0].y / 65536.0, cy + 40, 0.01);
        EXPECT_NEAR(c.fixedQuad.corner[2].x / 65536.0, cx - 45, 0.01);
        EXPECT_NEAR(c.fixedQuad.corner[2].y / 65536.0, cy - 40, 0.01);
    }
}

TEST(Swirl, RateFiftyStillDrawsAtTheEndAndHundredCopiesB) {
    TestRecord t(720, 480);
    t.SetSettings({4, 0, 3, 0, 50, 0});
    const std::vector<DrawCall> calls = CellCalls(t, "Swirl", 100);
    ASSERT_EQ(calls.size(), 12u);
    for (const DrawCall& c : calls) {  // in place, full size, turned half a turn
        const Rect& cell = c.sourceRect;
        EXPECT_NEAR(c.fixedQuad.corner[0].x / 65536.0, cell.right, 0.01);
        EXPECT_NEAR(c.fixedQuad.corner[0].y / 65536.0, cell.bottom, 0.01);
    }
    TestRecord u(64, 48);
    EXPECT_TRUE(CellCalls(u, "Swirl", 100).empty());  // rate 100: a plain copy of B
    ExpectSources(u, [](int32_t, int32_t) { return 'B'; }, "rate 100 at the end");
    EXPECT_TRUE(CellCalls(u, "Swirl", 0).empty());
    ExpectSources(u, [](int32_t, int32_t) { return 'A'; }, "part 0");
}

TEST(Swirl, ACellAtTheFrameCentreDoesNotOrbit) {
    TestRecord t(90, 90);
    t.SetSettings({3, 0, 3, 0, 100, 0});
    const std::vector<DrawCall> calls = CellCalls(t, "Swirl", 30);
    ASSERT_EQ(calls.size(), 9u);
    // Cells are drawn row by row, so column 1 of row 1 in a grid of three is call 1 * 3 + 1 = 4.
    const DrawCall& middle = calls[4];  // column 1, row 1
    double sx = 0, sy = 0;
    // The mean of the four corners is the quad's centre whatever its turn or size, so an orbit
    // would show as a shift from (45, 45).
    for (const auto& k : middle.fixedQuad.corner) sx += k.x / 65536.0, sy += k.y / 65536.0;
    EXPECT_NEAR(sx / 4, 45, 0.01);
    EXPECT_NEAR(sy / 4, 45, 0.01);
}

TEST(Spins, DialogsCheckTheirRanges) {
    struct Case {
        const char* key;
        const char* script;
        const char* shown;
    };
    for (Case c : {Case{"MultiSpin", "show 10\nshow 11\ntype 10 0\nclick 1\nshow 10\ntype 11 40\n"
                                     "click 1\nshow 11\nclick 1\n", "10: 4\n11: 3\n10: 1\n11: 32\n"},
                   Case{"Swirl", "show 12\ntype 12 -501\nclick 1\nshow 12\ntype 12 501\nclick 1\n"
                                 "show 12\ntype 12 -200\nclick 1\n", "12: 100\n12: -500\n12: 500\n"}}) {
        TestRecord t(64, 48);
        // The beep count runs on between scripts, so it is cleared for each case.
        HeadlessResetBeeps();
        std::string shown;
        EXPECT_EQ(RunSetupScript(t, EntryForKey(c.key), c.script, &shown), 0) << c.key;
        // An out-of-range entry beeps, is replaced by the nearest limit (0 by 1, 40 by 32, -501 by
        // -500) and keeps the dialog open, which is why the script can go on. The third click
        // finds valid values and ends it.
        EXPECT_EQ(shown, c.shown) << c.key;
        EXPECT_EQ(HeadlessBeepCount(), 2) << c.key;
    }
}

TEST(StarShapesSpins, SweepLeaksNothing) {
    for (const char* key : {"IrisStar", "IrisPoints", "IrisShapes", "MultiSpin", "Swirl"})
        for (uint16_t flags : {0x0000, 0x0400, 0x0100}) {
            TestRecord t(41, 29, FourCC("bgra"), 7, 3);
            t.rec.sizeFlags = flags;
            t.rec.startX = -5000;
            LeakGuard guard;
            // The last part drawn is 99, so this sweep covers the first frame and the steps
            // between but not the exact end.
            for (int32_t part = 0; part <= 100; part += 9) Render(t, key, part);
            guard.ExpectNoLeaks();
        }
}

}  // namespace
