// Values a host should not send but can: progress far past the end (part 2^31 - 1 of 1), negative
// progress, and points at the ends of the 32-bit range. Every call answers, releases what it made
// and does no signed overflow (the sanitizer configuration stops at the first one).
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "tests/support/patterns.h"
#include "tests/support/test_host.h"

namespace {

struct Progress {
    int32_t part, total;
};
struct Points {
    int32_t startX, startY, endX, endY, centerX, centerY;
};

// The transitions whose geometry grows with the progress or follows the points, and Zig-Zag
// Blocks, whose cell count grew with the progress.
constexpr const char* kKeys[] = {
    "BarnDoors", "CenterSplit", "CheckerWipe", "CubeSpin",    "Curtain",     "FlipOver",
    "IrisCross", "IrisPoints",  "MultiSpin",   "StretchOver", "ZoomBoxes",   "ZigZagBlocks",
    "CrossZoom", "Zoom",        "ZoomTrails",  "TumbleAway",  "SpiralBoxes", "SlashSlide",
};

TEST(OutOfContract, ProgressFarPastEitherEnd) {
    const Progress progress[] = {
        {INT32_MAX, 1}, {INT32_MIN, 1},         {-1, 1},        {1, -1},
        {5, INT32_MIN}, {INT32_MAX, INT32_MAX}, {INT32_MAX, 2}, {INT32_MIN, INT32_MAX},
    };
    for (const char* key : kKeys) {
        const TransitionEntry entry = EntryForKey(key);
        ASSERT_NE(entry, nullptr) << key;
        for (uint8_t direction : {0, 1, 2, 4, 5, 8, 16, 32, 64, 128}) {
            TestRecord t(33, 21);
            t.rec.direction = direction;
            LeakGuard guard;
            for (const Progress& p : progress) {
                t.rec.part = p.part;
                t.rec.total = p.total;
                EXPECT_EQ(t.Run(entry), 0) << key << " part " << p.part << " of " << p.total
                                           << ", direction " << int(direction);
            }
            guard.ExpectNoLeaks();
        }
    }
}

TEST(OutOfContract, PointsAtTheEndsOfTheRange) {
    const Points points[] = {
        {16, 10, INT32_MIN, 0, 16, 10},
        {16, 10, -INT32_MAX, -INT32_MAX, 16, 10},
        {INT32_MIN, INT32_MAX, 16, 10, 16, 10},
        {INT32_MAX, INT32_MIN, INT32_MAX, INT32_MAX, 16, 10},
        {16, 10, 16, 10, INT32_MIN, INT32_MIN},
        {16, 10, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
        {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
    };
    for (const char* key : kKeys) {
        const TransitionEntry entry = EntryForKey(key);
        TestRecord t(33, 21);
        LeakGuard guard;
        for (const Points& p : points)
            for (int32_t part : {1, 30, 50, 99}) {
                t.rec.startX = p.startX, t.rec.startY = p.startY;
                t.rec.endX = p.endX, t.rec.endY = p.endY;
                t.rec.centerX = p.centerX, t.rec.centerY = p.centerY;
                t.rec.part = part;
                EXPECT_EQ(t.Run(entry), 0) << key << " part " << part << " end " << p.endX << ","
                                           << p.endY << " start " << p.startX << "," << p.startY;
            }
        guard.ExpectNoLeaks();
    }
}

}  // namespace
