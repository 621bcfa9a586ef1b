// Random Wipe: a blockwise front frayed by random cells of B, solid B behind it.
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "tests/transitions/grid_test_util.h"

namespace {

void Render(TestRecord& t, int32_t part, int32_t total, uint8_t direction) {
    t.rec.part = part;
    t.rec.total = total;
    t.rec.direction = direction;
    ASSERT_EQ(t.Run(EntryForKey("RandomWipe")), 0);
}

// Every pixel of the frame is A or B at its own position; the tags in rows, top-down.
std::vector<std::string> Tags(TestRecord& t, int32_t W, int32_t H) {
    std::vector<std::string> rows;
    for (int32_t y = 0; y < H; ++y) {
        std::string row;
        for (int32_t x = 0; x < W; ++x) {
            const PixelOrigin o = WhereFrom(t.dest, x, y);
            EXPECT_TRUE(o == Origin('A', x, y) || o == Origin('B', x, y))
                << "pixel (" << x << ", " << y << ") came from " << o.Describe();
            row += o.tag;
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(RandomWipe, EndsAreAAndB) {
    for (uint8_t direction : {5, 10, 1, 0}) {
        TestRecord t(64, 48);
        LeakGuard guard;
        Render(t, 0, 100, direction);
        ExpectSources(
            t, [](int32_t, int32_t) { return 'A'; }, "p = 0");
        Render(t, 100, 100, direction);
        ExpectSources(
            t, [](int32_t, int32_t) { return 'B'; }, "p = 1");
        guard.ExpectNoLeaks();
    }
}

// Direction 5 at p = 0.5: pos 108, block 13 leads with 4 cells; rows of blocks 10 to 13 hold 28,
// 20, 12 and 4 cells of B out of 32; everything above block 10 is solid B, below 13 is A.
TEST(RandomWipe, HalfWayDownFraysFourRowBlocks) {
    TestRecord t(64, 48);  // blocks 2 rows high, cells 2 columns wide
    Render(t, 50, 100, 5);
    const auto rows = Tags(t, 64, 48);
    for (int32_t y = 0; y < 48; ++y) {
        const int32_t block = y / 2;
        const int32_t expected = block < 10 ? 64 : block <= 13 ? 2 * (4 + 8 * (13 - block)) : 0;
        EXPECT_EQ(std::count(rows[y].begin(), rows[y].end(), 'B'), expected) << "row " << y;
        if (y % 2 == 1) {
            EXPECT_EQ(rows[y], rows[y - 1]) << "a block is two rows";
        }
        for (int32_t x = 0; x < 64; x += 2) EXPECT_EQ(rows[y][x], rows[y][x + 1]) << "cell " << x;
    }
}

// Columns for any other direction: pos = trunc(p * 280); at p = 0.5 pos 140, block 17 leads with
// 4 cells of 24; block 14 draws 28, so the wrapped run covers it whole.
TEST(RandomWipe, OtherDirectionsMoveRight) {
    TestRecord t(64, 48);  // blocks 2 columns wide, cells 2 rows high
    Render(t, 50, 100, 2);
    const auto rows = Tags(t, 64, 48);
    for (int32_t x = 0; x < 64; ++x) {
        int32_t b = 0;
        for (int32_t y = 0; y < 48; ++y) b += rows[y][x] == 'B';
        const int32_t block = x / 2;
        const int32_t expected = block < 14    ? 48
                                 : block <= 17 ? std::min(48, 2 * (4 + 8 * (17 - block)))
                                               : 0;
        EXPECT_EQ(b, expected) << "column " << x;
    }
}

TEST(RandomWipe, TheSeedMakesFramesRepeatable) {
    TestRecord t(64, 48);
    HostSeedRandom(11);
    Render(t, 37, 100, 5);
    const auto first = Tags(t, 64, 48);
    HostSeedRandom(11);
    Render(t, 37, 100, 5);
    EXPECT_EQ(Tags(t, 64, 48), first);
}

// The generator's state is the calling thread's: the same seed gives the same frame on any
// thread, whatever other threads seed or draw in between.
TEST(RandomWipe, TheSeedIsTheCallingThreadsOwn) {
    TestRecord t(64, 48);
    HostSeedRandom(5);
    Render(t, 37, 100, 5);
    const auto first = Tags(t, 64, 48);
    std::vector<std::string> elsewhere;
    HostSeedRandom(5);
    std::thread([&] {
        TestRecord u(64, 48);
        HostSeedRandom(5);
        Render(u, 37, 100, 5);
        elsewhere = Tags(u, 64, 48);
        HostSeedRandom(99);
        Render(u, 60, 100, 5);
    }).join();
    Render(t, 37, 100, 5);
    EXPECT_EQ(Tags(t, 64, 48), first) << "after another thread seeded and drew";
    EXPECT_EQ(elsewhere, first) << "on another thread";
}

TEST(RandomWipe, FramesAwayFromTheOriginAndTinyFrames) {
    TestRecord t(64, 48, FourCC("bgra"), 30, -20);
    Render(t, 50, 100, 5);
    const auto rows = Tags(t, 64, 48);
    EXPECT_EQ(rows[0], std::string(64, 'B'));
    EXPECT_EQ(rows[47], std::string(64, 'A'));
    for (int32_t size : {1, 3, 7}) {
        TestRecord s(size, size);
        LeakGuard guard;
        for (int32_t part : {0, 13, 50, 99, 100}) Render(s, part, 100, part % 2 ? 5 : 8);
        guard.ExpectNoLeaks();
    }
}

TEST(RandomWipe, AnswersTheTwelveFormats) {
    TestRecord t(8, 8);
    t.rec.formatIndex = 0;
    EXPECT_EQ(t.Run(EntryForKey("RandomWipe"), kGetPixelFormat), 0);
    EXPECT_EQ(t.rec.pixelFormat, FourCC("VUya"));
    t.rec.formatIndex = 11;
    EXPECT_EQ(t.Run(EntryForKey("RandomWipe"), kGetPixelFormat), 1);
}

}  // namespace
