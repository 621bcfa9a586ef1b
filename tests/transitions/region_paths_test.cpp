// The one-pass composites of the region and polygon wipes (A written only where B does not wholly
// cover) give the bytes of the two copies they replace (A whole, then B over it): each
// transition runs both ways over a destination full of stale noise, at odd sizes, shifted
// origins, every four-channel depth, progress values, directions, start points and grids.
#include "framework/shapes/region_paths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "contract/host/tavl.h"
#include "tests/support/patterns.h"
#include "tests/support/test_host.h"

namespace {

// Copies the whole pixel buffer, row padding included, in ascending memory order. With negative
// row bytes the pixel pointer marks the top row, which is highest in memory, so the copy starts at
// the lowest row: 3 rows of -16 give n = 48 and first = p - 48 + 16 = p - 32.
std::vector<uint8_t> Bytes(TavlHand frame) {
    Rect b;
    tavlGetBounds(frame, &b);
    const int32_t rowBytes = tavlGetRowbytes(frame);
    const size_t n = size_t(rowBytes < 0 ? -rowBytes : rowBytes) * size_t(b.bottom - b.top);
    const auto* p = static_cast<const uint8_t*>(tavlGetPixels(frame));
    const uint8_t* first = rowBytes < 0 ? p - n + size_t(-rowBytes) : p;
    return std::vector<uint8_t>(first, first + n);
}

// Stale bytes that no transition pixel equals by chance.
void FillNoise(TavlHand frame) {
    std::vector<uint8_t> bytes = Bytes(frame);
    uint32_t s = 12345;
    // Takes bits 23 to 30 of the state, because the low bits of a generator modulo 2^32 repeat
    // after short periods. The fixed seed gives equal buffers equal noise, so two renders start
    // from the same bytes.
    for (uint8_t& v : bytes) v = uint8_t((s = s * 1103515245u + 12345u) >> 23);
    const int32_t rowBytes = tavlGetRowbytes(frame);
    auto* p = static_cast<uint8_t*>(tavlGetPixels(frame));
    uint8_t* first = rowBytes < 0 ? p - bytes.size() + size_t(-rowBytes) : p;
    std::memcpy(first, bytes.data(), bytes.size());
}

// Each call resets all that two runs could differ in, the old pixels and the random sequence, so
// the path choice is the one difference left between their results.
std::vector<uint8_t> Render(TestRecord& r, TransitionEntry entry, bool onePass) {
    UseRegionPaths(onePass);
    FillNoise(r.dest);
    HostSeedRandom(7);
    // EXPECT, since ASSERT returns without a value and does not compile in a function that returns
    // one.
    EXPECT_EQ(r.Run(entry), 0);
    // Puts the one-pass setting back after a two-copy run too, so that choice does not carry over
    // into later tests.
    UseRegionPaths(true);
    return Bytes(r.dest);
}

struct Frame {
    const char* format;
    int32_t w, h, left, top;
};
struct Start {
    int32_t dx, dy;  // start point from the centre
};

class RegionPaths : public ::testing::TestWithParam<const char*> {};

TEST_P(RegionPaths, OnePassEqualsTwoCopies) {
    const TransitionEntry entry = EntryForKey(GetParam());
    ASSERT_NE(entry, nullptr);
    const Frame frames[] = {{"bgra", 173, 97, 0, 0},  {"bgra", 61, 37, 7, -5},
                            {"Bgra", 45, 29, -3, 11}, {"BGra", 33, 21, 0, 0},
                            {"VUya", 40, 27, 3, 2},   {"argb", 1, 1, 0, 0},
                            {"bgra", 2, 90, 0, 0},    {"bgra", 301, 3, 5, 5}};
    const int32_t parts[] = {1, 13, 25, 50, 51, 75, 99};
    const uint8_t directions[] = {0, 1, 2, 4, 5, 8, 16, 32, 64, 128};
    const Start starts[] = {{0, 0}, {-17, 9}, {40, -60}};
    // Each grid is two 16-bit numbers, low byte first: {25, 0, 19, 0} holds 25 and 19. The empty
    // one must stay first, because settings once stored on a record are not removed again.
    const std::vector<std::vector<uint8_t>> grids = {{}, {3, 0, 2, 0}, {25, 0, 19, 0}};
    for (const Frame& f : frames) {
        uint32_t code;
        std::memcpy(&code, f.format, 4);
        TestRecord r(f.w, f.h, code, f.left, f.top);
        ASSERT_TRUE(r.a && r.b && r.dest);
        for (const auto& grid : grids) {
            if (!grid.empty()) r.SetSettings(grid);
            for (const Start& s : starts)
                for (uint8_t direction : directions)
                    for (int32_t part : parts) {
                        r.rec.direction = direction;
                        r.rec.part = part;
                        r.rec.total = 100;
                        // Start and end lie equally far from the centre and a quarter turn apart:
                        // (-17, 9) puts the end at (-9, -17) from it.
                        r.rec.startX = r.rec.centerX + s.dx;
                        r.rec.startY = r.rec.centerY + s.dy;
                        r.rec.endX = r.rec.centerX - s.dy;
                        r.rec.endY = r.rec.centerY + s.dx;
                        // The order in which the two renders are evaluated is unspecified, which
                        // does no harm as each sets up its own state.
                        ASSERT_EQ(Render(r, entry, true), Render(r, entry, false))
                            << f.format << " " << f.w << "x" << f.h << "@" << f.left << "," << f.top
                            << " part " << part << " direction " << int(direction) << " start "
                            << s.dx << "," << s.dy << " grid " << grid.size();
                    }
        }
    }
}

// The key doubles as the test name, so it may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Wipes, RegionPaths,
                         ::testing::Values("Wipe", "IrisDiamond", "IrisSquare", "IrisRound",
                                           "IrisCross", "SpiralBoxes", "ZigZagBlocks",
                                           "RandomBlocks", "RandomWipe"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
