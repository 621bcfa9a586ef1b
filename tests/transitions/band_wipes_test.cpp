// Band Wipe and Venetian Blinds: which pixels of each band show B.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/pixel_frames.h"

void RegisterBandWipe(Ykt::PluginRegistry* registry, uint32_t index);
void RegisterVenetianBlinds(Ykt::PluginRegistry* registry, uint32_t index);

namespace {
using namespace pixel_frames;

// Checks every destination pixel against showsB(x, y), and that it kept its position.
template <class Fn>
void ExpectChoice(const Call& c, Fn showsB, const char* what) {
    for (int32_t y = 0; y < c.destination.height; ++y)
        for (int32_t x = 0; x < c.destination.width; ++x) {
            const uint8_t* p = c.destination.At(x, y);
            ASSERT_TRUE(CameFrom(p, showsB(x, y) ? 'B' : 'A', x, y))
                << what << ": pixel (" << x << ", " << y << ") came from " << Origin(p);
        }
}

int CountB(const Call& c) {
    int n = 0;
    c.destination.Fill([&](uint8_t* p, int32_t, int32_t) { n += SourceOf(p) == 'B'; });
    return n;
}

struct Encoded : Call {
    Encoded(RegistrationFunction reg, int32_t w, int32_t h) : Call(reg, w, h) {
        EncodeAll(a, 'A');
        EncodeAll(b, 'B');
        EncodeAll(destination, 'D');
    }
};

// ---- Band Wipe ----

TEST(BandWipe, RowsAlternateFromTheRightAndTheLeft) {
    LeakCheck leaks;
    Encoded c(RegisterBandWipe, 720, 480);
    c.record.direction = 10;
    EXPECT_EQ(c.Execute(1, 2), 0);  // 7 bands, wP = 360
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

TEST(BandWipe, ColumnsRiseFromTheBottomAndDescendFromTheTop) {
    Encoded c(RegisterBandWipe, 40, 40);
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
            Encoded c(RegisterBandWipe, 37, 23);
            c.record.direction = direction;
            c.record.sizeFlags = sizeFlags;
            const std::string what = "direction " + std::to_string(direction) + ", size flags " +
                                     std::to_string(sizeFlags);
            c.Execute(0, 30);
            ExpectChoice(
                c, [](int32_t, int32_t) { return false; }, what.c_str());
            c.Execute(30, 30);
            ExpectChoice(
                c, [](int32_t, int32_t) { return true; }, what.c_str());
        }
    }
}

TEST(BandWipe, DiagonalStripesSlideInFromBothEnds) {
    for (uint8_t direction : {80, 160}) {
        Encoded c(RegisterBandWipe, 64, 48);
        c.record.direction = direction;
        c.Execute(1, 1000);  // Dp = 0: every stripe still wholly outside the frame
        EXPECT_EQ(CountB(c), 0) << "direction " << int(direction);
        int previous = 0;
        for (int part = 1; part <= 10; ++part) {
            c.Execute(part, 10);
            const int shown = CountB(c);
            EXPECT_GE(shown, previous) << "direction " << int(direction) << " part " << part;
            previous = shown;
        }
        EXPECT_EQ(previous, 64 * 48);
        // Halfway, B has reached both the top-left and the bottom-right part of the frame for
        // the rising stripes and the other two corners for the falling ones.
        c.Execute(6, 10);
        const bool rising = direction == 80;
        const int near = rising ? 0 : 63, far = rising ? 63 : 0;
        EXPECT_GT(CountB(c), 0);
        int nearB = 0, farB = 0;
        for (int y = 0; y < 48; ++y) {
            nearB += SourceOf(c.destination.At(near, y)) == 'B';
            farB += SourceOf(c.destination.At(far, y)) == 'B';
        }
        EXPECT_GT(nearB, 0) << "direction " << int(direction);
        EXPECT_GT(farB, 0) << "direction " << int(direction);
    }
}

TEST(BandWipe, NoBandsLeaveA) {
    Encoded c(RegisterBandWipe, 16, 12);
    for (int16_t n : {0, -3}) {
        c.SetSettings16(uint16_t(n));
        c.Execute(50, 100);
        ExpectChoice(
            c, [](int32_t, int32_t) { return false; }, "no bands");
    }
}

TEST(BandWipe, PublishesTheTwelveFormats) {
    Call c(RegisterBandWipe, 2, 2);
    int32_t index = 0;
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
    Encoded c(RegisterVenetianBlinds, 16, 480);
    c.record.direction = 1;
    EXPECT_EQ(c.Execute(1, 4), 0);  // 8 slats of 60 rows, 15 of them B
    ExpectChoice(
        c, [](int32_t, int32_t y) { return y % 60 < 15; }, "8 row slats, p = 0.25");
}

TEST(VenetianBlinds, ColumnSlatsGrowRightwardsFromTheirLeftEdges) {
    Encoded c(RegisterVenetianBlinds, 50, 6);
    c.record.direction = 8;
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
        Encoded c(RegisterVenetianBlinds, 21, 31);
        c.record.direction = part % 2 ? 1 : 2;
        c.SetSettings16(7);
        c.Execute(part, 10);
        c.destination.Fill([&](uint8_t* p, int32_t x, int32_t y) {
            ASSERT_NE(SourceOf(p), 'D') << "pixel (" << x << ", " << y << ") not drawn";
        });
        if (part == 0)
            ExpectChoice(
                c, [](int32_t, int32_t) { return false; }, "p = 0");
        if (part == 10)
            ExpectChoice(
                c, [](int32_t, int32_t) { return true; }, "p = 1");
    }
}

TEST(VenetianBlinds, NoSlatsDrawNothing) {
    Encoded c(RegisterVenetianBlinds, 8, 8);
    c.SetSettings16(0);
    c.Execute(5, 10);
    c.destination.Fill(
        [](uint8_t* p, int32_t x, int32_t y) { ASSERT_TRUE(CameFrom(p, 'D', x, y)); });
}

}  // namespace
