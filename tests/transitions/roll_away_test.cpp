// Roll Away: the band of B, the mirrored columns and flipped rows of A beside the edge, the ends,
// frames whose layout forbids the in-memory roll, and its place in the registry.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/patterns.h"
#include "tests/support/pixel_frames.h"
#include "tests/support/registry_place.h"
#include "tests/support/test_host.h"

void RegisterRollAway(Ykt::PluginRegistry*, uint32_t);

namespace {

const TransitionEntry kEntry = pixel_frames::EntryOf(RegisterRollAway);

// Where a destination pixel should come from: B inside the band, A reversed inside the roll
// (the roll's first pixel along the axis takes A's pixel `from`, the next from - 1, ...), else A.
struct Expect {
    uint8_t direction;
    int32_t part, total;
    Rect band;      // picture coordinates of B
    bool rows;      // the roll runs across rows (top, bottom) or columns (left, right)
    int32_t first;  // first row or column of the roll
    int32_t count;  // its width
    int32_t from;   // A's row or column that lands on `first`
};

std::string FirstMismatch(TavlHand dest, int32_t W, int32_t H, const Expect& e) {
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
            PixelOrigin want = Origin('A', x, y);
            if (x >= e.band.left && x < e.band.right && y >= e.band.top && y < e.band.bottom)
                want = Origin('B', x, y);
            const int32_t along = e.rows ? y : x;
            if (along >= e.first && along < e.first + e.count) {
                const int32_t source = e.from - (along - e.first);
                want = e.rows ? Origin('A', x, source) : Origin('A', source, y);
            }
            const PixelOrigin got = WhereFrom(dest, x, y);
            if (!(got == want))
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") came from " +
                       got.Describe() + ", expected " + want.Describe();
        }
    return "";
}

TEST(RollAway, MirroredColumnsAndFlippedRowsOn640x480) {
    const Expect cases[] = {
        // Left, p = 1/8: a = 80, c = 80; columns 80-159 show A's 79 down to 0.
        {kLeft, 1, 8, {0, 0, 80, 480}, false, 80, 80, 79},
        // Left, p = 3/8: columns 240-319 show A's 239 down to 160.
        {kLeft, 3, 8, {0, 0, 240, 480}, false, 240, 80, 239},
        // Right, p = 1/8: columns 480-559 show A's 639 down to 560.
        {kRight, 1, 8, {560, 0, 640, 480}, false, 480, 80, 639},
        // Right, p = 15/16: a = 600, c = min(600, 80, 40) = 40; columns 0-39 show A's 79 down
        // to 40.
        {kRight, 15, 16, {40, 0, 640, 480}, false, 0, 40, 79},
        // Top, p = 1/8: b = 60; rows 1-60 show A's 60 down to 1, row 0 stays B.
        {kTop, 1, 8, {0, 0, 640, 60}, true, 1, 60, 60},
        // Bottom, p = 1/8: B in rows 420-479; rows 361-420 show A's 420 down to 361.
        {kBottom, 1, 8, {0, 420, 640, 480}, true, 361, 60, 420},
        // An undefined direction wipes and rolls as the left edge does.
        {0x10, 1, 8, {0, 0, 80, 480}, false, 80, 80, 79},
        // Near the end the roll is never wider than what A still covers: W - a = 8.
        {kLeft, 79, 80, {0, 0, 632, 480}, false, 632, 8, 631},
    };
    TestRecord t(640, 480);
    for (const Expect& e : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "direction " << int(e.direction) << " at " << e.part << "/" << e.total);
        t.rec.direction = e.direction;
        t.rec.part = e.part;
        t.rec.total = e.total;
        LeakGuard guard;
        ASSERT_EQ(t.Run(kEntry), 0);
        guard.ExpectNoLeaks();
        EXPECT_EQ(FirstMismatch(t.dest, 640, 480, e), "");
    }
}

// Whole pixels are mirrored in the 16-bit and float formats as in the 8-bit ones.
TEST(RollAway, WholePixelsInEveryFourChannelFormat) {
    const Expect cases[] = {
        {kLeft, 1, 8, {0, 0, 8, 48}, false, 8, 8, 7},
        {kRight, 1, 8, {56, 0, 64, 48}, false, 48, 8, 63},
        {kTop, 1, 8, {0, 0, 64, 6}, true, 1, 6, 6},
        {kBottom, 1, 8, {0, 42, 64, 48}, true, 37, 6, 42},
    };
    for (const uint32_t format : {FourCC("Bgra"), FourCC("VUya"), FourCC("ARgb"), FourCC("vuya")}) {
        TestRecord t(64, 48, format);
        for (const Expect& e : cases) {
            SCOPED_TRACE(::testing::Message() << "format " << std::hex << format << std::dec
                                              << ", direction " << int(e.direction));
            t.rec.direction = e.direction;
            t.rec.part = e.part;
            t.rec.total = e.total;
            t.Run(kEntry);
            EXPECT_EQ(FirstMismatch(t.dest, 64, 48, e), "");
        }
    }
}

// The first frame is A and the last B, in every direction, whatever the origin of the bounds.
TEST(RollAway, EndsAreAAndB) {
    TestRecord t(64, 40, FourCC("bgra"), 7, -3);
    for (const uint8_t direction : {1, 2, 4, 8, 0}) {
        SCOPED_TRACE(int(direction));
        t.rec.direction = direction;
        t.rec.total = 30;
        t.rec.part = 0;
        t.Run(kEntry);
        EXPECT_EQ(FirstMismatch(t.dest, 64, 40, {direction, 0, 30, {}, false, 0, 0, 0}), "");
        t.rec.part = 30;
        t.Run(kEntry);
        EXPECT_EQ(
            FirstMismatch(t.dest, 64, 40, {direction, 30, 30, {0, 0, 64, 40}, false, 0, 0, 0}), "");
    }
}

// The roll moves pixels in memory. Frames whose rows do not hold the width in whole pixels
// (packed 4:2:2 and 10-bit) get the wipe without the roll. No render leaks or faults (the
// sanitizer builds watch the memory).
TEST(RollAway, EveryFormatDirectionAndProgressLeaksNothing) {
    for (const uint32_t format :
         {FourCC("bgra"), FourCC("Bgra"), FourCC("VUya"), FourCC("yuy2"), FourCC("v210")}) {
        TestRecord t(38, 22, format);
        for (uint16_t flags : {0, 0x0400, 0x0100})
            for (uint8_t direction : {0, 1, 2, 4, 8, 5, 16, 255})
                for (int32_t part = 0; part <= 16; ++part) {
                    t.rec.sizeFlags = flags;
                    t.rec.direction = direction;
                    t.rec.part = part;
                    t.rec.total = 16;
                    LeakGuard guard;
                    EXPECT_EQ(t.Run(kEntry), 0);
                    guard.ExpectNoLeaks();
                }
    }
    // The band in a packed frame is still B's.
    TestRecord t(38, 22, FourCC("yuy2"));
    t.rec.direction = kLeft;
    t.rec.part = 1;
    t.rec.total = 2;
    t.Run(kEntry);
    EXPECT_EQ(ReadPixelBgra(t.dest, 3, 5), ReadPixelBgra(t.b, 3, 5));
    EXPECT_EQ(ReadPixelBgra(t.dest, 30, 5), ReadPixelBgra(t.a, 30, 5));
}

TEST(RollAway, OtherSelectorsDoNothing) {
    TestRecord t(16, 16);
    t.rec.pixelFormat = 0x12345678;
    EXPECT_EQ(t.Run(kEntry, kSetup), 0);
    EXPECT_EQ(t.Run(kEntry, kGetPixelFormat), 0);
    EXPECT_EQ(t.rec.pixelFormat, 0x12345678u);
}

TEST(RollAway, RegisteredInItsPlace) {
    EXPECT_EQ(EntryForKey("RollAway"), kEntry);
    EXPECT_EQ(RegistryNeighbours(16048), "");
}

}  // namespace
