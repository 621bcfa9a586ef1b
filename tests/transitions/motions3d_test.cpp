// Swing In, Swing Out, Spin, Doors, Cube Spin, Spin Away, Tumble Away, Curtain and Fold Up: what
// each hands to the host, and the frames at the ends.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "host/host_api.h"
#include "tests/support/recording_draw_procs.h"

void RegisterSwingIn(Ykt::PluginRegistry*, uint32_t);
void RegisterSwingOut(Ykt::PluginRegistry*, uint32_t);
void RegisterSpin(Ykt::PluginRegistry*, uint32_t);
void RegisterDoors(Ykt::PluginRegistry*, uint32_t);
void RegisterCubeSpin(Ykt::PluginRegistry*, uint32_t);
void RegisterSpinAway(Ykt::PluginRegistry*, uint32_t);
void RegisterTumbleAway(Ykt::PluginRegistry*, uint32_t);
void RegisterCurtain(Ykt::PluginRegistry*, uint32_t);
void RegisterFoldUp(Ykt::PluginRegistry*, uint32_t);

namespace {

std::array<int32_t, 4> Of(const Rect& r) {
    return {r.left, r.top, r.right, r.bottom};
}
using DCorners = std::array<std::array<double, 2>, 4>;
DCorners Of(const WarpQuad& q) {
    DCorners c;
    for (int i = 0; i < 4; ++i) c[size_t(i)] = {q.corner[i].x, q.corner[i].y};
    return c;
}

class Motions3d : public HostLeakCheckedTest {};

// Swing In and Swing Out at p = 0.5 on 720 x 480, left hinge, and the card at the end.
TEST_F(Motions3d, SwingCardsAtHalfway) {
    DrawTestHost host(720, 480);
    host.procs.forward = false;
    struct Case {
        RegistrationFunction reg;
        int32_t part;
        uint8_t direction;
        Corners quad;
    };
    const Case cases[] = {
        {RegisterSwingIn, 50, 8, {{{0, 0}, {360, 89}, {360, 391}, {0, 480}}}},
        {RegisterSwingIn, 100, 8, {{{0, 0}, {720, 0}, {720, 480}, {0, 480}}}},
        {RegisterSwingIn, 50, 0, {{{0, 0}, {360, 89}, {360, 391}, {0, 480}}}},
        {RegisterSwingOut, 50, 8, {{{0, 0}, {360, -161}, {360, 641}, {0, 480}}}},
        {RegisterSwingOut, 100, 8, {{{0, 0}, {720, 0}, {720, 480}, {0, 480}}}},
        // Top hinge: Ext = W, q = 180, k = 45, e = (135 * 239) / 240 = 134.
        {RegisterSwingIn, 50, 1, {{{0, 0}, {720, 0}, {586, 240}, {134, 240}}}},
        {RegisterSwingIn, 50, 2, {{{360, 89}, {720, 0}, {720, 480}, {360, 391}}}},
        {RegisterSwingIn, 50, 4, {{{134, 240}, {586, 240}, {720, 480}, {0, 480}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "part " << c.part << " direction " << int(c.direction));
        host.Run(EntryOf(c.reg), c.part, 100, c.direction);
        ASSERT_EQ(host.procs.calls.size(), 1u);
        const DrawCall& call = host.procs.calls[0];
        EXPECT_EQ(call.kind, DrawCall::kRectToQuad);
        EXPECT_EQ(call.image, host.b);
        EXPECT_EQ(Of(call.sourceRect), (std::array<int32_t, 4>{0, 0, 720, 480}));
        EXPECT_EQ(Of(call.quad), c.quad);
    }
    // A count of 1 sets the free edge from the hinge's own column.
    DrawTestHost small(100, 60);
    small.procs.forward = false;
    small.Run(EntryOf(RegisterSwingIn), 1, 100, 8);
    ASSERT_EQ(small.procs.calls.size(), 1u);
    EXPECT_EQ(Of(small.procs.calls[0].quad), (Corners{{{0, 0}, {1, 0}, {1, 60}, {0, 60}}}));
    // A count of 0 draws A alone, without calling the host.
    small.Run(EntryOf(RegisterSwingOut), 0, 100, 8);
    EXPECT_TRUE(small.procs.calls.empty());
}

TEST_F(Motions3d, DoorsTrapezoids) {
    DrawTestHost host(720, 480);
    host.procs.forward = false;
    host.Run(EntryOf(RegisterDoors), 1, 2, 5);
    ASSERT_EQ(host.procs.calls.size(), 2u);
    const DrawCall& top = host.procs.calls[0];
    EXPECT_EQ(top.kind, DrawCall::kWarpAffine);
    EXPECT_EQ(Of(top.warpSource), (DCorners{{{0, 0}, {720, 0}, {720, 240}, {0, 240}}}));
    EXPECT_EQ(Of(top.warpDest), (DCorners{{{0, 0}, {720, 0}, {585, 120}, {135, 120}}}));
    EXPECT_EQ(top.sourceWidth, 720);
    EXPECT_EQ(top.sourceHeight, 480);
    EXPECT_EQ((std::array<int32_t, 8>{top.constants[0], top.constants[1], top.constants[2],
                                      top.constants[3], top.constants[4], top.constants[5],
                                      top.constants[6], top.constants[7]}),
              (std::array<int32_t, 8>{4, 255, 0, 1, 4, 0, 1, 1}));
    EXPECT_EQ(top.lastConstant, 0.5f);
    EXPECT_EQ(Of(host.procs.calls[1].warpDest),
              (DCorners{{{135, 360}, {585, 360}, {720, 480}, {0, 480}}}));
    // 1 and 4 alone draw the horizontal doors: s = 0.75 * 120 = 90, a = 180, b = 540.
    for (uint8_t direction : {1, 4, 0}) {
        host.Run(EntryOf(RegisterDoors), 1, 2, direction);
        ASSERT_EQ(host.procs.calls.size(), 2u);
        EXPECT_EQ(Of(host.procs.calls[0].warpDest),
                  (DCorners{{{0, 0}, {180, 90}, {180, 390}, {0, 480}}}));
        EXPECT_EQ(Of(host.procs.calls[1].warpSource),
                  (DCorners{{{360, 0}, {720, 0}, {720, 480}, {360, 480}}}));
        EXPECT_EQ(Of(host.procs.calls[1].warpDest),
                  (DCorners{{{540, 90}, {720, 0}, {720, 480}, {540, 390}}}));
    }
    host.Run(EntryOf(RegisterDoors), 0, 2, 5);
    EXPECT_TRUE(host.procs.calls.empty());
}

TEST_F(Motions3d, SpinAwayQuad) {
    DrawTestHost host(720, 480);
    host.procs.forward = false;
    host.Run(EntryOf(RegisterSpinAway), 1, 2, 8);
    ASSERT_EQ(host.procs.calls.size(), 1u);
    EXPECT_EQ(Of(host.procs.calls[0].warpSource),
              (DCorners{{{0, 0}, {720, 0}, {720, 480}, {0, 480}}}));
    EXPECT_EQ(Of(host.procs.calls[0].warpDest),
              (DCorners{{{180, 45}, {540, -45}, {540, 525}, {180, 435}}}));
    host.Run(EntryOf(RegisterSpinAway), 1, 2, 2);
    EXPECT_EQ(Of(host.procs.calls[0].warpDest),
              (DCorners{{{180, -45}, {540, 45}, {540, 435}, {180, 525}}}));
    // About the horizontal line: cy = 240, a = 120, b = 360, s = 0.75 * 90.
    host.Run(EntryOf(RegisterSpinAway), 1, 2, 1);
    EXPECT_EQ(Of(host.procs.calls[0].warpDest),
              (DCorners{{{67.5, 120}, {652.5, 120}, {787.5, 360}, {-67.5, 360}}}));
    host.Run(EntryOf(RegisterSpinAway), 1, 2, 4);
    EXPECT_EQ(Of(host.procs.calls[0].warpDest),
              (DCorners{{{-67.5, 120}, {787.5, 120}, {652.5, 360}, {67.5, 360}}}));
    host.Run(EntryOf(RegisterSpinAway), 0, 2, 8);
    EXPECT_TRUE(host.procs.calls.empty());
}

TEST_F(Motions3d, CubeSpinFacesAtTheEnds) {
    DrawTestHost host(720, 480);
    host.procs.forward = false;
    for (uint8_t direction : {8, 1, 2, 4, 0}) {
        host.Run(EntryOf(RegisterCubeSpin), 0, 10, direction);
        ASSERT_EQ(host.procs.calls.size(), 1u) << "face B is skipped at part 0";
        const DrawCall& a = host.procs.calls[0];
        EXPECT_EQ(a.image, host.a);
        EXPECT_EQ(Of(a.sourceRect), (std::array<int32_t, 4>{719, 0, 1, 480}));
        EXPECT_EQ(Of(a.quad), (Corners{{{718, 0}, {1, 0}, {1, 480}, {718, 480}}}));
        host.Run(EntryOf(RegisterCubeSpin), 10, 10, direction);
        ASSERT_EQ(host.procs.calls.size(), 1u) << "face A is skipped at the end";
        const DrawCall& b = host.procs.calls[0];
        EXPECT_EQ(b.image, host.b);
        EXPECT_EQ(Of(b.sourceRect), (std::array<int32_t, 4>{0, 0, 720, 480}));
        EXPECT_EQ(Of(b.quad), (Corners{{{0, 0}, {721, 0}, {721, 480}, {0, 480}}}));
    }
    // Vertical spin at the ends.
    host.Run(EntryOf(RegisterCubeSpin), 0, 10, 5);
    ASSERT_EQ(host.procs.calls.size(), 1u);
    EXPECT_EQ(Of(host.procs.calls[0].sourceRect), (std::array<int32_t, 4>{0, 479, 720, 1}));
    EXPECT_EQ(Of(host.procs.calls[0].quad), (Corners{{{0, 479}, {720, 479}, {720, 1}, {0, 1}}}));
    host.Run(EntryOf(RegisterCubeSpin), 10, 10, 5);
    ASSERT_EQ(host.procs.calls.size(), 1u);
    EXPECT_EQ(Of(host.procs.calls[0].sourceRect), (std::array<int32_t, 4>{0, 0, 720, 480}));
    EXPECT_EQ(Of(host.procs.calls[0].quad), (Corners{{{0, 0}, {720, 0}, {720, 480}, {0, 480}}}));
    // Halfway: both faces, B first, sharing the near edge at wP + 1.
    host.Run(EntryOf(RegisterCubeSpin), 5, 10, 8);
    ASSERT_EQ(host.procs.calls.size(), 2u);
    EXPECT_EQ(host.procs.calls[0].image, host.b);
    EXPECT_EQ(host.procs.calls[1].image, host.a);
    EXPECT_EQ(host.procs.calls[0].quad.corner[1].x, 361);
    EXPECT_EQ(host.procs.calls[1].quad.corner[1].x, 361);
    EXPECT_LT(host.procs.calls[0].quad.corner[1].y, 0) << "the near edge is longer than the frame";
}

// Tumble Away's phases, read back from the card it hands over.
TEST_F(Motions3d, TumbleAwayPhases) {
    DrawTestHost host(400, 200);
    host.procs.forward = false;
    host.record.endX = 200;
    host.record.endY = 100;
    const auto card = [&](int32_t part, int32_t total, uint8_t direction) {
        host.Run(EntryOf(RegisterTumbleAway), part, total, direction);
        EXPECT_EQ(host.procs.calls.size(), 1u);
        return host.procs.calls.empty() ? Corners{} : Of(host.procs.calls[0].fixedQuad);
    };
    // total 100, part 25: t = 75, phase 4 with rem 0: edge-on (u = Ext), top and bottom meet.
    Corners c = card(25, 100, 1);
    EXPECT_EQ(c[0][1], c[3][1]);
    EXPECT_EQ(c[1][1], c[2][1]);
    // part 1: t = 99, phase 4, rem 24: F = 0.96, G = 0.04.
    // r = 0.99: x0 = 2, x1 = 398, y0 = 1, y1 = 199; hh = 198 * 32768, hw = 396 * 32768.
    c = card(1, 100, 1);
    const int32_t hh = 198 * 32768, hw = 396 * 32768;
    const int32_t u = hh - int32_t(hh * 0.96), w = -int32_t((hw >> 1) * 0.04);
    EXPECT_EQ(c, (Corners{{{(2 << 16) - w, (1 << 16) + u},
                           {(398 << 16) + w, (1 << 16) + u},
                           {(398 << 16) - w, (199 << 16) - u},
                           {(2 << 16) + w, (199 << 16) - u}}}));
    // part 26: phase 3, rem 24: u = 2 Ext - Ext F passes the centre line (the card shows its back).
    c = card(26, 100, 1);
    EXPECT_GT(c[0][1], c[3][1]);
    // Direction 8 tumbles about the vertical axis, sigma = -1.
    c = card(1, 100, 8);
    const int32_t u8 = hw - int32_t(hw * 0.96), w8 = -int32_t((hh >> 1) * 0.04);
    EXPECT_EQ(c, (Corners{{{(2 << 16) + u8, (1 << 16) - w8},
                           {(398 << 16) - u8, (1 << 16) + w8},
                           {(398 << 16) - u8, (199 << 16) - w8},
                           {(2 << 16) + u8, (199 << 16) + w8}}}));
    // No tumbling: total < 4, a corner direction, or phase 5 (total 101, part 1).
    const Corners plain3 = card(1, 3, 1);
    EXPECT_EQ(plain3[0][1], plain3[1][1]);
    EXPECT_EQ(plain3[0][0], plain3[3][0]);
    const Corners corner = card(1, 100, 16);
    EXPECT_EQ(corner, (Corners{{{2 << 16, 1 << 16},
                                {398 << 16, 1 << 16},
                                {398 << 16, 199 << 16},
                                {2 << 16, 199 << 16}}}));
    const Corners phase5 = card(1, 101, 1);
    EXPECT_EQ(phase5[0][1], phase5[1][1]);
    EXPECT_EQ(phase5[0][0], phase5[3][0]);
    // The ends are plain copies.
    host.Run(EntryOf(RegisterTumbleAway), 0, 100, 1);
    EXPECT_TRUE(host.procs.calls.empty());
    host.Run(EntryOf(RegisterTumbleAway), 100, 100, 1);
    EXPECT_TRUE(host.procs.calls.empty());
}

TEST_F(Motions3d, CurtainQuarters) {
    DrawTestHost host(720, 480);
    host.procs.forward = false;
    host.Run(EntryOf(RegisterCurtain), 1, 1);
    ASSERT_EQ(host.procs.calls.size(), 4u);
    EXPECT_EQ(Of(host.procs.calls[0].sourceRect), (std::array<int32_t, 4>{0, 0, 360, 240}));
    EXPECT_EQ(Of(host.procs.calls[0].quad), (Corners{{{0, 0}, {360, 0}, {0, 0}, {0, 240}}}));
    EXPECT_EQ(Of(host.procs.calls[2].quad),
              (Corners{{{720, 0}, {720, 240}, {720, 480}, {720, 240}}}));
    host.Run(EntryOf(RegisterCurtain), 0, 1);
    ASSERT_EQ(host.procs.calls.size(), 4u);
    EXPECT_EQ(Of(host.procs.calls[3].quad),
              (Corners{{{0, 240}, {360, 240}, {360, 480}, {0, 480}}}));
}

// Fold Up's stages along its path of length S = 1980 on 720 x 480.
TEST_F(Motions3d, FoldUpStages) {
    DrawTestHost host(720, 480);
    host.procs.forward = false;
    struct Case {
        int32_t part, total;
        std::vector<Corners> quads;
    };
    const Case cases[] = {
        // d = 495: stage 1, s = 495, e = (720 - 495) / 5 = 45.
        {1, 4, {{{{360, 0}, {225, -45}, {225, 525}, {360, 480}}}}},
        // d = 720 = W stays in stage 1: free edge at x = 0, e = 0.
        {720, 1980, {{{{360, 0}, {0, 0}, {0, 480}, {360, 480}}}}},
        // d = 840: stage 2, s = 120, e = 30.
        {840,
         1980,
         {{{{360, 0}, {0, 0}, {0, 240}, {360, 240}}},
          {{{360, 240}, {0, 240}, {-30, 360}, {390, 360}}}}},
        // d = 1300: stage 3, s = 100 < 180, e = 33.
        {1300,
         1980,
         {{{{360, 240}, {180, 240}, {180, 0}, {360, 0}}},
          {{{180, 240}, {100, 273}, {100, -33}, {180, 0}}}}},
        // d = 1600: stage 4, s = 40, e = 13.
        {1600,
         1980,
         {{{{180, 240}, {360, 240}, {360, 120}, {180, 120}}},
          {{{180, 120}, {360, 120}, {373, 40}, {167, 40}}}}},
        // d = 1900: stage 5, s = 100, e = 20.
        {1900, 1980, {{{{280, 140}, {360, 120}, {360, 240}, {280, 220}}}}},
        // the end: s = W / 4, the packet is the line x = W / 2.
        {1, 1, {{{{360, 156}, {360, 120}, {360, 240}, {360, 204}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "part " << c.part << " / " << c.total);
        host.Run(EntryOf(RegisterFoldUp), c.part, c.total);
        ASSERT_EQ(host.procs.calls.size(), c.quads.size());
        for (size_t i = 0; i < c.quads.size(); ++i)
            EXPECT_EQ(Of(host.procs.calls[i].quad), c.quads[i]);
    }
}

// The ends of every transition of this family, drawn by the host in 8-bit, 16-bit and float
// frames: A exactly at part 0, B exactly at the end.
TEST_F(Motions3d, EndsAreExactlyAAndB) {
    const RegistrationFunction regs[] = {RegisterSwingIn,    RegisterSwingOut, RegisterSpin,
                                         RegisterDoors,      RegisterCubeSpin, RegisterSpinAway,
                                         RegisterTumbleAway, RegisterCurtain,  RegisterFoldUp};
    const char* names[] = {"Swing In",  "Swing Out",   "Spin",    "Doors",  "Cube Spin",
                           "Spin Away", "Tumble Away", "Curtain", "Fold Up"};
    for (const uint32_t format : {FourCC("bgra"), FourCC("Bgra"), FourCC("VUya")}) {
        DrawTestHost host(64, 48, format);
        for (size_t i = 0; i < std::size(regs); ++i)
            for (uint8_t direction : {1, 2, 4, 8, 5}) {
                SCOPED_TRACE(::testing::Message() << names[i] << " direction " << int(direction)
                                                  << " format " << std::hex << format);
                host.Run(EntryOf(regs[i]), 0, 10, direction);
                // Cube Spin's faces stretch A and B by a column and leave the last columns as the
                // frame held them (its geometry), so its ends are not the plain images.
                if (regs[i] != RegisterCubeSpin) {
                    EXPECT_EQ(CheckAllFrom(host.destination, 'A'), "");
                }
                host.Run(EntryOf(regs[i]), 10, 10, direction);
                if (regs[i] != RegisterCubeSpin) {
                    EXPECT_EQ(CheckAllFrom(host.destination, 'B'), "");
                }
            }
    }
}

// Every transition of the family across progress, directions and end points, in every channel
// type: nothing leaks and nothing is touched outside the frames (the sanitizers watch).
TEST_F(Motions3d, SweepLeaksNothing) {
    const RegistrationFunction regs[] = {RegisterSwingIn,    RegisterSwingOut, RegisterSpin,
                                         RegisterDoors,      RegisterCubeSpin, RegisterSpinAway,
                                         RegisterTumbleAway, RegisterCurtain,  RegisterFoldUp};
    for (const uint32_t format :
         {FourCC("bgra"), FourCC("Bgra"), FourCC("VUya"), FourCC("yuy2"), FourCC("v211")}) {
        DrawTestHost host(37, 23, format);
        for (const RegistrationFunction reg : regs)
            for (uint8_t direction : {0, 1, 2, 4, 5, 8, 16, 32, 64, 128})
                for (int32_t part = 0; part <= 13; part += 1) {
                    host.record.endX = (part * 37) % 50 - 5;
                    host.record.endY = (part * 11) % 40 - 8;
                    EXPECT_EQ(host.Run(EntryOf(reg), part, 13, direction), 0);
                }
    }
}

}  // namespace
