// Wipe, Barn Doors and Inset: which pixels of the frame show B, by direction and progress.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/bounded_call.h"

void RegisterWipe(Ykt::PluginRegistry* registry, uint32_t index);
void RegisterBarnDoors(Ykt::PluginRegistry* registry, uint32_t index);
void RegisterInset(Ykt::PluginRegistry* registry, uint32_t index);

namespace {

using bounded_call::AllFrom;
using bounded_call::BWhere;
using bounded_call::Call;
using bounded_call::Origin;

const Rect kOdd{5, -7, 5 + 37, -7 + 23};  // 37 x 23, origin away from 0

TEST(Wipe, BandsFromEachEdge) {
    // p = 0.5 on 37 x 23: wP = 18, hP = 11. Picture rows run down from the top edge.
    struct Case {
        uint8_t direction;
        std::function<bool(int32_t, int32_t)> inB;
    } cases[] = {
        {kTop, [](int32_t, int32_t y) { return y < 11; }},
        {kRight, [](int32_t x, int32_t) { return x >= 37 - 18; }},
        {kBottom, [](int32_t, int32_t y) { return y >= 23 - 11; }},
        {kLeft, [](int32_t x, int32_t) { return x < 18; }},
        {0, [](int32_t x, int32_t) { return x < 18; }},  // no bit: the left edge
        {3, [](int32_t x, int32_t) { return x < 18; }},  // not one of the eight: the left edge
    };
    for (const Case& c : cases) {
        Call call(RegisterWipe, kOdd);
        call.record.direction = c.direction;
        EXPECT_EQ(call.Execute(50, 100), 0);
        EXPECT_TRUE(call.Matches(BWhere(c.inB))) << "direction " << int(c.direction);
    }
}

TEST(Wipe, FirstAndLastFrames) {
    for (uint8_t direction :
         {kTop, kRight, kBottom, kLeft, kTopRight, kBottomRight, kBottomLeft, kTopLeft}) {
        Call call(RegisterWipe, kOdd);
        call.record.direction = direction;
        call.Execute(0, 100);
        EXPECT_TRUE(call.Matches(AllFrom('A'))) << "direction " << int(direction);
        call.Execute(100, 100);  // corner triangles reach through the opposite corner
        EXPECT_TRUE(call.Matches(AllFrom('B'))) << "direction " << int(direction);
    }
    // An edge direction draws once d is 1 even while its own band is empty: nothing changes.
    Call call(RegisterWipe, kOdd);
    call.record.direction = kTop;
    call.Execute(1, 30);  // hP = 23 / 30 = 0, d = 60 / 30 = 2
    EXPECT_TRUE(call.Matches(AllFrom('A')));
}

// Corner triangle with legs a (horizontal) and b (vertical) at the corner (cx, cy) of the
// picture: B inside, A outside, a mix along the hypotenuse.
bounded_call::Expectation Triangle(double cx, double cy, double a, double b) {
    return [=](int32_t x, int32_t y) {
        // The pixel's corner nearest to and farthest from the triangle's right angle.
        const double nearX = std::fabs(cx - x) < std::fabs(cx - (x + 1)) ? x : x + 1;
        const double nearY = std::fabs(cy - y) < std::fabs(cy - (y + 1)) ? y : y + 1;
        const double farX = nearX == x ? x + 1 : x, farY = nearY == y ? y + 1 : y;
        auto inside = [&](double px, double py) {
            return std::fabs(px - cx) / a + std::fabs(py - cy) / b <= 1.0 + 1e-12;
        };
        if (inside(farX, farY)) return Origin{'B', x, y};
        if (!inside(nearX, nearY) ||
            (std::fabs(nearX - cx) / a + std::fabs(nearY - cy) / b) > 1 - 1e-12)
            return Origin{'A', x, y};
        return Origin{'?', x, y};
    };
}

TEST(Wipe, CornerTrianglesWithSizeFlagSteps) {
    // 40 x 30 at p = 0.25: d = (40 + 30) / 4 = 17; with stepA = 2 (bit 0x0400),
    // d = (40 + 15) / 4 = 13 and the vertical leg is 26; with stepB = 2 (bit 0x0800),
    // d = (20 + 30) / 4 = 12 and the horizontal leg is 24.
    struct Case {
        uint8_t direction;
        uint16_t sizeFlags;
        double cx, cy, a, b;
    } cases[] = {
        {kTopRight, 0, 40, 0, 17, 17},      {kBottomRight, 0, 40, 30, 17, 17},
        {kBottomLeft, 0, 0, 30, 17, 17},    {kTopLeft, 0, 0, 0, 17, 17},
        {kTopLeft, 0x0400, 0, 0, 13, 26},   {kBottomRight, 0x0400, 40, 30, 13, 26},
        {kTopRight, 0x0800, 40, 0, 24, 12}, {kTopRight, 0x0500, 40, 0, 17, 17},
    };
    for (const Case& c : cases) {
        Call call(RegisterWipe, {-3, 4, 37, 34});
        call.record.direction = c.direction;
        call.record.sizeFlags = c.sizeFlags;
        call.Execute(25, 100);
        EXPECT_TRUE(call.Matches(Triangle(c.cx, c.cy, c.a, c.b)))
            << "direction " << int(c.direction) << " flags " << c.sizeFlags;
    }
}

TEST(EdgeWipes, FormatLists) {
    struct Case {
        RegistrationFunction reg;
        int32_t index;
        const char* code;
        int32_t result;
    } cases[] = {
        {RegisterWipe, 3, "bgra", 0},       {RegisterWipe, 4, "badf", 1},
        {RegisterWipe, 0, "vuya", 0},       {RegisterBarnDoors, 10, "bgra", 0},
        {RegisterBarnDoors, 11, "badf", 1}, {RegisterInset, 0, "VUya", 0},
        {RegisterInset, 11, "badf", 1},
    };
    for (const Case& c : cases) {
        Call call(c.reg, {0, 0, 4, 4});
        call.record.formatIndex = c.index;
        EXPECT_EQ(call.Selector(kGetPixelFormat), c.result);
        EXPECT_EQ(call.record.pixelFormat, FourCC(*reinterpret_cast<const char(*)[5]>(c.code)));
        EXPECT_EQ(call.Selector(kSetup), 0);
        EXPECT_EQ(call.Selector(3), 0);
    }
}

TEST(BarnDoors, MiddleOpensWithTheExtraLineWhenMidIsEven) {
    // B covers picture lines [from, to) across the split axis.
    struct Case {
        Rect bounds;
        uint8_t direction;
        int32_t part;
        int32_t from, to;
        bool rows;
    } cases[] = {
        {{0, 0, 7, 480}, kTop, 50, 120, 361, true},     // mid 240: n = 120, m = 121
        {{0, 0, 7, 480}, 0x03, 50, 120, 361, true},     // any odd direction splits across rows
        {{0, 0, 480, 5}, kRight, 50, 120, 361, false},  // any even one across columns
        {{0, 0, 480, 5}, kBottomLeft, 50, 120, 361, false},
        {{0, 0, 7, 482}, kTop, 50, 121, 361, true},    // mid 241 is odd: m = n = 120
        {{0, -10, 7, 470}, kTop, 50, 120, 361, true},  // mid 230 even, origin away from 0
        {{0, 0, 7, 480}, kTop, 0, 240, 240, true},
        {{0, 0, 7, 480}, kTop, 100, 0, 480, true},  // clamped into the frame
        {{3, 0, 10, 481}, kTop, 100, 0, 481, true},
    };
    for (const Case& c : cases) {
        Call call(RegisterBarnDoors, c.bounds);
        call.record.direction = c.direction;
        call.Execute(c.part, 100);
        EXPECT_TRUE(call.Matches(BWhere([&](int32_t x, int32_t y) {
            const int32_t v = c.rows ? y : x;
            return v >= c.from && v < c.to;
        }))) << "bounds bottom "
             << c.bounds.bottom << " direction " << int(c.direction);
    }
}

TEST(Inset, RectangleFromEachCorner) {
    // p = 0.5 on 37 x 23: w = 18, h = 11.
    struct Case {
        uint8_t direction;
        std::function<bool(int32_t, int32_t)> inB;
    } cases[] = {
        {kTopRight, [](int32_t x, int32_t y) { return x >= 19 && y < 11; }},
        {kBottomRight, [](int32_t x, int32_t y) { return x >= 19 && y >= 12; }},
        {kBottomLeft, [](int32_t x, int32_t y) { return x < 18 && y >= 12; }},
        {kTopLeft, [](int32_t x, int32_t y) { return x < 18 && y < 11; }},
        {kTop, [](int32_t x, int32_t y) { return x < 18 && y < 11; }},  // any other: top-left
    };
    for (const Case& c : cases) {
        Call call(RegisterInset, kOdd);
        call.record.direction = c.direction;
        call.Execute(50, 100);
        EXPECT_TRUE(call.Matches(BWhere(c.inB))) << "direction " << int(c.direction);
        call.Execute(0, 100);
        EXPECT_TRUE(call.Matches(AllFrom('A')));
        call.Execute(100, 100);
        EXPECT_TRUE(call.Matches(AllFrom('B')));
    }
}

}  // namespace

namespace {
TEST(EdgeWipes, SweepLeavesNothingUnwrittenOrHeld) {
    for (RegistrationFunction reg : {RegisterWipe, RegisterBarnDoors, RegisterInset})
        bounded_call::Sweep(reg);
}
}  // namespace
