// Page Peel: the revealed triangle, the curl's lines and grey levels, and the ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "contract/host/tavl.h"
#include "host/host_api.h"
#include "host/warp.h"
#include "tests/support/patterns.h"
#include "tests/support/recording_draw_procs.h"
#include "tests/support/test_host.h"

void RegisterPagePeel(Ykt::PluginRegistry*, uint32_t);

namespace {

struct Lines {
    std::vector<LineCall> calls;
    Lines() {
        SetLineObserver(
            [](const LineCall& c, void* self) { static_cast<Lines*>(self)->calls.push_back(c); },
            this);
    }
    ~Lines() { SetLineObserver(nullptr, nullptr); }
};

class PagePeel : public HostLeakCheckedTest {
protected:
    TransitionEntry entry = EntryOf(RegisterPagePeel);
};

// n = 10: grey levels 100, 128, 156, 184, 212, then 252, 250, 247, 245, 242; each iteration draws
// segments 1 to 3 in its grey (mode 0) and the shadow segment in colour 0 (mode 1), each twice.
TEST_F(PagePeel, GreyLevelsOfTheCurl) {
    DrawTestHost host(70, 50);  // W' + H' = 120: part 1 of 12 gives n = 10
    Lines lines;
    host.Run(entry, 1, 12, 128);
    ASSERT_EQ(lines.calls.size(), 80u);
    const uint32_t grey[] = {100, 128, 156, 184, 212, 252, 250, 247, 245, 242};
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const uint32_t colour = 0xFF000000u | grey[i] << 16 | grey[i] << 8 | grey[i];
        for (int j = 0; j < 6; ++j) {
            EXPECT_EQ(lines.calls[size_t(8 * i + j)].colour, colour);
            EXPECT_EQ(lines.calls[size_t(8 * i + j)].mode, 0);
        }
        for (int j = 6; j < 8; ++j) {
            EXPECT_EQ(lines.calls[size_t(8 * i + j)].colour, 0u);
            EXPECT_EQ(lines.calls[size_t(8 * i + j)].mode, 1);
        }
        // Each segment is drawn again one row lower.
        EXPECT_EQ(lines.calls[size_t(8 * i + 1)].y1, lines.calls[size_t(8 * i)].y1 + 1);
        EXPECT_EQ(lines.calls[size_t(8 * i + 1)].y2, lines.calls[size_t(8 * i)].y2 + 1);
    }
    // n = 1: one iteration in the second half, grey 9.
    DrawTestHost small(60, 60);
    lines.calls.clear();
    small.Run(entry, 1, 120, 128);
    ASSERT_EQ(lines.calls.size(), 8u);
    EXPECT_EQ(lines.calls[0].colour, 0xFF090909u);
}

// 720 x 480, direction 128, p = 0.25: n = 300; the triangle (0, 480), (300, 480), (0, 180) in the
// upward convention is the top-left corner on screen, and the first curl segment runs from
// (300, 0) to (0, 300).
TEST_F(PagePeel, TriangleAndFirstSegment) {
    DrawTestHost host(720, 480);
    Lines lines;
    host.Run(entry, 1, 4, 128);
    ASSERT_EQ(lines.calls.size(), 8u * 300);
    EXPECT_EQ(lines.calls[0].x1, 300);
    EXPECT_EQ(lines.calls[0].y1, 0);
    EXPECT_EQ(lines.calls[0].x2, 0);
    EXPECT_EQ(lines.calls[0].y2, 300);
    EXPECT_EQ(TagAt(host.destination, 50, 50), 'B') << Describe(host.destination, 50, 50);
    EXPECT_EQ(TagAt(host.destination, 140, 140), 'B') << Describe(host.destination, 140, 140);
    EXPECT_EQ(TagAt(host.destination, 700, 470), 'A') << Describe(host.destination, 700, 470);
    EXPECT_EQ(TagAt(host.destination, 50, 400), 'A') << Describe(host.destination, 50, 400);
    // The flap beyond the fold is grey: equal colour channels, no longer A's or B's pattern.
    const uint32_t flap = ReadPixelBgra(host.destination, 200, 200);
    EXPECT_EQ(flap & 255, flap >> 8 & 255);
    EXPECT_EQ(flap >> 8 & 255, flap >> 16 & 255);
    // The other corners: the triangle at each corner shows B.
    struct Corner {
        uint8_t direction;
        int x, y;
    };
    for (const Corner c :
         {Corner{16, 669, 50}, Corner{32, 669, 429}, Corner{64, 50, 429}, Corner{0, 50, 429}}) {
        host.Run(entry, 1, 4, c.direction);
        EXPECT_EQ(TagAt(host.destination, c.x, c.y), 'B')
            << int(c.direction) << ": " << Describe(host.destination, c.x, c.y);
        EXPECT_EQ(TagAt(host.destination, 360, 240), 'A')
            << int(c.direction) << ": " << Describe(host.destination, 360, 240);
    }
}

// With stepA = 2 (flag 0x0400) the horizontal distances are halved on the frame.
TEST_F(PagePeel, SizeFlagsScaleTheWidth) {
    DrawTestHost host(720, 480);
    host.record.sizeFlags = 0x0400;  // W' = 1440, H' = 480; p = 0.25 gives n = 480
    Lines lines;
    host.Run(entry, 1, 4, 128);
    ASSERT_EQ(lines.calls.size(), 8u * 480);
    EXPECT_EQ(lines.calls[0].x1, 240);  // (n + f, 0) mapped: x halved
    EXPECT_EQ(lines.calls[0].y2, 480);
    EXPECT_EQ(TagAt(host.destination, 230, 2), 'B') << Describe(host.destination, 230, 2);
    EXPECT_EQ(TagAt(host.destination, 2, 470), 'B') << Describe(host.destination, 2, 470);
}

// At the start the frame is A. At the end it is B, except that from the bottom corners the last
// curl lines of the fold still graze the opposite top corner (a line from (-47, 47) to (62, -63)
// crosses pixel (0, 0)): those few pixels, within two of that corner, are the curl's grey.
TEST_F(PagePeel, EndsAreExactlyAAndB) {
    for (const uint32_t format : {FourCC("bgra"), FourCC("Argb"), FourCC("VUya")})
        for (uint8_t direction : {16, 32, 64, 128, 0}) {
            SCOPED_TRACE(::testing::Message()
                         << int(direction) << " format " << std::hex << format);
            DrawTestHost host(64, 48, format);
            host.Run(entry, 0, 10, direction);
            EXPECT_EQ(CheckAllFrom(host.destination, 'A'), "");
            host.Run(entry, 10, 10, direction);
            const int cornerX = direction == 32 ? 0 : direction == 64 ? 63 : -100;
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 64; ++x) {
                    const bool grazed = y < 2 && std::abs(x - cornerX) < 2;
                    if (!grazed) {
                        ASSERT_EQ(WhereFrom(host.destination, x, y), Origin('B', x, y))
                            << Describe(host.destination, x, y);
                    }
                }
        }
}

// A is copied only where B's triangle does not cover whole pixels: whatever the destination held
// before, Page Peel and Page Turn (which reveals the same triangle) give the same bytes, at every
// corner, size-flag step and part, at an odd size and a shifted origin.
TEST_F(PagePeel, OutputDoesNotDependOnTheDestinationsOldBytes) {
    for (const char* key : {"PagePeel", "PageTurn"})
        for (uint16_t flags : {0, 0x0400, 0x0100})
            for (uint8_t direction : {0, 16, 32, 64, 128})
                for (int32_t part : {1, 13, 30, 50, 70, 99}) {
                    SCOPED_TRACE(::testing::Message() << key << " flags " << flags << " direction "
                                                      << int(direction) << " part " << part);
                    std::vector<uint8_t> out[2];
                    for (int k = 0; k < 2; ++k) {
                        TestRecord t(61, 37, FourCC("bgra"), 5, -3);
                        t.rec.sizeFlags = flags;
                        t.rec.part = part;
                        t.rec.total = 100;
                        t.rec.direction = direction;
                        const size_t bytes = size_t(tavlGetRowbytes(t.dest)) * 37;
                        auto* pixels = static_cast<uint8_t*>(tavlGetPixels(t.dest));
                        std::memset(pixels, k == 0 ? 0x00 : 0xA5, bytes);
                        ASSERT_EQ(t.Run(EntryForKey(key)), 0);
                        for (int y = 0; y < 37; ++y) {  // the pixels, not the rows' padding
                            const uint8_t* row = pixels + size_t(y) * (bytes / 37);
                            out[k].insert(out[k].end(), row, row + 61 * 4);
                        }
                    }
                    EXPECT_EQ(out[0], out[1]);
                }
}

TEST_F(PagePeel, SweepLeaksNothing) {
    for (const uint32_t format :
         {FourCC("bgra"), FourCC("Bgra"), FourCC("vUYa"), FourCC("VUYA"), FourCC("yuy3")}) {
        DrawTestHost host(29, 19, format);
        for (uint16_t flags : {0, 0x0400, 0x0100})
            for (uint8_t direction : {0, 1, 16, 32, 64, 128})
                for (int32_t part = 0; part <= 8; ++part) {
                    host.record.sizeFlags = flags;
                    EXPECT_EQ(host.Run(entry, part, 8, direction), 0);
                }
    }
}

}  // namespace
