// Page Turn: the revealed triangle and the flap mirrored across the fold at every corner, the
// working frames of the size-flag steps, the ends, and nothing left behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/patterns.h"
#include "tests/support/pixel_frames.h"
#include "tests/support/recording_draw_procs.h"
#include "tests/support/registry_place.h"
#include "tests/support/test_host.h"

void RegisterPageTurn(Ykt::PluginRegistry*, uint32_t);

namespace {

const TransitionEntry kEntry = pixel_frames::EntryOf(RegisterPageTurn);

std::string At(int32_t x, int32_t y) {
    char text[40];
    std::snprintf(text, sizeof text, "(%d, %d)", int(x), int(y));
    return text;
}

struct Corner {
    uint8_t direction;
    bool right, bottom;
};
constexpr Corner kCorners[] = {
    {kTopLeft, false, false},   {kTopRight, true, false}, {kBottomRight, true, true},
    {kBottomLeft, false, true}, {0, false, true},  // no corner: the bottom-left triangle and flap
};

// Every pixel of a W x H frame (steps 1) against the model: measured from the corner, B inside
// the triangle X + Y <= n - 2; on the far side of the fold (X + Y >= n) A's pixel mirrored from
// (n - 1 - Y, n - 1 - X) where that lies in the frame, else A in place. The fold row itself is
// where the renderer's anti-aliased edge lies and is not checked.
std::string CheckTurn(TavlHand dest, int32_t W, int32_t H, const Corner& c, int32_t n) {
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
            const int32_t X = c.right ? W - 1 - x : x, Y = c.bottom ? H - 1 - y : y;
            PixelOrigin want;
            if (X + Y <= n - 2) {
                want = Origin('B', x, y);
            } else if (X + Y >= n) {
                const int32_t SX = n - 1 - Y, SY = n - 1 - X;
                want = SX >= 0 && SY >= 0
                           ? Origin('A', c.right ? W - 1 - SX : SX, c.bottom ? H - 1 - SY : SY)
                           : Origin('A', x, y);
            } else {
                continue;
            }
            const PixelOrigin got = WhereFrom(dest, x, y);
            if (!(got == want))
                return "pixel " + At(x, y) + " came from " + got.Describe() + ", expected " +
                       want.Describe();
        }
    return "";
}

// 720 x 480: n = 300 (k = 299 rows) and n = 600 (between H' and W': k = 479, the copied source
// pixels have X >= 120), at every corner.
TEST(PageTurn, MirrorPairsForN300And600) {
    TestRecord t(720, 480);
    for (const int32_t n : {300, 600})
        for (const Corner& c : kCorners) {
            SCOPED_TRACE(::testing::Message() << "n = " << n << ", direction " << int(c.direction));
            t.rec.direction = c.direction;
            t.rec.part = n;
            t.rec.total = 1200;
            LeakGuard guard;
            ASSERT_EQ(t.Run(kEntry), 0);
            guard.ExpectNoLeaks();
            EXPECT_EQ(CheckTurn(t.dest, 720, 480, c, n), "");
        }
    // The pairs named for the top-left corner.
    t.rec.direction = kTopLeft;
    t.rec.part = 300;
    t.Run(kEntry);
    EXPECT_EQ(WhereFrom(t.dest, 299, 299), Origin('A', 0, 0));
    EXPECT_EQ(WhereFrom(t.dest, 299, 289), Origin('A', 10, 0));
    EXPECT_EQ(WhereFrom(t.dest, 289, 299), Origin('A', 0, 10));
    t.rec.part = 600;
    t.Run(kEntry);
    EXPECT_EQ(WhereFrom(t.dest, 599, 479), Origin('A', 120, 0));
    EXPECT_EQ(WhereFrom(t.dest, 600, 479), Origin('A', 600, 479));  // (119, 0) has no mirror
}

// The flap mirrors whole pixels in the 16-bit and float formats as in the 8-bit ones, on both
// sides of n = H'.
TEST(PageTurn, WholePixelsInEveryFourChannelFormat) {
    for (const uint32_t format : {FourCC("Bgra"), FourCC("VUya"), FourCC("ARgb"), FourCC("vuya")}) {
        TestRecord t(72, 48, format);
        for (const int32_t n : {30, 60})
            for (const Corner& c : kCorners) {
                SCOPED_TRACE(::testing::Message()
                             << "format " << std::hex << format << std::dec << ", n = " << n
                             << ", direction " << int(c.direction));
                t.rec.direction = c.direction;
                t.rec.part = n;
                t.rec.total = 120;
                t.Run(kEntry);
                EXPECT_EQ(CheckTurn(t.dest, 72, 48, c, n), "");
            }
    }
}

// The first frame is A and the last B; n = 1 and n >= W' + H' - 2 draw no flap.
TEST(PageTurn, Ends) {
    TestRecord t(64, 40, FourCC("bgra"), 5, 9);
    for (const Corner& c : kCorners) {
        SCOPED_TRACE(int(c.direction));
        t.rec.direction = c.direction;
        t.rec.total = 104;
        t.rec.part = 0;
        t.Run(kEntry);
        EXPECT_EQ(CheckAllFrom(t.dest, 'A'), "");
        t.rec.part = 104;
        t.Run(kEntry);
        EXPECT_EQ(CheckAllFrom(t.dest, 'B'), "");
        t.rec.part = 1;  // n = 1: only the corner pixel can differ from A
        t.Run(kEntry);
        for (int32_t y = 0; y < 40; ++y)
            for (int32_t x = 0; x < 64; ++x) {
                const int32_t X = c.right ? 63 - x : x, Y = c.bottom ? 39 - y : y;
                if (X + Y > 0) {
                    ASSERT_EQ(WhereFrom(t.dest, x, y), Origin('A', x, y)) << At(x, y);
                }
            }
        t.rec.part = 102;  // n = 102 = W' + H' - 2: the triangle alone, no flap
        t.Run(kEntry);
        for (int32_t y = 0; y < 40; ++y)
            for (int32_t x = 0; x < 64; ++x) {
                const int32_t X = c.right ? 63 - x : x, Y = c.bottom ? 39 - y : y;
                const PixelOrigin want = Origin(X + Y < 100 ? 'B' : 'A', x, y);
                if (X + Y < 100 || X + Y > 101) {
                    ASSERT_EQ(WhereFrom(t.dest, x, y), want) << At(x, y);
                }
            }
    }
}

// With stepA = 2 the flap is mirrored on a grid twice as wide and scaled back: on the frame the
// flap pixel at x shows A's row n - 1 - 2x (not n - 1 - x). A carries its row number in red.
TEST(PageTurn, SizeFlagStretchesTheFlapSideways) {
    TestRecord t(360, 240);
    pixel_frames::FrameBytes a(t.a);
    a.Fill(
        [](uint8_t* p, int32_t, int32_t y) { p[0] = 0, p[1] = 0, p[2] = uint8_t(y), p[3] = 255; });
    t.rec.sizeFlags = 0x0400;  // W' = 720, H' = 240
    t.rec.direction = kTopLeft;
    t.rec.part = 1;
    t.rec.total = 4;  // n = 240
    LeakGuard guard;
    t.Run(kEntry);
    guard.ExpectNoLeaks();
    pixel_frames::FrameBytes dest(t.dest);
    // Grid (X', Y') = (2x, y) on the far side of the fold shows A's grid row 239 - 2x.
    for (const int32_t x : {40, 60, 80, 100})
        for (const int32_t y : {180, 200, 220}) {
            const int32_t want = 239 - 2 * x;
            EXPECT_LE(std::abs(int(dest.At(x, y)[2]) - want), 2) << At(x, y);
        }
}

// Working frames that cannot both be made are dropped: the flap is mirrored on the frames
// themselves, clipped to them. Whichever allocation fails, the call returns 0 and leaks nothing.
TEST(PageTurn, FailedWorkingFramesLeaveNothingBehind) {
    TestRecord t(90, 60);
    t.rec.sizeFlags = 0x0100;  // stepB = 2
    t.rec.direction = kBottomRight;
    t.rec.part = 1;
    t.rec.total = 3;
    for (int64_t failing = 0; failing < 12; ++failing) {
        SCOPED_TRACE(failing);
        LeakGuard guard;
        HostFailAllocationAfter(failing);
        EXPECT_EQ(t.Run(kEntry), 0);
        HostFailAllocationAfter(-1);
        guard.ExpectNoLeaks();
    }
}

TEST(PageTurn, EveryFormatCornerFlagAndProgressLeaksNothing) {
    for (const uint32_t format :
         {FourCC("bgra"), FourCC("Bgra"), FourCC("vUYa"), FourCC("VUYA"), FourCC("uyvy")}) {
        TestRecord t(29, 19, format);
        for (const uint16_t flags : {0, 0x0400, 0x0100, 0x0500})
            for (const uint8_t direction : {0, 1, 16, 32, 64, 128})
                for (int32_t part = 0; part <= 12; ++part) {
                    t.rec.sizeFlags = flags;
                    t.rec.direction = direction;
                    t.rec.part = part;
                    t.rec.total = 12;
                    LeakGuard guard;
                    EXPECT_EQ(t.Run(kEntry), 0);
                    guard.ExpectNoLeaks();
                }
    }
}

// The picture does not depend on where the frames' bounds start.
TEST(PageTurn, SamePictureWhateverTheBoundsOrigin) {
    for (const uint16_t flags : {0, 0x0400})
        for (const uint8_t direction : {16, 32, 64, 128})
            for (const int32_t part : {1, 3, 5}) {
                SCOPED_TRACE(::testing::Message() << "flags " << flags << ", direction "
                                                  << int(direction) << ", part " << part);
                TestRecord at0(96, 64), moved(96, 64, FourCC("bgra"), -11, 6);
                for (TestRecord* t : {&at0, &moved}) {
                    t->rec.sizeFlags = flags;
                    t->rec.direction = direction;
                    t->rec.part = part;
                    t->rec.total = 6;
                    t->Run(kEntry);
                }
                int differing = 0;
                for (int32_t y = 0; y < 64; ++y)
                    for (int32_t x = 0; x < 96; ++x)
                        differing +=
                            ReadPixelBgra(at0.dest, x, y) != ReadPixelBgra(moved.dest, x, y);
                EXPECT_EQ(differing, 0);
            }
}

TEST(PageTurn, RegisteredInItsPlace) {
    EXPECT_EQ(EntryForKey("PageTurn"), kEntry);
    EXPECT_EQ(RegistryNeighbours(16039), "");
    TestRecord t(8, 8);
    t.rec.pixelFormat = 0x12345678;
    EXPECT_EQ(t.Run(kEntry, kGetPixelFormat), 0);
    EXPECT_EQ(t.Run(kEntry, kSetup), 0);
    EXPECT_EQ(t.rec.pixelFormat, 0x12345678u);
}

}  // namespace
