// Non-Additive and Dither Dissolve: every output pixel is a whole pixel of A or of B.
#include <gtest/gtest.h>

#include "tests/support/pixel_frames.h"

void RegisterNonAdditiveDissolve(Ykt::PluginRegistry* registry, uint32_t index);
void RegisterDitherDissolve(Ykt::PluginRegistry* registry, uint32_t index);

namespace {
using namespace pixel_frames;

// ---- Dither Dissolve ----

// B where showsB(x, n), n the pixel's row in memory order (from 0; rows are stored bottom-up).
template <class Fn>
void ExpectMemoryRowChoice(const Call& c, Fn showsB, const char* what) {
    // ExpectChoice counts y from the top while memory starts at the bottom row: in a frame 11
    // high, y = 10 is n = 0.
    const int32_t h = c.destination.height;
    ExpectChoice(
        c, [&](int32_t x, int32_t y) { return showsB(x, h - 1 - y); }, what);
}

TEST(DitherDissolve, FirstFrameIsAAndLastIsB) {
    // Declared before c and so destroyed after it: c is already gone when this object's destructor
    // runs.
    LeakCheck leaks;
    Call c(RegisterDitherDissolve, 19, 13);
    EXPECT_EQ(c.Execute(0, 100), 0);
    ExpectMemoryRowChoice(
        c, [](int32_t, int32_t) { return false; }, "part 0");
    EXPECT_EQ(c.Execute(100, 100), 0);
    ExpectMemoryRowChoice(
        c, [](int32_t, int32_t) { return true; }, "part = total");
}

TEST(DitherDissolve, HalfwayIsACheckerboardStartingWithBOnTheFirstMemoryRow) {
    Call c(RegisterDitherDissolve, 17, 11);
    // A total of 13 makes part equal to the step k. Memory row n uses byte (n + 1) % 8, and column
    // x its bit x % 8 from the low end: 0x55 has bits 0, 2, 4 and 6, so B starts at x = 0.
    c.Execute(7, 13);  // k = 7: rows 0x55 / 0xaa, the first memory row using byte 1 (0x55)
    ExpectMemoryRowChoice(
        c, [](int32_t x, int32_t n) { return (x + n) % 2 == 0; }, "k = 7");
}

TEST(DitherDissolve, SinglePixelPatternSitsOnTheEighthMemoryRow) {
    Call c(RegisterDitherDissolve, 16, 16);
    c.Execute(1, 13);  // k = 1: only byte 0 = 0x80, used by memory rows 8, 16 (counted from 1)
    ExpectMemoryRowChoice(
        c, [](int32_t x, int32_t n) { return x % 8 == 7 && n % 8 == 7; }, "k = 1");
}

TEST(DitherDissolve, EachStepShowsThePixelCountOfItsPattern) {
    // Indexed by k. The 8 x 8 frame holds the pattern exactly once, so pixels of B equal bits set.
    // The two expected counts add up to 64, so a pixel from neither source fails.
    constexpr int kBitsSet[14] = {0, 1, 2, 4, 6, 8, 16, 32, 48, 56, 58, 60, 62, 64};
    Call c(RegisterDitherDissolve, 8, 8);
    for (int k = 0; k <= 13; ++k) {
        c.Execute(k, 13);
        EXPECT_EQ(CountFrom(c, 'B'), kBitsSet[k]) << "k " << k;
        EXPECT_EQ(CountFrom(c, 'A'), 64 - kBitsSet[k]) << "k " << k;
    }
}

TEST(DitherDissolve, ProgressOutsideTheDurationIsHeldToItsEnds) {
    Call c(RegisterDitherDissolve, 9, 9);
    // Without the limit, -5 and 40 would be steps outside the patterns 0 to 13.
    c.Execute(-5, 13);
    ExpectChoice(
        c, [](int32_t, int32_t) { return false; }, "part before the start");
    c.Execute(40, 13);
    ExpectChoice(
        c, [](int32_t, int32_t) { return true; }, "part past the end");
}

TEST(DitherDissolve, AnswersOnlyExecute) {
    Call c(RegisterDitherDissolve, 4, 4);
    c.record.formatIndex = 0;
    c.record.pixelFormat = 0x12345678;
    EXPECT_EQ(c.entry(0, kGetPixelFormat, c.Handle()), 0);
    EXPECT_EQ(c.entry(0, kSetup, c.Handle()), 0);
    EXPECT_EQ(c.record.pixelFormat, 0x12345678u);
}

// ---- Non-Additive Dissolve ----

int Gray(int v) {
    // Each term is truncated before the sum, so white is 76 + 149 + 29 = 254, not 255, and level 5
    // gives 1 + 2 + 0 = 3.
    return v * 299 / 1000 + v * 587 / 1000 + v * 114 / 1000;
}

// A's gray level grows along x, B's along y (pure grays, 0..255 in steps of 5), encoded by source.
void FillGrayRamps(Call& c) {
    // Fits frames up to 52 x 52: 51 * 5 = 255, and the next step would overflow the byte. At that
    // size each pair of levels meets at one pixel.
    c.a.Fill(
        [](uint8_t* p, int32_t x, int32_t) { p[0] = p[1] = p[2] = uint8_t(x * 5), p[3] = 'A'; });
    c.b.Fill(
        [](uint8_t* p, int32_t, int32_t y) { p[0] = p[1] = p[2] = uint8_t(y * 5), p[3] = 'B'; });
}

template <class Fn>  // keepsA(grayA, grayB)
void ExpectGrayChoice(const Call& c, Fn keepsA) {
    for (int32_t y = 0; y < c.destination.height; ++y)
        for (int32_t x = 0; x < c.destination.width; ++x) {
            const int ga = Gray(x * 5), gb = Gray(y * 5);
            const uint8_t* p = c.destination.At(x, y);
            ASSERT_EQ(p[3], keepsA(ga, gb) ? 'A' : 'B')
                << "gray A " << ga << " against gray B " << gb << " at (" << x << ", " << y << ")";
            // The letter in p[3] says which source won; the level must be that source's own, so a
            // blend of the two fails.
            ASSERT_EQ(p[0], p[3] == 'A' ? x * 5 : y * 5);
        }
}

TEST(NonAdditiveDissolve, FirstFrameKeepsAExceptWhereAIsBlack) {
    LeakCheck leaks;
    Call c(RegisterNonAdditiveDissolve, 52, 52);
    FillGrayRamps(c);
    EXPECT_EQ(c.Execute(0, 10), 0);
    // v = 0 scales B to 0 and a tie goes to B, so only column 0 shows B; A's next level is already
    // 3.
    ExpectGrayChoice(c, [](int ga, int) { return ga > 0; });
}

TEST(NonAdditiveDissolve, MidpointComparesAScaledBy255Over256) {
    LeakCheck leaks;
    Call c(RegisterNonAdditiveDissolve, 52, 52);
    FillGrayRamps(c);
    // v = 512 * part / total; from 256 on, A is scaled by w = 511 - v, here 255.
    c.Execute(1, 2);  // v = 256
    ExpectGrayChoice(c, [](int ga, int gb) { return ga * 255 / 256 > gb; });
}

TEST(NonAdditiveDissolve, FirstHalfScalesBAndSecondHalfScalesA) {
    Call c(RegisterNonAdditiveDissolve, 52, 52);
    FillGrayRamps(c);
    c.Execute(1, 4);  // v = 128
    ExpectGrayChoice(c, [](int ga, int gb) { return ga > gb * 128 / 256; });
    c.Execute(3, 4);  // v = 384, w = 127
    ExpectGrayChoice(c, [](int ga, int gb) { return ga * 127 / 256 > gb; });
}

TEST(NonAdditiveDissolve, LastFrameIsB) {
    Call c(RegisterNonAdditiveDissolve, 52, 52);
    FillGrayRamps(c);
    // Division truncates toward zero, so -254 / 256 is 0, and 0 > gb fails even where B is black.
    c.Execute(10, 10);  // v = 512, w = -1: every first level is 0
    ExpectGrayChoice(c, [](int, int) { return false; });
}

TEST(NonAdditiveDissolve, IdenticalImagesGiveThatImage) {
    Call c(RegisterNonAdditiveDissolve, 9, 7);
    c.b.CopyFrom(c.a);
    for (int part : {0, 3, 5, 9}) {
        // Repainted for each part so that the previous result cannot pass for this one.
        PaintPattern(c.destination.handle, 'C');
        c.Execute(part, 10);
        ExpectChoice(
            c, [](int32_t, int32_t) { return false; }, "part " + std::to_string(part));
    }
}

TEST(NonAdditiveDissolve, NothingIsDrawnWithoutItsScratchBlock) {
    LeakCheck leaks;
    Call c(RegisterNonAdditiveDissolve, 6, 5);
    // Set after c is built, so that the failure meets the effect's own allocation and not the
    // setup's. The run still answers 0, and -1 lifts the failure before the destination is checked
    // for its untouched 'C' pattern.
    HostFailAllocationAfter(0);
    EXPECT_EQ(c.Execute(5, 10), 0);
    HostFailAllocationAfter(-1);
    ExpectOrigins(
        c, [](int32_t x, int32_t y) { return Origin('C', x, y); }, "no scratch block");
}

}  // namespace
