// Iris Box, Iris Diamond, Iris Cross and Iris Round: the shape of B and where it opens from.
#include <gtest/gtest.h>

#include <set>

#include "contract/host/utility.h"
#include "tests/support/bounded_call.h"

void RegisterIrisSquare(Ykt::PluginRegistry* registry, uint32_t index);
void RegisterIrisDiamond(Ykt::PluginRegistry* registry, uint32_t index);
void RegisterIrisCross(Ykt::PluginRegistry* registry, uint32_t index);
void RegisterIrisRound(Ykt::PluginRegistry* registry, uint32_t index);

namespace {

using bounded_call::AllFrom;
using bounded_call::BWhere;
using bounded_call::Call;

// Points given relative to the frame's top-left corner.
void SetPoints(Call& call, int32_t sx, int32_t sy, int32_t cx, int32_t cy, int32_t ex, int32_t ey) {
    const Rect& b = call.destination.bounds;
    call.record.startX = b.left + sx, call.record.startY = b.top + sy;
    call.record.centerX = b.left + cx, call.record.centerY = b.top + cy;
    call.record.endX = b.left + ex, call.record.endY = b.top + ey;
}

// Sum of channel 0 over the frame, in pixels of B (A black, B white).
double CoveredArea(const Call& call) {
    double sum = 0;
    for (int32_t y = 0; y < call.destination.height; ++y)
        for (int32_t x = 0; x < call.destination.width; ++x) sum += call.destination.At(x, y)[0];
    return sum / 255.0;
}

TEST(IrisBox, GrowsFromTheStartPointToTheShiftedFrame) {
    struct Case {
        Rect bounds;
        int32_t part;
        int32_t sx, sy, ex, ey;  // start and end, relative to the frame; the centre is (20, 15)
        std::function<bool(int32_t, int32_t)> inB;
    } cases[] = {
        {{0, 0, 40, 30}, 0, 10, 5, 20, 15, [](int32_t, int32_t) { return false; }},
        {{0, 0, 40, 30}, 100, 10, 5, 20, 15, [](int32_t, int32_t) { return true; }},
        // End 10 right of and 10 below the centre: the final box moves right and down.
        {{0, 0, 40, 30},
         100,
         10,
         5,
         30,
         25,
         [](int32_t x, int32_t y) { return x >= 10 && y >= 10; }},
        // x0 = 10 - 10 / 2 = 5, x1 = 10 + 30 / 2 = 25; sy = 25, y0 = 12, y1 = 27 (renderer y up).
        {{0, 0, 40, 30},
         50,
         10,
         5,
         20,
         15,
         [](int32_t x, int32_t y) { return x >= 5 && x < 25 && y >= 3 && y < 18; }},
        {{7, -4, 47, 26},
         50,
         10,
         5,
         20,
         15,
         [](int32_t x, int32_t y) { return x >= 5 && x < 25 && y >= 3 && y < 18; }},
    };
    for (const Case& c : cases) {
        Call call(RegisterIrisSquare, c.bounds);
        SetPoints(call, c.sx, c.sy, 20, 15, c.ex, c.ey);
        EXPECT_EQ(call.Execute(c.part, 100), 0);
        EXPECT_TRUE(call.Matches(BWhere(c.inB))) << "part " << c.part << " end " << c.ex;
    }
}

TEST(IrisDiamond, HalfDiagonalsReachTheEdgesAtHalfway) {
    Call call(RegisterIrisDiamond, {0, 0, 720, 480});
    call.a.Colour(0);
    call.b.Colour(255);
    call.Execute(50, 100);  // half-diagonals 360 and 240
    EXPECT_NEAR(CoveredArea(call), 2.0 * 360 * 240, 10.0);
    EXPECT_GT(call.destination.At(0, 240)[0], 0);    // touches the left edge
    EXPECT_GT(call.destination.At(719, 239)[0], 0);  // and the right one
    EXPECT_GT(call.destination.At(360, 0)[0], 0);    // top
    EXPECT_GT(call.destination.At(359, 479)[0], 0);  // bottom
    EXPECT_EQ(call.destination.At(0, 0)[0], 0);
    EXPECT_EQ(call.destination.At(360, 240)[0], 255);
    call.Execute(100, 100);  // twice the distance: the whole frame
    EXPECT_NEAR(CoveredArea(call), 720.0 * 480, 1e-9);
}

TEST(IrisDiamond, StepsMoveTheHalfDiagonalsInWholeSteps) {
    struct Case {
        uint16_t sizeFlags;
        bool horizontal;  // which half-diagonal the step scales
        bool evenOnly;
    } cases[] = {
        {0x0400, true, true}, {0x0100, false, true}, {0x0000, true, false}, {0x0500, true, false}};
    for (const Case& c : cases) {
        std::set<int32_t> halves;
        for (int32_t part = 1; part < 100; ++part) {
            Call call(RegisterIrisDiamond, {0, 0, 40, 30});
            call.a.Colour(0);
            call.b.Colour(255);
            call.record.sizeFlags = c.sizeFlags;
            call.Execute(part, 100);
            // The first covered pixel from the left along picture row 15 (just below the
            // diagonal at y = 15 up) gives 20 - hx; from the top along column 20, 15 - hy.
            int32_t end = 0;
            if (c.horizontal)
                while (end < 40 && call.destination.At(end, 15)[0] == 0) ++end;
            else
                while (end < 30 && call.destination.At(20, end)[0] == 0) ++end;
            // Nothing drawn yet, or the diamond already passes the edge.
            if (end == 0 || end == (c.horizontal ? 40 : 30)) continue;
            halves.insert(c.horizontal ? 20 - end : 15 - end);
        }
        bool allEven = true;
        for (int32_t h : halves) allEven = allEven && h % 2 == 0;
        EXPECT_EQ(allEven, c.evenOnly) << "flags " << c.sizeFlags;
        EXPECT_GT(halves.size(), 5u);
    }
}

TEST(IrisCross, BarsOfBWidenFromTheStartPoint) {
    struct Case {
        int32_t part, dx, dy;  // start offset from the centre, on screen
        std::function<bool(int32_t, int32_t)> inB;
    } cases[] = {
        // Zero-width bars at t = 0: the four corners of A cover the frame.
        {0, 0, 0, [](int32_t, int32_t) { return false; }},
        {100, 0, 0, [](int32_t, int32_t) { return true; }},
        {100, 15, -9, [](int32_t, int32_t) { return true; }},
        // hx = 10, hy = 7 about (20, 15).
        {50, 0, 0, [](int32_t x, int32_t y) { return (x >= 10 && x < 30) || (y >= 8 && y < 22); }},
        // 4 right, 3 up: cx = 24, cy = 18 up; hx = 12, hy = 9: y up in [9, 27).
        {50, 4, -3, [](int32_t x, int32_t y) { return (x >= 12 && x < 36) || (y >= 3 && y < 21); }},
    };
    for (const Rect& bounds : {Rect{0, 0, 40, 30}, Rect{-11, 6, 29, 36}})
        for (const Case& c : cases) {
            Call call(RegisterIrisCross, bounds);
            SetPoints(call, 20 + c.dx, 15 + c.dy, 20, 15, 20, 15);
            call.Execute(c.part, 100);
            EXPECT_TRUE(call.Matches(BWhere(c.inB))) << "part " << c.part << " dx " << c.dx;
        }
}

TEST(IrisRound, ExactImagesAtTheEnds) {
    for (const Rect& bounds : {Rect{0, 0, 41, 29}, Rect{3, -8, 44, 21}}) {
        Call call(RegisterIrisRound, bounds);
        SetPoints(call, 5, 7, 20, 14, 20, 14);
        call.Execute(0, 100);
        EXPECT_TRUE(call.Matches(AllFrom('A')));
        call.Execute(100, 100);
        EXPECT_TRUE(call.Matches(AllFrom('B')));
        call.Execute(1, 1);
        EXPECT_TRUE(call.Matches(AllFrom('B')));
    }
}

TEST(IrisRound, OffCentreStartReachesTheFarCorners) {
    // Start 100 right of the centre of 320 x 240: r0 = trunc(hypot(161 + 100, 121)) = 287, and at
    // t = 0.999 the radius 286 passes both left corner pixels (farthest point 285.03 away).
    Call call(RegisterIrisRound, {0, 0, 320, 240});
    SetPoints(call, 260, 120, 160, 120, 160, 120);
    call.Execute(999, 1000);
    EXPECT_TRUE(pixel_frames::CameFrom(call.destination.At(1, 1), 'B', 1, 1));
    EXPECT_TRUE(pixel_frames::CameFrom(call.destination.At(1, 238), 'B', 1, 238));
    EXPECT_EQ(pixel_frames::SourceOf(call.destination.At(0, 0)), 'B');
}

TEST(IrisRound, PixelAspectRatioWidensOrNarrowsTheCircle) {
    for (uint32_t aspect : {0x00010001u, 0x00020001u, 0x0000000Bu | 0x000A0000u}) {
        Call call(RegisterIrisRound, {0, 0, 200, 200});
        call.a.Colour(0);
        call.b.Colour(255);
        HostSetPixelAspectRatio(call.destination.handle, aspect);
        call.Execute(30, 100);
        int32_t across = 0, down = 0;
        for (int32_t i = 0; i < 200; ++i) {
            across += call.destination.At(i, 100)[0] > 127;
            down += call.destination.At(100, i)[0] > 127;
        }
        const int32_t unscaled = QkPixelWidthUnscale(aspect, 1000);
        if (unscaled < 990) {
            EXPECT_LT(across, down - 2) << std::hex << aspect;
        } else if (unscaled > 1010) {
            EXPECT_GT(across, down + 2) << std::hex << aspect;
        } else {
            EXPECT_NEAR(across, down, 1) << std::hex << aspect;
        }
    }
}

TEST(BasicIrises, FiveEntryFormatList) {
    for (RegistrationFunction reg :
         {RegisterIrisSquare, RegisterIrisDiamond, RegisterIrisCross, RegisterIrisRound}) {
        Call call(reg, {0, 0, 4, 4});
        call.record.formatIndex = 3;
        EXPECT_EQ(call.Selector(kGetPixelFormat), 0);
        EXPECT_EQ(call.record.pixelFormat, FourCC("bgra"));
        call.record.formatIndex = 4;
        EXPECT_EQ(call.Selector(kGetPixelFormat), 1);
        EXPECT_EQ(call.record.pixelFormat, FourCC("badf"));
        EXPECT_EQ(call.Selector(kSetup), 0);
    }
}

}  // namespace

namespace {
TEST(BasicIrises, SweepLeavesNothingUnwrittenOrHeld) {
    for (RegistrationFunction reg :
         {RegisterIrisSquare, RegisterIrisDiamond, RegisterIrisCross, RegisterIrisRound})
        bounded_call::Sweep(reg);
}
}  // namespace
