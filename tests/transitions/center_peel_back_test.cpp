// Center Peel and Peel Back: the diamond and the quarter triangles of B, the flaps' lines (bow,
// grey, order), the phases, the ends, and nothing left behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/host_api.h"
#include "host/warp.h"
#include "tests/support/patterns.h"
#include "tests/support/pixel_frames.h"
#include "tests/support/registry_place.h"
#include "tests/support/test_host.h"
#include "transitions/peels/peel_curl.h"

void RegisterCenterPeel(Ykt::PluginRegistry*, uint32_t);
void RegisterPeelBack(Ykt::PluginRegistry*, uint32_t);

namespace {

const TransitionEntry kCenterPeel = pixel_frames::EntryOf(RegisterCenterPeel);
const TransitionEntry kPeelBack = pixel_frames::EntryOf(RegisterPeelBack);

struct Lines {
    std::vector<LineCall> calls;
    Lines() {
        SetLineObserver(
            [](const LineCall& c, void* self) { static_cast<Lines*>(self)->calls.push_back(c); },
            this);
    }
    ~Lines() { SetLineObserver(nullptr, nullptr); }
};

std::string At(int32_t x, int32_t y) {
    char text[40];
    std::snprintf(text, sizeof text, "(%d, %d)", int(x), int(y));
    return text;
}

// "" when every pixel of the W x H frame for which `where` answers 'A' or 'B' is that image's
// pixel at the same place ('-' skips the pixel), else the first that is not.
template <class Where>
std::string CheckRegions(TavlHand dest, int32_t W, int32_t H, Where where) {
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
            const char tag = where(x, y);
            if (tag == '-') continue;
            const PixelOrigin got = WhereFrom(dest, x, y);
            if (!(got == Origin(tag, x, y)))
                return "pixel " + At(x, y) + " came from " + got.Describe() + ", expected " +
                       Origin(tag, x, y).Describe();
        }
    return "";
}

void Render(TestRecord& t, TransitionEntry entry, int32_t part, int32_t total, uint16_t flags = 0) {
    t.rec.part = part;
    t.rec.total = total;
    t.rec.sizeFlags = flags;
    LeakGuard guard;
    ASSERT_EQ(t.Run(entry), 0);
    guard.ExpectNoLeaks();
}

// ---- the flap lines both share ----

// The bow never reaches e / 6: for e = 1200 the largest f is 199, with G+ = 200 and G- = 199 at
// i = 600; grey levels for e = 10 are Page Peel's.
TEST(PeelFlap, BowLimitAndGreyLevels) {
    int32_t largest = 0;
    for (int32_t i = 0; i < 1200; ++i) largest = std::max(largest, CurlLineAt(i, 1200, 6).f);
    EXPECT_EQ(largest, 199);
    const CurlLine middle = CurlLineAt(600, 1200, 6);
    EXPECT_EQ(middle.f, 199);
    EXPECT_EQ(middle.Gp, 200);
    EXPECT_EQ(middle.Gm, 199);
    EXPECT_EQ(middle.k, 298);
    const uint8_t grey[] = {100, 128, 156, 184, 212, 252, 250, 247, 245, 242};
    for (int32_t i = 0; i < 10; ++i)
        EXPECT_EQ(CurlLineAt(i, 10, 6).colour, 0xFF000000u | grey[i] * 0x010101u) << i;
}

// ---- Center Peel ----

// 720 x 480, p = 0.25: n = 150, the diamond (210, 240), (360, 90), (510, 240), (360, 390); the
// upper-left flap's first segment runs along the diamond's edge from (210, 240) to (360, 90).
TEST(CenterPeel, DiamondAtAQuarter) {
    TestRecord t(720, 480);
    Lines lines;
    Render(t, kCenterPeel, 1, 4);
    ASSERT_EQ(lines.calls.size(), 16u * 150);
    const LineCall& first = lines.calls[0];
    EXPECT_EQ(At(first.x1, first.y1) + At(first.x2, first.y2), "(210, 240)(360, 90)");
    EXPECT_EQ(first.colour, 0xFF646464u);
    EXPECT_EQ(lines.calls[3].colour, 0u);  // the shadow edge
    EXPECT_EQ(lines.calls[3].mode, 1);
    // Then the upper-right, lower-right and lower-left quarters, each along its own edge.
    EXPECT_EQ(At(lines.calls[4].x1, lines.calls[4].y1) + At(lines.calls[4].x2, lines.calls[4].y2),
              "(510, 240)(360, 90)");
    EXPECT_EQ(At(lines.calls[8].x1, lines.calls[8].y1) + At(lines.calls[8].x2, lines.calls[8].y2),
              "(510, 240)(360, 390)");
    EXPECT_EQ(
        At(lines.calls[12].x1, lines.calls[12].y1) + At(lines.calls[12].x2, lines.calls[12].y2),
        "(210, 240)(360, 390)");
    // B strictly inside the diamond, A beyond the flaps (which reach about 2n + n / 6 out).
    EXPECT_EQ(CheckRegions(t.dest, 720, 480,
                           [](int32_t x, int32_t y) {
                               const int32_t d =
                                   std::abs(2 * x + 1 - 720) + std::abs(2 * y + 1 - 480);
                               return d < 2 * 146 ? 'B' : d > 2 * 330 ? 'A' : '-';
                           }),
              "");
    // The flap beyond each edge is grey.
    for (const int32_t x : {270, 450}) {
        const uint32_t flap = ReadPixelBgra(t.dest, x, 120);
        EXPECT_EQ(flap & 255, flap >> 8 & 255) << x;
        EXPECT_EQ(flap >> 8 & 255, flap >> 16 & 255) << x;
    }
}

// e = 1200 on a 1440 x 960 frame at the end: line 600's segments carry the bow limit f = 199,
// segment 3 of the upper-left quarter G+ = 200 and G- = 199.
TEST(CenterPeel, BowLimitForE1200) {
    TestRecord t(1440, 960);
    Lines lines;
    Render(t, kCenterPeel, 1, 1);
    ASSERT_EQ(lines.calls.size(), 16u * 1200);
    const LineCall* line600 = &lines.calls[16 * 600];
    // Upper-left, centre (720, 480): segment 1 (e - f, i) to (i, e + f) in quarter coordinates.
    EXPECT_EQ(At(line600[0].x1, line600[0].y1), At(720 - (1200 - 199), 480 - 600));
    EXPECT_EQ(At(line600[0].x2, line600[0].y2), At(720 - 600, 480 - (1200 + 199)));
    EXPECT_EQ(At(line600[2].x1, line600[2].y1), At(720 - (1200 - 200), 480 - 600));
    EXPECT_EQ(At(line600[2].x2, line600[2].y2), At(720 - 600, 480 - (1200 + 199)));
    // The shadow edge along the row Y' = i, k = 298 long.
    EXPECT_EQ(At(line600[3].x1, line600[3].y1), At(720 - (1200 - 199 + 1), 480 - 600));
    EXPECT_EQ(line600[3].x1 - line600[3].x2, 298);
}

// At the start the frame is A; at the end B, but for the flaps' first lines touching the corners.
TEST(CenterPeel, Ends) {
    for (const uint16_t flags : {0, 0x0400, 0x0800}) {
        SCOPED_TRACE(flags);
        TestRecord t(64, 40, FourCC("bgra"), 6, -4);
        Render(t, kCenterPeel, 0, 10, flags);
        EXPECT_EQ(CheckRegions(t.dest, 64, 40, [](int32_t, int32_t) { return 'A'; }), "");
        Render(t, kCenterPeel, 10, 10, flags);
        EXPECT_EQ(CheckRegions(t.dest, 64, 40,
                               [](int32_t x, int32_t y) {
                                   const bool corner = (x < 3 || x > 60) && (y < 3 || y > 36);
                                   return corner ? '-' : 'B';
                               }),
                  "");
    }
}

// With stepA = 2 the diamond is halved across: W' = 1440, n = 240 reaches the top and bottom
// edges but only 120 pixels to each side on the frame.
TEST(CenterPeel, SizeFlagHalvesTheDiamondAcross) {
    TestRecord t(720, 480);
    Render(t, kCenterPeel, 1, 4, 0x0400);
    EXPECT_EQ(CheckRegions(t.dest, 720, 480,
                           [](int32_t x, int32_t y) {
                               const int32_t d =
                                   2 * std::abs(2 * x + 1 - 720) + std::abs(2 * y + 1 - 480);
                               return d < 2 * 230 ? 'B' : d > 2 * 520 ? 'A' : '-';
                           }),
              "");
}

// ---- Peel Back ----

// 720 x 480 (Q = 600): p = 0.25 is phase 0 with m = 599, the upper-left triangle reaching to
// within a pixel of the corner; p = 0.5 is phase 1 with the upper-left quarter copied from B and
// the upper-right triangle; then the lower right; at the end the lower-left triangle with B over
// the rest.
TEST(PeelBack, Phases) {
    struct Case {
        int32_t part, total;
        size_t lines;
        char upperLeft, upperRight, lowerRight,
            lowerLeft;  // 'T': the triangle, within 4 of the corner
    };
    const Case cases[] = {
        {0, 4, 0, 'A', 'A', 'A', 'A'},       {1, 4, 4 * 599, 'T', 'A', 'A', 'A'},
        {2, 4, 4 * 599, 'B', 'T', 'A', 'A'}, {3, 4, 4 * 599, 'B', 'B', 'T', 'A'},
        {4, 4, 4 * 599, 'B', 'B', 'B', 'T'},
    };
    TestRecord t(720, 480);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.part << "/" << c.total);
        Lines lines;
        Render(t, kPeelBack, c.part, c.total);
        EXPECT_EQ(lines.calls.size(), c.lines);
        EXPECT_EQ(CheckRegions(t.dest, 720, 480,
                               [&](int32_t x, int32_t y) {
                                   const bool left = x < 360, upper = y < 240;
                                   const char q = upper ? (left ? c.upperLeft : c.upperRight)
                                                        : (left ? c.lowerLeft : c.lowerRight);
                                   if (q != 'T') return q;
                                   // Distance from the quarter's frame corner, along both axes.
                                   const int32_t dx = left ? x : 719 - x, dy = upper ? y : 479 - y;
                                   return dx + dy < 4 ? '-' : 'B';
                               }),
                  "");
    }
}

// Each flap line goes along the row Y' = i outward; in the last quarter segment 3 comes first.
// At i = 1 (e = 599) G+ = 1 and f = 0 tell segments 3 and 1 apart.
TEST(PeelBack, FlapOrderAndQuarter) {
    TestRecord t(720, 480);
    Lines lines;
    Render(t, kPeelBack, 1, 4);  // phase 0, upper left: 1, 2, 3, 4
    ASSERT_EQ(lines.calls.size(), 4u * 599);
    EXPECT_EQ(At(lines.calls[4].x1, lines.calls[4].y1), At(360 - 599, 240 - 1));
    EXPECT_EQ(At(lines.calls[6].x1, lines.calls[6].y1), At(360 - 598, 240 - 1));
    lines.calls.clear();
    Render(t, kPeelBack, 4, 4);  // phase 3, lower left: 3, 1, 2, 4
    ASSERT_EQ(lines.calls.size(), 4u * 599);
    EXPECT_EQ(At(lines.calls[4].x1, lines.calls[4].y1), At(360 - 598, 240 + 1));
    EXPECT_EQ(At(lines.calls[5].x1, lines.calls[5].y1), At(360 - 599, 240 + 1));
    EXPECT_EQ(lines.calls[7].mode, 1);
}

// W' + H' odd: the count passes the fourth quarter at the end, and the frame is all B.
TEST(PeelBack, OddExtentsEndOnB) {
    TestRecord t(65, 40, FourCC("bgra"), 3, 11);
    Render(t, kPeelBack, 0, 7);
    EXPECT_EQ(CheckRegions(t.dest, 65, 40, [](int32_t, int32_t) { return 'A'; }), "");
    Render(t, kPeelBack, 7, 7);
    EXPECT_EQ(CheckRegions(t.dest, 65, 40, [](int32_t, int32_t) { return 'B'; }), "");
}

// Any progress, size flags and format; the host's point block refused at any allocation; frames
// of one pixel. Nothing leaks and nothing faults.
TEST(CenterPeelAndPeelBack, SweepLeaksNothing) {
    for (const TransitionEntry entry : {kCenterPeel, kPeelBack}) {
        for (const uint32_t format :
             {FourCC("bgra"), FourCC("Bgra"), FourCC("vUYa"), FourCC("uyvy")}) {
            TestRecord t(29, 19, format);
            for (const uint16_t flags : {0, 0x0400, 0x0100, 0x0500})
                for (int32_t part = 0; part <= 16; ++part) Render(t, entry, part, 16, flags);
        }
        TestRecord t(40, 30);
        for (int64_t failing = 0; failing < 6; ++failing) {
            SCOPED_TRACE(failing);
            LeakGuard guard;
            HostFailAllocationAfter(failing);
            t.rec.part = 1;
            t.rec.total = 3;
            EXPECT_EQ(t.Run(entry), 0);
            HostFailAllocationAfter(-1);
            guard.ExpectNoLeaks();
        }
        TestRecord tiny(1, 1);  // Peel Back's single quarter run; Center Peel's one flap line
        for (int32_t part = 0; part <= 3; ++part) Render(tiny, entry, part, 3);
        if (entry == kPeelBack) {
            EXPECT_EQ(WhereFrom(tiny.dest, 0, 0), Origin('B', 0, 0));
        }
    }
}

// The picture does not depend on where the frames' bounds start: shapes, flap lines and copies
// all land on the same pixels, with and without a size-flag step.
TEST(CenterPeelAndPeelBack, SamePictureWhateverTheBoundsOrigin) {
    for (const TransitionEntry entry : {kCenterPeel, kPeelBack})
        for (const uint16_t flags : {0, 0x0400})
            for (const int32_t part : {1, 3, 5, 7}) {
                SCOPED_TRACE(::testing::Message() << "flags " << flags << ", part " << part);
                TestRecord at0(96, 64), moved(96, 64, FourCC("bgra"), 13, -7);
                Render(at0, entry, part, 8, flags);
                Render(moved, entry, part, 8, flags);
                int differing = 0;
                for (int32_t y = 0; y < 64; ++y)
                    for (int32_t x = 0; x < 96; ++x)
                        differing +=
                            ReadPixelBgra(at0.dest, x, y) != ReadPixelBgra(moved.dest, x, y);
                EXPECT_EQ(differing, 0);
            }
}

TEST(CenterPeelAndPeelBack, RegisteredInTheirPlaces) {
    EXPECT_EQ(EntryForKey("CenterPeel"), kCenterPeel);
    EXPECT_EQ(RegistryNeighbours(16006), "");
    EXPECT_EQ(EntryForKey("PeelBack"), kPeelBack);
    EXPECT_EQ(RegistryNeighbours(16041), "");
    TestRecord t(8, 8);
    t.rec.pixelFormat = 0x12345678;
    for (const TransitionEntry entry : {kCenterPeel, kPeelBack}) {
        EXPECT_EQ(t.Run(entry, kGetPixelFormat), 0);
        EXPECT_EQ(t.Run(entry, kSetup), 0);
    }
    EXPECT_EQ(t.rec.pixelFormat, 0x12345678u);
}

}  // namespace
