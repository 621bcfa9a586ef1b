// Stretch, Cross Stretch and Stretch Over.
#include <gtest/gtest.h>

#include <array>

#include "host/host_api.h"
#include "tests/support/patterns.h"
#include "tests/support/recording_draw_procs.h"

// Declared outside the unnamed namespace on purpose: inside it they would name separate functions
// local to this file and would not link to the real ones.
void RegisterStretch(Ykt::PluginRegistry*, uint32_t);
void RegisterCrossStretch(Ykt::PluginRegistry*, uint32_t);
void RegisterStretchOver(Ykt::PluginRegistry*, uint32_t);

namespace {


// The tests below hold no leak guard of their own and leave that check to the base fixture.
class Stretches : public HostLeakCheckedTest {};

TEST_F(Stretches, StretchOverQuads) {
    DrawTestHost host(720, 480);
    host.procs.forward = false;
    // 16.16 fixed point: 720 << 16 is 47185920, well within 32 bits.
    const int32_t W = 720 << 16, H = 480 << 16;
    host.Run(EntryOf(RegisterStretchOver), 1, 1, 0);
    ASSERT_EQ(host.procs.calls.size(), 1u);
    EXPECT_EQ(host.procs.calls[0].image, host.b);
    // At t = 1 the quad is exactly the frame, its corners listed clockwise from the top left.
    EXPECT_EQ(Of(host.procs.calls[0].fixedQuad), (Corners{{{0, 0}, {W, 0}, {W, H}, {0, H}}}));
    // 40000 / 30000 halves twice to 10000 / 7500, the same t = 0.75 as 4 / 3.
    host.Run(EntryOf(RegisterStretchOver), 30000, 40000, 0);
    // Kept as a copy because the next run replaces the recorded calls; each check here reads call
    // 0 of the latest run.
    const Corners halved = Of(host.procs.calls[0].fixedQuad);
    host.Run(EntryOf(RegisterStretchOver), 3, 4, 0);
    EXPECT_EQ(halved, Of(host.procs.calls[0].fixedQuad));
    // t = 0.75: xw = 540, yh = 360 (16.16); x0 = 0 - 1440 + 1080 = -360, x1 = 720 - 1080 + 1440.
    EXPECT_EQ(halved, (Corners{{{-360 << 16, 60 << 16},
                                {1080 << 16, 60 << 16},
                                {1080 << 16, 420 << 16},
                                {-360 << 16, 420 << 16}}}));
    // A vertical line for odd directions, widening sideways from W / 2.
    host.Run(EntryOf(RegisterStretchOver), 0, 4, 1);
    // At t = 0 the line is 2400 long, five times the height of 480, and centred on the frame.
    // Together with twice the width at t = 0.75 and exactly the width at t = 1, this fits a length
    // of 5 - 4t times the extent.
    EXPECT_EQ(Of(host.procs.calls[0].fixedQuad), (Corners{{{360 << 16, -960 << 16},
                                                           {360 << 16, -960 << 16},
                                                           {360 << 16, 1440 << 16},
                                                           {360 << 16, 1440 << 16}}}));
    // A total too large for anything but halving still gives a sane quad.
    host.Run(EntryOf(RegisterStretchOver), 0x7ffffffe, 0x7fffffff, 0);
    // One step before the end t is so near 1 that the left edge must already be 0, as it is in the
    // full frame; arithmetic that overflowed would move it.
    EXPECT_EQ(Of(host.procs.calls[0].fixedQuad)[0][0], 0);
}

// The scaled copies blend neighbouring pixels, so here each image tells itself apart by its red
// channel and the column it came from by its blue one.
TEST_F(Stretches, CrossStretchSharesTheFrame) {
    DrawTestHost host(720, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 720; ++x) {
            // Dividing by 3 keeps the column within one byte, as 719 / 3 = 239. Neighbouring
            // columns then differ by at most 1, so blending them hardly changes the value.
            WritePixelBgra(host.a, x, y, 0xff400000u | uint32_t(x / 3));
            WritePixelBgra(host.b, x, y, 0xffc00000u | uint32_t(x / 3));
        }
    host.Run(EntryOf(RegisterCrossStretch), 1, 2, 2);
    // A squeezed to half width in columns 0..359, B from 360 on.
    for (int x : {0, 100, 359}) {
        const uint32_t p = ReadPixelBgra(host.destination, x, 10);
        EXPECT_EQ(p >> 16 & 255, 0x40u) << "column " << x << " is not A";
        // Squeezed to half width, column x shows A's column 2x, so column 100 should read about
        // 200 / 3 = 66.7. The tolerance of 2 takes up the truncated division and the blending.
        EXPECT_NEAR(double(p & 255), 2 * x / 3.0, 2)
            << "column " << x << " is not A's column " << 2 * x;
    }
    for (int x : {360, 500, 719}) {
        const uint32_t p = ReadPixelBgra(host.destination, x, 10);
        EXPECT_EQ(p >> 16 & 255, 0xc0u) << "column " << x << " is not B";
        // B is squeezed as well and starts anew at column 360: column 500 shows B's column 280, a
        // blue of about 93.
        EXPECT_NEAR(double(p & 255), 2 * (x - 360) / 3.0, 2) << "column " << x;
    }
}

TEST_F(Stretches, StretchGrowsFromTheEdgeOrCorner) {
    DrawTestHost host(40, 30);
    struct Case {
        uint8_t direction;
        int x, y;    // a pixel inside B's rectangle at t = 0.5
        int ax, ay;  // a pixel still showing A
    };
    // At t = 0.5 an edge direction covers half of the 40 by 30 frame and a corner direction a 20
    // by 15 quarter, so probes 5 pixels from the borders stay clear of the blended seam. Direction
    // 0 and the combined value 3 expect the same pixels as 128, the top left corner.
    const Case cases[] = {{1, 5, 5, 5, 25},   {2, 35, 5, 5, 5},    {4, 5, 25, 5, 5},
                          {8, 5, 5, 35, 5},   {16, 35, 5, 5, 5},   {32, 35, 25, 5, 5},
                          {64, 5, 25, 35, 5}, {128, 5, 5, 35, 25}, {0, 5, 5, 35, 25},
                          {3, 5, 5, 35, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.direction));
        host.Run(EntryOf(RegisterStretch), 1, 2, c.direction);
        EXPECT_EQ(TagAt(host.destination, c.x, c.y), 'B') << Describe(host.destination, c.x, c.y);
        EXPECT_EQ(TagAt(host.destination, c.ax, c.ay), 'A')
            << Describe(host.destination, c.ax, c.ay);
    }
}

TEST_F(Stretches, EndsAreExactlyAAndB) {
    const RegistrationFunction regs[] = {RegisterStretch, RegisterCrossStretch,
                                         RegisterStretchOver};
    for (const uint32_t format : {FourCC("bgra"), FourCC("Bgra"), FourCC("BGra")})
        for (const RegistrationFunction reg : regs)
            for (uint8_t direction : {0, 1, 2, 4, 8, 16, 32, 64, 128}) {
                SCOPED_TRACE(::testing::Message()
                             << int(direction) << " format " << std::hex << format);
                // A fresh host for each combination, so no pixels of an earlier render can pass
                // for this one's result.
                DrawTestHost host(64, 48, format);
                host.Run(EntryOf(reg), 0, 7, direction);
                if (reg != RegisterStretchOver) {  // Stretch Over draws B as a line at t = 0
                    EXPECT_EQ(CheckAllFrom(host.destination, 'A'), "");
                }
                // Part equal to total must give B pixel for pixel, with no trace of scaling, for
                // Stretch Over as well.
                host.Run(EntryOf(reg), 7, 7, direction);
                EXPECT_EQ(CheckAllFrom(host.destination, 'B'), "");
            }
}

TEST_F(Stretches, SweepLeaksNothing) {
    const RegistrationFunction regs[] = {RegisterStretch, RegisterCrossStretch,
                                         RegisterStretchOver};
    for (const uint32_t format : {FourCC("bgra"), FourCC("Argb"), FourCC("vUYa"), FourCC("v210")}) {
        // One host serves all renders of a format, so each starts on the frame the previous one
        // left. The odd size of 31 by 17 also gives the packed v210 format a width that is not a
        // whole number of its pixel groups.
        DrawTestHost host(31, 17, format);
        for (const RegistrationFunction reg : regs)
            for (uint8_t direction : {0, 1, 2, 4, 8, 16, 32, 64, 128})
                for (int32_t part = 0; part <= 9; ++part)
                    EXPECT_EQ(host.Run(EntryOf(reg), part, 9, direction), 0);
    }
}

}  // namespace
