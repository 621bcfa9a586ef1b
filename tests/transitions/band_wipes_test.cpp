// Band Wipe and Venetian Blinds: which pixels of each band show B.
#include <gtest/gtest.h>

#include <vector>

#include "platform/headless.h"
#include "tests/support/pixel_frames.h"
#include "tests/support/setup_script.h"

// Renders two band transitions into test frames and checks, pixel by pixel, whether image A or
// image B shows, then drives their settings dialogs with scripts. A test builds a Call from one of
// these registration functions, sets the direction, size flags or band count, and runs
// Execute(part, total), where progress p is part / total. The predicate given to ExpectChoice
// answers true where B is expected. The dialog tests work on the same Call record, so a count
// stored by a dialog feeds the next Execute. Direction and count have to be set before the Execute
// they are meant for.
void RegisterBandWipe(Ykt::PluginRegistry* registry, uint32_t index);
void RegisterVenetianBlinds(Ykt::PluginRegistry* registry, uint32_t index);

namespace {
using namespace pixel_frames;
using namespace setup_script;

// ---- Band Wipe ----

TEST(BandWipe, RowsAlternateFromTheRightAndTheLeft) {
    // Declared before the Call so that it is destroyed after it: whatever the Call holds is
    // released by the time the check ends.
    LeakCheck leaks;
    Call c(RegisterBandWipe, 720, 480);
    c.record.direction = 10;
    EXPECT_EQ(c.Execute(1, 2), 0);  // 7 bands, wP = 360
    // Band i ends at (i + 1) * 480 / 7 rounded down, so heights vary between 68 and 69 rows: 480 /
    // 7 = 68.57 gives 68, 960 / 7 = 137.14 gives 137. The last bound is the frame height, which
    // stops the search below for every y.
    const std::vector<int> bounds = {0, 68, 137, 205, 274, 342, 411, 480};
    ExpectChoice(
        c,
        [&](int32_t x, int32_t y) {
            int band = 0;
            while (y >= bounds[band + 1]) ++band;
            return band % 2 == 0 ? x >= 360 : x < 360;
        },
        "direction 10, N = 7, p = 0.5");
}

// Two columns of 20 at a quarter: 40 / 4 = 10 rows of B, at the bottom (y 30..39) in column 0 and
// at the top (y 0..9) in column 1.
TEST(BandWipe, ColumnsRiseFromTheBottomAndDescendFromTheTop) {
    Call c(RegisterBandWipe, 40, 40);
    c.record.direction = 5;
    c.SetSettings16(2);
    c.Execute(1, 4);  // hP = 10
    ExpectChoice(
        c, [](int32_t x, int32_t y) { return x < 20 ? y >= 30 : y < 10; },
        "direction 5, N = 2, p = 0.25");
}

TEST(BandWipe, FirstFrameIsAAndLastIsBInEveryDirection) {
    LeakCheck leaks;
    for (uint8_t direction : {10, 5, 80, 160, 1, 32}) {
        for (uint16_t sizeFlags : {0x0000, 0x0400, 0x0800}) {
            // Neither 37 nor 23 divides by the default 7 bands, so rounding that left a gap at a
            // band edge or at the frame's border would show up in the last frame.
            Call c(RegisterBandWipe, 37, 23);
            c.record.direction = direction;
            c.record.sizeFlags = sizeFlags;
            const std::string what = "direction " + std::to_string(direction) + ", size flags " +
                                     std::to_string(sizeFlags);
            c.Execute(0, 30);
            ExpectChoice(
                c, [](int32_t, int32_t) { return false; }, what);
            c.Execute(30, 30);
            ExpectChoice(
                c, [](int32_t, int32_t) { return true; }, what);
        }
    }
}

TEST(BandWipe, DiagonalStripesSlideInFromBothEnds) {
    for (uint8_t direction : {80, 160}) {
        Call c(RegisterBandWipe, 64, 48);
        c.record.direction = direction;
        c.Execute(1, 1000);  // Dp = 0: every stripe still wholly outside the frame
        EXPECT_EQ(CountFrom(c, 'B'), 0) << "direction " << int(direction);
        // Carries the B count from one step to the next: coverage may stall but not shrink, and
        // has to reach all 3072 pixels at part 10.
        int previous = 0;
        for (int part = 1; part <= 10; ++part) {
            c.Execute(part, 10);
            const int shown = CountFrom(c, 'B');
            EXPECT_GE(shown, previous) << "direction " << int(direction) << " part " << part;
            previous = shown;
        }
        EXPECT_EQ(previous, 64 * 48);
        // Halfway, B has reached both the top-left and the bottom-right part of the frame for
        // the rising stripes and the other two corners for the falling ones.
        c.Execute(6, 10);
        const bool rising = direction == 80;
        // The two outermost columns, 0 and 63. B is counted over their whole height, so a stripe
        // touching the column at any row is enough.
        const int near = rising ? 0 : 63, far = rising ? 63 : 0;
        EXPECT_GT(CountFrom(c, 'B'), 0);
        int nearB = 0, farB = 0;
        for (int y = 0; y < 48; ++y) {
            nearB += SourceTag(c, near, y) == 'B';
            farB += SourceTag(c, far, y) == 'B';
        }
        EXPECT_GT(nearB, 0) << "direction " << int(direction);
        EXPECT_GT(farB, 0) << "direction " << int(direction);
    }
}

TEST(BandWipe, NoBandsLeaveA) {
    Call c(RegisterBandWipe, 16, 12);
    for (int16_t n : {0, -3}) {
        // The cast keeps the bit pattern, so -3 is stored as 0xFFFD. Rendering at half progress
        // makes sure that A comes from the count and not from p = 0.
        c.SetSettings16(uint16_t(n));
        c.Execute(50, 100);
        ExpectChoice(
            c, [](int32_t, int32_t) { return false; }, "no bands");
    }
}

TEST(BandWipe, WithoutItsVertexBufferTheFrameShowsA) {
    LeakCheck leaks;
    Call c(RegisterBandWipe, 30, 20);
    c.record.direction = 80;
    // Set after the Call is built, so that the refusal falls on the render itself and not on the
    // fixture. It has to be lifted with -1 before the checks, or later allocations would be
    // refused too.
    HostFailAllocationAfter(0);
    EXPECT_EQ(c.Execute(1, 2), 0);
    HostFailAllocationAfter(-1);
    ExpectChoice(
        c, [](int32_t, int32_t) { return false; }, "no vertex buffer");
}

TEST(BandWipe, PublishesTheTwelveFormats) {
    Call c(RegisterBandWipe, 2, 2);
    int32_t index = 0;
    // The entry answers 1 at the last format, so index 11 means twelve formats, 0 to 11. The limit
    // of 20 ends the loop if 1 never comes, and the check on 11 then fails.
    for (; index < 20; ++index) {
        c.record.formatIndex = index;
        if (c.entry(0, kGetPixelFormat, c.Handle()) == 1) break;
    }
    EXPECT_EQ(index, 11);
    EXPECT_EQ(c.record.pixelFormat, FourCC("badf"));
}

// ---- Venetian Blinds ----

TEST(VenetianBlinds, RowSlatsShowBOnTheirFirstRows) {
    LeakCheck leaks;
    Call c(RegisterVenetianBlinds, 16, 480);
    c.record.direction = 1;
    EXPECT_EQ(c.Execute(1, 4), 0);  // 8 slats of 60 rows, 15 of them B
    ExpectChoice(
        c, [](int32_t, int32_t y) { return y % 60 < 15; }, "8 row slats, p = 0.25");
}

TEST(VenetianBlinds, ColumnSlatsGrowRightwardsFromTheirLeftEdges) {
    Call c(RegisterVenetianBlinds, 50, 6);
    c.record.direction = 8;
    // 50 / 3 does not come out even: the slats are 16, 17 and 17 wide, and half of each, rounded
    // down, is 8.
    c.SetSettings16(3);  // slats 0..16, 16..33, 33..50
    c.Execute(1, 2);     // 8 columns of each
    ExpectChoice(
        c,
        [](int32_t x, int32_t) {
            return (x >= 0 && x < 8) || (x >= 16 && x < 24) || (x >= 33 && x < 41);
        },
        "3 column slats, p = 0.5");
}

TEST(VenetianBlinds, SlatsTileTheFrameAtEveryProgress) {
    for (int part : {0, 3, 7, 10}) {
        Call c(RegisterVenetianBlinds, 21, 31);
        c.record.direction = part % 2 ? 1 : 2;
        c.SetSettings16(7);
        c.Execute(part, 10);
        // Tag C marks pixels the render did not write, so a count of zero proves that the A and B
        // parts of the slats meet without gaps, also where 31 rows do not divide by 7.
        EXPECT_EQ(CountFrom(c, 'C'), 0) << "part " << part << ": pixels not drawn";
        if (part == 0)
            ExpectChoice(
                c, [](int32_t, int32_t) { return false; }, "p = 0");
        if (part == 10)
            ExpectChoice(
                c, [](int32_t, int32_t) { return true; }, "p = 1");
    }
}

// No slats (a stored count the dialog cannot make): A throughout, no pixel left as it was.
TEST(VenetianBlinds, NoSlatsShowA) {
    Call c(RegisterVenetianBlinds, 8, 8);
    c.SetSettings16(0);
    c.Execute(5, 10);
    // Compares the source position as well as the image, so A has to be in place, not merely
    // present.
    ExpectOrigins(
        c, [](int32_t x, int32_t y) { return Origin('A', x, y); }, "no slats");
}

// ---- the settings dialogs ----

struct BandDialog {
    RegistrationFunction reg;
    const char* name;
    int16_t defaultBands, lo, hi;
    // Two counts above hi; both must be pulled back to hi.
    int16_t tooHigh[2];
};
const BandDialog kBandDialogs[] = {
    {RegisterBandWipe, "Band Wipe", 7, 2, 32, {40, 33}},
    {RegisterVenetianBlinds, "Venetian Blinds", 8, 2, 50, {60, 99}},
};

TEST(BandDialogs, FirstOkCreatesTheBlockWithTheDefault) {
    for (const BandDialog& d : kBandDialogs) {
        LeakCheck leaks;
        // Taken before the dialog opens, to be compared once it has closed: a window left open
        // would raise the count.
        const int64_t windows = LiveWindows();
        Call c(d.reg, 4, 4);
        const Outcome o = RunSetup(c, "show title\nshow 1000\nshow 10\nclick 1\n");
        EXPECT_EQ(o.end, 0) << d.name;
        EXPECT_EQ(o.beeps, 0) << d.name;
        EXPECT_EQ(o.shown, std::string("title: ") + d.name +
                               " Settings\n1000: Number of bands:\n10: " +
                               std::to_string(d.defaultBands) + "\n")
            << d.name;
        ASSERT_NE(c.record.settings, nullptr) << d.name;
        EXPECT_EQ(Settings16(c, 1), std::vector<uint16_t>{uint16_t(d.defaultBands)}) << d.name;
        const int32_t size = SettingsSize(c);
        // A negative size is not compared; otherwise the block is exactly one 16-bit count.
        if (size >= 0) {
            EXPECT_EQ(size, 2) << d.name;
        }
        EXPECT_EQ(LiveWindows(), windows) << d.name;
    }
}

TEST(BandDialogs, OutOfRangeBeepsAndShowsTheNearerBound) {
    for (const BandDialog& d : kBandDialogs) {
        LeakCheck leaks;
        Call c(d.reg, 4, 4);
        const std::string lo = std::to_string(d.lo), hi = std::to_string(d.hi);
        // A refused OK leaves the dialog open with the corrected number in the field, which is why
        // each "show 10" can follow its click. Five refusals give five beeps, and the sixth OK,
        // with hi itself, closes the dialog. 70000 - 65536 = 4464 is still above hi, so it is
        // corrected to hi and not to lo.
        const Outcome o =
            RunSetup(c,
                     "type 10 1\nclick 1\nshow 10\n"
                     "type 10 0\nclick 1\nshow 10\n"
                     "type 10 " +
                         std::to_string(d.tooHigh[0]) +
                         "\nclick 1\nshow 10\n"
                         "type 10 " +
                         std::to_string(d.tooHigh[1]) +
                         "\nclick 1\nshow 10\n"
                         "type 10 70000\nclick 1\nshow 10\n"  // low 16 bits 4464: above
                         "type 10 " +
                         hi + "\nclick 1\n");
        EXPECT_EQ(o.shown, "10: " + lo + "\n10: " + lo + "\n10: " + hi + "\n10: " + hi +
                               "\n10: " + hi + "\n")
            << d.name;
        EXPECT_EQ(o.beeps, 5) << d.name;
        EXPECT_EQ(o.end, 0) << d.name;
        EXPECT_EQ(Settings16(c, 1), std::vector<uint16_t>{uint16_t(d.hi)}) << d.name;
    }
}

TEST(BandDialogs, TheLowerBoundIsAccepted) {
    for (const BandDialog& d : kBandDialogs) {
        Call c(d.reg, 4, 4);
        // A stored 9 differs from both defaults, 7 and 8, so seeing it in the field proves that
        // the dialog reads the existing block.
        c.SetSettings16(9);
        const Outcome o = RunSetup(c, "show 10\ntype 10 " + std::to_string(d.lo) + "\nclick 1\n");
        EXPECT_EQ(o.shown, "10: 9\n") << d.name;
        EXPECT_EQ(o.beeps, 0) << d.name;
        EXPECT_EQ(Settings16(c, 1), std::vector<uint16_t>{uint16_t(d.lo)}) << d.name;
    }
}

TEST(BandDialogs, CancelAndTheCloseBoxLeaveTheSettings) {
    for (const BandDialog& d : kBandDialogs) {
        LeakCheck leaks;
        Call c(d.reg, 4, 4);
        c.SetSettings16(12);
        Outcome o = RunSetup(c, "type 10 20\nclick 2\n");
        EXPECT_EQ(o.end, 1) << d.name;
        EXPECT_EQ(Settings16(c, 1), std::vector<uint16_t>{12}) << d.name;
        // The close box ends with 0, the same result as OK, yet stores nothing. The result alone
        // therefore does not tell whether the settings changed.
        o = RunSetup(c, "type 10 21\nclose\n");
        EXPECT_EQ(o.end, 0) << d.name;
        EXPECT_EQ(Settings16(c, 1), std::vector<uint16_t>{12}) << d.name;
        // Never set up: Cancel creates nothing.
        Call fresh(d.reg, 4, 4);
        EXPECT_EQ(RunSetup(fresh, "click 2\n").end, 1);
        EXPECT_EQ(fresh.record.settings, nullptr) << d.name;
    }
}

TEST(BandDialogs, TheNextRenderUsesTheStoredCount) {
    Call c(RegisterVenetianBlinds, 8, 40);
    c.record.direction = 1;
    RunSetup(c, "type 10 4\nclick 1\n");
    // The default of 8 would give slats of 5 rows here, so this pattern appears only if the render
    // picked up the stored 4.
    c.Execute(1, 2);  // four slats of 10 rows, 5 of them B
    ExpectChoice(
        c, [](int32_t, int32_t y) { return y % 10 < 5; }, "after the dialog");
}

}  // namespace
