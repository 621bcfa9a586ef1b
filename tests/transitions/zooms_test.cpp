// Zoom and Cross Zoom.
#include <gtest/gtest.h>

#include <array>

#include "host/host_api.h"
#include "tests/support/recording_draw_procs.h"

void RegisterZoom(Ykt::PluginRegistry*, uint32_t);
void RegisterCrossZoom(Ykt::PluginRegistry*, uint32_t);

namespace {

Corners Box(int32_t l, int32_t t, int32_t r, int32_t b) {
    return {{{l << 16, t << 16}, {r << 16, t << 16}, {r << 16, b << 16}, {l << 16, b << 16}}};
}

class Zooms : public HostLeakCheckedTest {};

// Cross Zoom: which image, and the source quad between the frame and the focus box.
TEST_F(Zooms, CrossZoomPhases) {
    DrawTestHost host(100, 80);
    host.procs.forward = false;
    host.record.startX = 30, host.record.startY = 20;
    host.record.endX = 60, host.record.endY = 50;
    const Corners frame = Box(0, 0, 100, 80);
    const Corners endBox = Box(59, 49, 61, 51);
    const auto run = [&](int32_t part, int32_t total) {
        host.Run(EntryOf(RegisterCrossZoom), part, total);
        EXPECT_EQ(host.procs.calls.size(), 1u);
        EXPECT_EQ(Of(host.procs.calls[0].fixedQuad), frame) << "the whole frame is filled";
        return std::pair{host.procs.calls[0].image, Of(host.procs.calls[0].sourceFixed)};
    };
    // total 1: half = 1; part 0 is A unmagnified, part 1 B unmagnified.
    EXPECT_EQ(run(0, 1), std::pair(host.a, frame));
    EXPECT_EQ(run(1, 1), std::pair(host.b, frame));
    // total 4: A at t = 0, 1; B at t = 2 (the focus box), 1, 0.
    EXPECT_EQ(run(0, 4), std::pair(host.a, frame));
    const Corners halfwayA = run(1, 4).second;
    EXPECT_EQ(halfwayA[0], (std::array<int32_t, 2>{(29 << 16) / 2, (19 << 16) / 2}));
    EXPECT_EQ(run(2, 4), std::pair(host.b, endBox));
    EXPECT_EQ(run(3, 4).first, host.b);
    EXPECT_EQ(run(4, 4), std::pair(host.b, frame));
    // total 5: half = 2; part 2 draws B with t = 3: the quad beyond the box, inside out.
    EXPECT_EQ(run(1, 5).first, host.a);
    const auto [image, o] = run(2, 5);
    EXPECT_EQ(image, host.b);
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 2; ++k)
            EXPECT_EQ(o[size_t(i)][size_t(k)],
                      frame[size_t(i)][size_t(k)] + int32_t(int64_t(endBox[size_t(i)][size_t(k)] -
                                                                    frame[size_t(i)][size_t(k)]) *
                                                            3 / 2));
    EXPECT_GT(o[0][0], o[1][0]) << "turned inside out";
    EXPECT_EQ(run(3, 5), std::pair(host.b, endBox));
    EXPECT_EQ(run(5, 5), std::pair(host.b, frame));
    // Focus boxes are pushed into the frame: tested against 0 on the left and top, against the
    // bounds on the right and bottom. At t = half the source quad is the box itself.
    host.record.endX = 100, host.record.endY = 80;
    EXPECT_EQ(run(2, 4), std::pair(host.b, Box(98, 78, 100, 80)));
    host.record.endX = 0, host.record.endY = 0;
    EXPECT_EQ(run(2, 4), std::pair(host.b, Box(0, 0, 2, 2)));
    host.record.startX = 0, host.record.startY = 0;
    const Corners towardCorner = run(2, 6).second;  // half = 3: A with t = 2
    EXPECT_EQ(towardCorner[0], (std::array<int32_t, 2>{0, 0}));
    EXPECT_EQ(towardCorner[2],
              (std::array<int32_t, 2>{(100 << 16) + int32_t(int64_t((2 - 100) << 16) * 2 / 3),
                                      (80 << 16) + int32_t(int64_t((2 - 80) << 16) * 2 / 3)}));
}

TEST_F(Zooms, ZoomGrowsFromTheStartPoint) {
    DrawTestHost host(80, 60);
    host.record.startX = 20, host.record.startY = 15;
    host.record.centerX = 40, host.record.centerY = 30;
    host.record.endX = 40, host.record.endY = 30;
    host.Run(EntryOf(RegisterZoom), 0, 10);
    EXPECT_EQ(CheckAllFrom(host.destination, 'A'), "");
    host.Run(EntryOf(RegisterZoom), 10, 10);
    EXPECT_EQ(CheckAllFrom(host.destination, 'B'), "");
    // Halfway: Z = (10, 7, 50, 37) (7.5 truncated); B's whole frame scaled into it, A outside.
    host.Run(EntryOf(RegisterZoom), 5, 10);
    EXPECT_EQ(TagAt(host.destination, 9, 20), 'A') << Describe(host.destination, 9, 20);
    EXPECT_EQ(TagAt(host.destination, 10, 20), 'B') << Describe(host.destination, 10, 20);
    EXPECT_EQ(TagAt(host.destination, 49, 36), 'B') << Describe(host.destination, 49, 36);
    EXPECT_EQ(TagAt(host.destination, 50, 36), 'A') << Describe(host.destination, 50, 36);
    EXPECT_EQ(TagAt(host.destination, 20, 6), 'A') << Describe(host.destination, 20, 6);
    // End point away from the centre: B covers the moved frame, A shows in the strip left over.
    host.record.endX = 50;
    host.Run(EntryOf(RegisterZoom), 10, 10);
    EXPECT_EQ(TagAt(host.destination, 9, 20), 'A') << Describe(host.destination, 9, 20);
    EXPECT_EQ(TagAt(host.destination, 10, 20), 'B') << Describe(host.destination, 10, 20);
}

TEST_F(Zooms, CrossZoomEndsAreExactlyAAndB) {
    for (const uint32_t format : {FourCC("bgra"), FourCC("Vuya"), FourCC("vUYa")})
        for (int32_t total : {1, 4, 5, 30}) {
            SCOPED_TRACE(::testing::Message() << total << " format " << std::hex << format);
            DrawTestHost host(64, 48, format);
            host.record.startX = 10, host.record.startY = 40;
            host.record.endX = 60, host.record.endY = 3;
            host.Run(EntryOf(RegisterCrossZoom), 0, total);
            EXPECT_EQ(CheckAllFrom(host.destination, 'A'), "");
            host.Run(EntryOf(RegisterCrossZoom), total, total);
            EXPECT_EQ(CheckAllFrom(host.destination, 'B'), "");
        }
}

TEST_F(Zooms, SweepLeaksNothing) {
    for (const uint32_t format : {FourCC("bgra"), FourCC("Vuya"), FourCC("BGra"), FourCC("uyvy")}) {
        DrawTestHost host(33, 21, format);
        const int32_t points[][2] = {{0, 0}, {33, 21}, {-50, 10}, {16, 100000}, {40000, -40000}};
        for (const auto& s : points)
            for (const auto& e : points)
                for (int32_t part = 0; part <= 7; ++part) {
                    host.record.startX = s[0], host.record.startY = s[1];
                    host.record.endX = e[0], host.record.endY = e[1];
                    host.record.centerX = 16, host.record.centerY = 10;
                    EXPECT_EQ(host.Run(EntryOf(RegisterZoom), part, 7), 0);
                    EXPECT_EQ(host.Run(EntryOf(RegisterCrossZoom), part, 7), 0);
                }
    }
}

}  // namespace
