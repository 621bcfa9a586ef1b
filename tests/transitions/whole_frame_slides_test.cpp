// Slide, Push, Split, Center Split, Center Merge and Swap: where each pixel of A and B moves.
#include <gtest/gtest.h>

#include "tests/support/bounded_call.h"

// Checks six transitions pixel by pixel: for a given frame size, direction and part, which of A
// and B shows at each destination pixel, and from which source coordinate. A Call is built from a
// registration function and the frame's bounds, its record is adjusted, Execute renders one part
// of a total, and Matches compares the result with a function from (x, y) to an Origin.
// Coordinates in those functions are relative to the frame's top left corner, whatever its bounds.
// One Call may be executed several times, so each Matches has to follow the Execute it judges.
void RegisterSlide(Ykt::PluginRegistry* registry, uint32_t index);
void RegisterPush(Ykt::PluginRegistry* registry, uint32_t index);
void RegisterSplit(Ykt::PluginRegistry* registry, uint32_t index);
void RegisterCenterSplit(Ykt::PluginRegistry* registry, uint32_t index);
void RegisterCenterMerge(Ykt::PluginRegistry* registry, uint32_t index);
void RegisterSwap(Ykt::PluginRegistry* registry, uint32_t index);

namespace {

using bounded_call::AllFrom;
using bounded_call::Call;
using bounded_call::Expectation;
using bounded_call::Origin;

// Odd sizes make truncation visible: half of 37 is 18, leaving 19 columns, so a rounding slip
// shifts an edge by one pixel. The origin away from 0 exposes any mix of absolute and relative
// coordinates.
const Rect kOdd{5, -7, 5 + 37, -7 + 23};  // 37 x 23, origin away from 0

TEST(Slide, BSlidesInFromEachEdgeAndCorner) {
    // 37 x 23 at p = 0.5: w = 18, h = 11. B's far part enters first.
    struct Case {
        uint8_t direction;
        Expectation expect;
    } cases[] = {
        {kTop,
         [](int32_t x, int32_t y) {
             // 11 rows of B are in, so its rows 12-22 lie at 0-10: the shift is 23 - 11 = 12. A
             // stays where it is.
             return y < 11 ? Origin{'B', x, y + 12} : Origin{'A', x, y};
         }},
        {kBottom,
         [](int32_t x, int32_t y) {
             return y >= 12 ? Origin{'B', x, y - 12} : Origin{'A', x, y};
         }},
        {kRight,
         [](int32_t x, int32_t y) {
             return x >= 19 ? Origin{'B', x - 19, y} : Origin{'A', x, y};
         }},
        {kLeft,
         [](int32_t x, int32_t y) {
             return x < 18 ? Origin{'B', x + 19, y} : Origin{'A', x, y};
         }},
        {kTopLeft,
         [](int32_t x, int32_t y) {
             // A corner needs both conditions, as B moves along both axes at once and covers only
             // an 18 x 11 rectangle.
             return x < 18 && y < 11 ? Origin{'B', x + 19, y + 12} : Origin{'A', x, y};
         }},
        {kBottomRight,
         [](int32_t x, int32_t y) {
             return x >= 19 && y >= 12 ? Origin{'B', x - 19, y - 12} : Origin{'A', x, y};
         }},
        {kTopRight,
         [](int32_t x, int32_t y) {
             return x >= 19 && y < 11 ? Origin{'B', x - 19, y + 12} : Origin{'A', x, y};
         }},
        {kBottomLeft,
         [](int32_t x, int32_t y) {
             return x < 18 && y >= 12 ? Origin{'B', x + 19, y - 12} : Origin{'A', x, y};
         }},
        {0x06,
         [](int32_t x, int32_t y) {
             // 0x06 must give the same picture as kLeft.
             return x < 18 ? Origin{'B', x + 19, y} : Origin{'A', x, y};
         }},
    };
    for (const Case& c : cases) {
        Call call(RegisterSlide, kOdd);
        call.record.direction = c.direction;
        EXPECT_EQ(call.Execute(50, 100), 0);
        // The cast to int prints a number; a uint8_t would be streamed as a character.
        EXPECT_TRUE(call.Matches(c.expect)) << "direction " << int(c.direction);
        call.Execute(0, 100);
        EXPECT_TRUE(call.Matches(AllFrom('A'))) << "direction " << int(c.direction);
        call.Execute(100, 100);
        EXPECT_TRUE(call.Matches(AllFrom('B'))) << "direction " << int(c.direction);
    }
}

TEST(Push, BPushesAOutAcrossEachEdge) {
    struct Case {
        Rect bounds;
        uint8_t direction;
        int32_t part;
        Expectation expect;
    } cases[] = {
        // H = 480 at 0.25: A's rows 0-359 at 120-479, B's rows 360-479 at 0-119.
        {{0, 0, 3, 480},
         kTop,
         25,
         [](int32_t x, int32_t y) {
             // Row 119 shows B's last row, 479, and row 120 shows A's row 0, so the two images
             // meet without gap or overlap.
             return y < 120 ? Origin{'B', x, y + 360} : Origin{'A', x, y - 120};
         }},
        {{0, 0, 3, 480},
         kBottom,
         25,
         [](int32_t x, int32_t y) {
             return y >= 360 ? Origin{'B', x, y - 360} : Origin{'A', x, y + 120};
         }},
        {kOdd, kRight, 50,  // d = 18
         [](int32_t x, int32_t y) {
             // A's columns 18-36 fill x = 0-18, and B's column 0 follows at x = 19.
             return x >= 19 ? Origin{'B', x - 19, y} : Origin{'A', x + 18, y};
         }},
        {kOdd, kLeft, 50,
         [](int32_t x, int32_t y) {
             return x < 18 ? Origin{'B', x + 19, y} : Origin{'A', x - 18, y};
         }},
        {kOdd, kTopLeft, 50,  // any other value: from the left
         [](int32_t x, int32_t y) {
             return x < 18 ? Origin{'B', x + 19, y} : Origin{'A', x - 18, y};
         }},
        {kOdd, kTop, 100, AllFrom('B')},
        {kOdd, kRight, 0, AllFrom('A')},
    };
    for (const Case& c : cases) {
        Call call(RegisterPush, c.bounds);
        call.record.direction = c.direction;
        call.Execute(c.part, 100);
        EXPECT_TRUE(call.Matches(c.expect)) << "direction " << int(c.direction);
    }
}

TEST(Split, OnlyBitZeroSelectsTheHorizontalSeam) {
    // 37 x 23 frame, p = 0.5. Horizontal seam: cym = 11 (relative), dy = 5; vertical: cxm = 18, dx
    // = 9.
    const Expectation horizontal = [](int32_t x, int32_t y) {
        // A's top half, rows 0-10, moves up by 5 and ends at row 5; the bottom half starts at row
        // 11 and moves down to 16. B shows in place in rows 6-15 between them.
        if (y < 6) return Origin{'A', x, y + 5};
        if (y >= 16) return Origin{'A', x, y - 5};
        return Origin{'B', x, y};
    };
    const Expectation vertical = [](int32_t x, int32_t y) {
        if (x < 9) return Origin{'A', x + 9, y};
        if (x >= 27) return Origin{'A', x - 9, y};
        return Origin{'B', x, y};
    };
    // 0x03 has other bits set besides bit 0 and still has to give the horizontal seam.
    for (uint8_t direction : {uint8_t(kTop), uint8_t(0x03), uint8_t(kRight), uint8_t(kBottom),
                              uint8_t(kLeft), uint8_t(kTopRight)}) {
        Call call(RegisterSplit, kOdd);
        call.record.direction = direction;
        call.Execute(50, 100);
        EXPECT_TRUE(call.Matches(direction & 1 ? horizontal : vertical)) << int(direction);
        call.Execute(0, 100);
        EXPECT_TRUE(call.Matches(AllFrom('A'))) << int(direction);
    }
}

TEST(CenterSplit, QuartersMoveToTheCorners) {
    // 38 x 24 at origin (4, 2): cxm = 23, cym = 14 (relative 19, 12); p = 0.5: dx = 9, dy = 6.
    Call call(RegisterCenterSplit, {4, 2, 42, 26});
    call.Execute(50, 100);
    EXPECT_TRUE(call.Matches([](int32_t x, int32_t y) {
        // The opening's edges are the centre minus and plus the shift: 19 - 9 = 10 and 19 + 9 = 28
        // across, 12 - 6 = 6 and 12 + 6 = 18 down. A shows only where a column band and a row band
        // cross, so B appears as a cross.
        const bool left = x < 10, right = x >= 28, top = y < 6, bottom = y >= 18;
        if ((left || right) && (top || bottom))
            return Origin{'A', left ? x + 9 : x - 9, top ? y + 6 : y - 6};
        return Origin{'B', x, y};
    }));
    call.Execute(0, 100);  // quarters in place, the band has no height
    EXPECT_TRUE(call.Matches(AllFrom('A')));
    // With 37 x 23 the halves are unequal, 18 and 19 columns, so a row or column of A left behind
    // at the end would show here.
    for (const Rect& bounds : {Rect{4, 2, 42, 26}, Rect{4, 2, 41, 25}}) {  // even and odd sizes
        Call last(RegisterCenterSplit, bounds);
        last.Execute(100, 100);
        EXPECT_TRUE(last.Matches(AllFrom('B'))) << "height " << bounds.bottom - bounds.top;
    }
}

TEST(CenterMerge, QuartersMoveInAndVanish) {
    // 38 x 24: cxm = 19, cym = 12 relative; p = 0.5: dx = 9, dy = 6.
    Call call(RegisterCenterMerge, {-6, 3, 32, 27});
    call.Execute(50, 100);
    EXPECT_TRUE(call.Matches([](int32_t x, int32_t y) {
        // A is left with the rectangle from (9, 6) to (28, 17), and B surrounds it in place.
        if (x < 9 || x >= 29 || y < 6 || y >= 18) return Origin{'B', x, y};
        // Each quarter is cut off at the centre lines, so its outer part survives: x = 9 reads
        // column 0 and x = 18 column 9, then x = 19 jumps to column 28.
        return Origin{'A', x < 19 ? x - 9 : x + 9, y < 12 ? y - 6 : y + 6};
    }));
    call.Execute(0, 100);
    EXPECT_TRUE(call.Matches(AllFrom('A')));
    for (const Rect& bounds : {Rect{-6, 3, 32, 27}, Rect{-6, 3, 31, 26}}) {
        Call last(RegisterCenterMerge, bounds);
        last.Execute(100, 100);
        EXPECT_TRUE(last.Matches(AllFrom('B'))) << "height " << bounds.bottom - bounds.top;
    }
}

TEST(Swap, ApartThenBackWithBInFront) {
    // W = 720: part 49 gives the offset 352, part 50 gives 360, part 51 gives 353.
    struct Case {
        int32_t part;
        Expectation expect;
    } cases[] = {
        {49,
         [](int32_t x, int32_t y) {
             // A is still in front: it reaches column 367 and hides B's first 16 columns, so x =
             // 368 reads B's column 16.
             return x < 368 ? Origin{'A', x + 352, y} : Origin{'B', x - 352, y};
         }},
        {50,
         [](int32_t x, int32_t y) {
             return x < 360 ? Origin{'A', x + 360, y} : Origin{'B', x - 360, y};
         }},
        {51,
         [](int32_t x, int32_t y) {
             // The offset is 720 - trunc(720 * 0.51) = 353. B is now in front and shows from its
             // column 0, hiding the end of A, which stops at column 705.
             return x < 353 ? Origin{'A', x + 353, y} : Origin{'B', x - 353, y};
         }},
        {0, AllFrom('A')},
        {100, AllFrom('B')},
    };
    for (const Case& c : cases) {
        Call call(RegisterSwap, {0, 0, 720, 3});
        call.Execute(c.part, 100);
        EXPECT_TRUE(call.Matches(c.expect)) << "part " << c.part;
    }
    // Vertically, and at the first and last frame of a one-frame transition.
    Call call(RegisterSwap, kOdd);
    call.record.direction = kTop;
    call.Execute(25, 100);  // ey = trunc(23 * 0.25) = 5: A moves down, B's band fills the top
    EXPECT_TRUE(call.Matches([](int32_t x, int32_t y) {
        return y < 5 ? Origin{'B', x, y + 5} : Origin{'A', x, y - 5};
    }));
    // With an odd total the second half starts before t = 0.5: the offset is held to W / 2.
    call.record.direction = kLeft;
    // Unheld, an offset of 22 would leave A only x < 15 and B only x >= 22, with columns 15-21
    // covered by neither.
    call.Execute(3, 7);  // w = 15, W - w = 22, held to 18
    EXPECT_TRUE(call.Matches([](int32_t x, int32_t y) {
        return x < 18 ? Origin{'A', x + 18, y} : Origin{'B', x - 18, y};
    }));
    // Both parts of a one-frame transition must be a plain image, with no swapped offset in
    // either.
    call.Execute(0, 1);
    EXPECT_TRUE(call.Matches(AllFrom('A')));
    call.Execute(1, 1);
    EXPECT_TRUE(call.Matches(AllFrom('B')));
}

TEST(WholeFrameSlides, NoFormatListAndNoSetup) {
    for (RegistrationFunction reg : {RegisterSlide, RegisterPush, RegisterSplit,
                                     RegisterCenterSplit, RegisterCenterMerge, RegisterSwap}) {
        Call call(reg, {0, 0, 4, 4});
        // An arbitrary marker: finding it unchanged after kGetPixelFormat at index 0 shows that no
        // format was written.
        call.record.pixelFormat = 0x12345678;
        call.record.formatIndex = 0;
        EXPECT_EQ(call.Selector(kGetPixelFormat), 0);
        EXPECT_EQ(call.record.pixelFormat, 0x12345678u);
        EXPECT_EQ(call.Selector(kSetup), 0);
        // A selector outside the known ones must also return 0.
        EXPECT_EQ(call.Selector(-1), 0);
    }
}

}  // namespace

namespace {
// A transition added to these tests has to be added to this list as well as to the one in the test
// above.
TEST(WholeFrameSlides, SweepLeavesNothingUnwrittenOrHeld) {
    for (RegistrationFunction reg : {RegisterSlide, RegisterPush, RegisterSplit,
                                     RegisterCenterSplit, RegisterCenterMerge, RegisterSwap})
        bounded_call::Sweep(reg);
}
}  // namespace
