// Clock Wipe, Wedge Wipe, Pinwheel and Radial Wipe: which side of the sweep each pixel shows.
#include <cmath>

#include "tests/transitions/grid_test_util.h"

namespace {

// A point at distance `d` from (cx, cy) at `degrees` clockwise from 12 o'clock, in picture
// coordinates.
struct Polar {
    int32_t x, y;
};
// Picture y grows downwards, so the cosine term is subtracted. For example, 90 degrees at distance
// 60 from (100, 80) gives (160, 80), and 45 degrees gives (142, 38) after rounding to the nearest
// pixel.
Polar AtAngle(int32_t cx, int32_t cy, double degrees, double d) {
    const double a = degrees * M_PI / 180.0;
    return {cx + int32_t(std::lround(d * std::sin(a))), cy - int32_t(std::lround(d * std::cos(a)))};
}

char SourceAt(TestRecord& t, Polar p) { return WhereFrom(t.dest, p.x, p.y).tag; }

TEST(ClockWipe, EndsAreAAndB) {
    for (uint8_t direction : {1, 16, 128}) {
        TestRecord t(64, 48);
        t.rec.direction = direction;
        t.rec.part = 0;
        // The guard is opened once the record exists, so it spans the two runs and not the setup.
        LeakGuard guard;
        t.Run(EntryForKey("ClockWipe"));
        ExpectSources(t, [](int32_t, int32_t) { return 'A'; }, "part 0");
        t.rec.part = 100;
        t.Run(EntryForKey("ClockWipe"));
        ExpectSources(t, [](int32_t, int32_t) { return 'B'; }, "part total");
        guard.ExpectNoLeaks();
    }
}

TEST(ClockWipe, SectorGrowsClockwiseFromTheStartAngle) {
    struct Case {
        uint8_t direction;
        int32_t start;
    };
    // Each direction bit selects a starting angle. 3 has bits 1 and 2 both set and must start at
    // 0, as 1 does alone.
    for (Case c : {Case{1, 0}, Case{2, 90}, Case{16, 45}, Case{64, 225}, Case{3, 0}}) {
        TestRecord t(200, 160);
        t.rec.direction = c.direction;
        t.rec.part = 25;  // a quarter turn
        t.Run(EntryForKey("ClockWipe"));
        // Samples at 5, 25, 45, 65 and 85 degrees past the start. Staying 5 degrees off either
        // edge, about 5 pixels at radius 60, keeps rounding from moving a sample across the line.
        for (double inside = c.start + 5; inside < c.start + 86; inside += 20)
            EXPECT_EQ(SourceAt(t, AtAngle(100, 80, inside, 60)), 'B')
                << "direction " << int(c.direction) << " angle " << inside;
        EXPECT_EQ(SourceAt(t, AtAngle(100, 80, c.start + 95, 60)), 'A');
        EXPECT_EQ(SourceAt(t, AtAngle(100, 80, c.start - 5, 60)), 'A');
    }
}

// Column 32 holds the centre, where the edge lies at this moment, so the expectation names neither
// source for it.
TEST(WedgeWipe, RightHalfPlaneAtHalfWayForTheRightEdge) {
    TestRecord t(64, 48);
    t.rec.direction = 2;
    t.Run(EntryForKey("WedgeWipe"));
    // Angles 360..540: everything right of the centre column is B, everything left of it A.
    ExpectSources(t, [](int32_t x, int32_t) { return x > 32 ? 'B' : x < 32 ? 'A' : 0; },
                  "wedge about 3 o'clock");
}

TEST(Pinwheel, OneWedgeSweepsLikeAClockFromTwelve) {
    TestRecord t(200, 160);
    // The settings hold the wedge count as 16 bits, low byte first, so this is one wedge; a
    // quarter of the progress then turns it through 90 degrees.
    t.SetSettings({1, 0});
    t.rec.part = 25;
    t.Run(EntryForKey("Pinwheel"));
    for (double a : {5.0, 45.0, 85.0}) EXPECT_EQ(SourceAt(t, AtAngle(100, 80, a, 60)), 'B') << a;
    for (double a : {95.0, 180.0, 355.0}) EXPECT_EQ(SourceAt(t, AtAngle(100, 80, a, 60)), 'A') << a;
}

TEST(Pinwheel, ThirtyTwoWedgesEachSweepTheirOwnShare) {
    TestRecord t(400, 400);
    t.SetSettings({32, 0});
    // Each wedge owns 360 / 32 = 11.25 degrees and has swept half of that, 5.625. The last one
    // starts at 348.75, so it reaches 354.375: 351 is inside it and 357 is not.
    t.rec.part = 50;  // the last wedge spans 348..354
    t.Run(EntryForKey("Pinwheel"));
    EXPECT_EQ(SourceAt(t, AtAngle(200, 200, 351, 150)), 'B');
    EXPECT_EQ(SourceAt(t, AtAngle(200, 200, 357, 150)), 'A');
    EXPECT_EQ(SourceAt(t, AtAngle(200, 200, 2, 150)), 'B');  // the first wedge, 0..5
}

TEST(Pinwheel, EndsCopyExactlyAndStoredCountsOutsideTheRangeAreSafe) {
    for (int16_t wedges : {int16_t(8), int16_t(0), int16_t(-3), int16_t(32767)}) {
        TestRecord t(64, 48);
        // Splits the signed count into its two stored bytes; -3 becomes fd ff. Going through
        // uint16_t keeps the shift from copying the sign bit.
        t.SetSettings({uint8_t(wedges & 0xff), uint8_t(uint16_t(wedges) >> 8)});
        LeakGuard guard;
        t.rec.part = 0;
        t.Run(EntryForKey("Pinwheel"));
        ExpectSources(t, [](int32_t, int32_t) { return 'A'; }, "part 0");
        t.rec.part = 100;
        t.Run(EntryForKey("Pinwheel"));
        ExpectSources(t, [](int32_t, int32_t) { return 'B'; }, "part total");
        // No picture is compared halfway, since it depends on the count; this run is only there
        // for the leak check.
        t.rec.part = 50;
        t.Run(EntryForKey("Pinwheel"));
        guard.ExpectNoLeaks();
    }
}

TEST(RadialWipe, FarEndTravelsAlongTheOppositeEdges) {
    struct Case {
        uint8_t direction;
        int32_t d;
        // How far the line's far end has moved along the two edges opposite its fixed corner, in
        // pixels.
        int32_t bx, by, ax, ay;  // a pixel the line has passed (B) and one it has not (A)
    };
    // Direction 64 turns about the bottom-left corner: the far end crosses the 640 pixels of the
    // top edge, then goes down the right one, so 700 puts it at y = 700 - 640 = 60. At x = 637 the
    // line is then near y = 62, between the two samples at 55 and 66.
    const Case cases[] = {
        {64, 500, 490, 2, 510, 2},      // far end on the top edge at x = 500
        {64, 700, 637, 55, 637, 66},    // on the right edge at y = 60
        {128, 480, 600, 100, 100, 400},  // at the bottom-right corner: the upper-right triangle
        {16, 100, 600, 470, 400, 470},   // along the bottom edge leftwards
        {32, 100, 2, 470, 2, 300},       // up the left edge
    };
    for (const Case& c : cases) {
        TestRecord t(640, 480);
        t.rec.direction = c.direction;
        t.rec.part = c.d;
        // 640 + 480, the length of both edges together, so that one unit of part moves the far end
        // by one pixel.
        t.rec.total = 1120;
        t.Run(EntryForKey("RadialWipe"));
        EXPECT_EQ(WhereFrom(t.dest, c.bx, c.by).tag, 'B') << int(c.direction) << " d " << c.d;
        EXPECT_EQ(WhereFrom(t.dest, c.ax, c.ay).tag, 'A') << int(c.direction) << " d " << c.d;
    }
}

TEST(RadialWipe, WholeFrameIsBAtTheEndInEveryDirection) {
    // 0 sets no direction bit at all, and the wipe must still finish on B.
    for (uint8_t direction : {16, 32, 64, 128, 0}) {
        TestRecord t(64, 48);
        t.rec.direction = direction;
        t.rec.part = 100;
        t.Run(EntryForKey("RadialWipe"));
        ExpectSources(t, [](int32_t, int32_t) { return 'B'; }, "p = 1");
    }
}

TEST(AngularWipes, SweepAcrossProgressAndSizeFlagsLeaksNothing) {
    // SetSettings is not called in this sweep, so Pinwheel is run without a wedge count being
    // supplied.
    for (const char* key : {"ClockWipe", "WedgeWipe", "Pinwheel", "RadialWipe"})
        for (uint16_t flags : {0x0000, 0x0400, 0x0100})
            for (uint8_t direction : {1, 2, 4, 8, 16, 32, 64, 128, 0}) {
                TestRecord t(33, 17, FourCC("bgra"), 5, -3);
                t.rec.sizeFlags = flags;
                t.rec.direction = direction;
                LeakGuard guard;
                // Fifteen draws, from 0 to 98, share one guard, so anything kept from one step to
                // the next would also show up.
                for (int32_t part = 0; part <= 100; part += 7) {
                    t.rec.part = part;
                    EXPECT_EQ(t.Run(EntryForKey(key)), 0);
                }
                guard.ExpectNoLeaks();
            }
}

TEST(Pinwheel, DialogRangeEdgesAndPlacement) {
    TestRecord t(64, 48);
    // The beep count outlives a single dialog, so it is cleared before the script to make the 3
    // below belong to this test.
    HeadlessResetBeeps();
    std::string shown;
    // 0 and an emptied field both come back as 1, and 40 as 32, with a beep each time and the
    // dialog still open. The 12 is in range, so it closes the dialog without a fourth beep.
    const int32_t code = RunSetupScript(t, EntryForKey("Pinwheel"),
                                        "show 10\n"
                                        "type 10 0\nclick 1\nshow 10\n"
                                        "type 10\nclick 1\nshow 10\n"
                                        "type 10 40\nclick 1\nshow 10\n"
                                        "type 10 12\nclick 1\n",
                                        &shown);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(shown, "10: 8\n10: 1\n10: 1\n10: 32\n");
    EXPECT_EQ(HeadlessBeepCount(), 3);
    // An assertion, not an expectation, because the next line reads from the block.
    ASSERT_NE(t.rec.settings, nullptr);
    EXPECT_EQ(SettingsField(t, 0), 12);
}

TEST(Pinwheel, CancelLeavesSettingsAlone) {
    TestRecord t(64, 48);
    // Cancel returns 1, and as the record had no block before, none may be created for the typed
    // 12.
    EXPECT_EQ(RunSetupScript(t, EntryForKey("Pinwheel"), "type 10 12\nclick 2\n"), 1);
    EXPECT_EQ(t.rec.settings, nullptr);
}

}  // namespace
