// The shared test support: pattern frames that tell where a pixel came from, the host-like
// record, and the entry lookup through the module's export.
#include <gtest/gtest.h>

#include <cstring>

#include "contract/host/tavl.h"
#include "tests/support/patterns.h"
#include "tests/support/test_host.h"

namespace {

TEST(Patterns, EveryFourChannelFormatTellsTagAndPosition) {
    for (const char* code : {"bgra", "argb", "vuya", "VUYA", "Bgra", "Argb", "Vuya", "BGra",
                             "ARgb", "VUya", "vUYa", "bgrp", "XRgL"}) {
        SCOPED_TRACE(code);
        uint32_t format;
        // Copies the four characters in memory order and leaves out the terminator.
        std::memcpy(&format, code, 4);
        TavlHand frame = HostNewFrame(Rect{-7, 3, 2100 - 7, 3 + 5}, format);
        PaintPattern(frame, 'B');
        // The pattern's x repeats after 2048 columns, so the probes sit on both sides of the wrap:
        // 2047 reads as 2047, 2048 as 0 and 2099 as 51. Positions count from the frame's corner,
        // not from the bounds' origin of (-7, 3).
        for (const int32_t x : {0, 1, 17, 2047, 2048, 2099})
            for (int32_t y = 0; y < 5; ++y)
                ASSERT_EQ(WhereFrom(frame, x, y), Origin('B', x % 2048, y)) << x << ", " << y;
        tavlDispose(frame);
    }
    EXPECT_EQ(Origin('B', 12, 8).Describe(), "B at (12, 8)");
    // A new frame holds zeros, which carry no tag, so an unpainted pixel cannot be mistaken for a
    // pattern.
    TavlHand zero = HostNewFrame(Rect{0, 0, 2, 2}, FourCC("bgra"));
    EXPECT_EQ(WhereFrom(zero, 1, 1).tag, 0);
    EXPECT_EQ(WhereFrom(zero, 1, 1).Describe(), "no pattern (0x00000000)");
    EXPECT_EQ(ReadPixelBgra(zero, 5, 0), 0u);  // outside: nothing read
    WritePixelBgra(zero, -1, 0, 0xffffffffu);   // outside: nothing written
    WritePixelBgra(zero, 0, 1, 0x80402010u);
    EXPECT_EQ(ReadPixelBgra(zero, 0, 1), 0x80402010u);
    // The value 0x80402010 is stored lowest byte first, so its 0x10 is the first byte of the
    // pixel.
    const uint8_t* bottom = static_cast<const uint8_t*>(tavlGetPixels(zero));
    EXPECT_EQ(bottom[0], 0x10) << "picture row 1 of 2 is the first row in memory";
    tavlDispose(zero);
}

TEST(TestRecord, FilledLikeAHostAndReleasedAfterwards) {
    // Declared outside the inner block on purpose: the record has to be destroyed before the guard
    // checks for leaks.
    const LeakGuard guard;
    {
        // 16 x 10 at (4, -2) puts the centre at 4 + 8 = 12 and -2 + 5 = 3, and the bottom at -2 +
        // 10 = 8, the numbers expected below.
        TestRecord t(16, 10, FourCC("argb"), 4, -2);
        TransitionRecord& r = **t.handle();
        EXPECT_EQ(&r, &t.rec);
        EXPECT_EQ(r.sourceA, t.a);
        EXPECT_EQ(r.destination, t.dest);
        EXPECT_EQ(r.part, 50);
        EXPECT_EQ(r.total, 100);
        EXPECT_EQ(r.centerX, 12);
        EXPECT_EQ(r.centerY, 3);
        EXPECT_EQ(r.startX, 12);
        EXPECT_EQ(r.endY, 3);
        EXPECT_EQ(r.pixelFormat, FourCC("argb"));
        EXPECT_EQ(r.hostFuncs, HostFunctionTables());
        EXPECT_NE(r.drawProcs, nullptr);
        EXPECT_EQ(r.settings, nullptr);
        Rect b;
        tavlGetBounds(t.b, &b);
        EXPECT_EQ(b.left, 4);
        EXPECT_EQ(b.bottom, 8);
        EXPECT_EQ(WhereFrom(t.a, 3, 2), Origin('A', 3, 2));
        EXPECT_EQ(WhereFrom(t.b, 15, 9), Origin('B', 15, 9));
        EXPECT_EQ(ReadPixelBgra(t.dest, 5, 5), 0u);
        t.SetSettings({5, 0});
        // A second call replaces the settings instead of adding to them: the size becomes 4, not
        // 6, and the first byte 7.
        t.SetSettings({7, 0, 1, 0});
        ASSERT_NE(r.settings, nullptr);
        EXPECT_EQ(HostFunctionTables()->memoryFuncs->getHandleSize(r.settings), 4);
        EXPECT_EQ((*r.settings)[0], 7);
    }
    guard.ExpectNoLeaks();
}

TEST(Entries, FoundByKeyAndByDescriptor) {
    const TransitionEntry byKey = EntryForKey("BandWipe");
    // Has to stop the test here: with a null byKey, the descriptor comparison could pass on two
    // nulls and the run at the end would call nothing.
    ASSERT_NE(byKey, nullptr);
    EXPECT_EQ(EntryForDescriptor(16003), byKey);
    EXPECT_EQ(EntryForKey("NoSuchTransition"), nullptr);
    EXPECT_EQ(EntryForKey("Band"), nullptr);  // whole keys only
    EXPECT_EQ(EntryForDescriptor(1), nullptr);
    TestRecord t(8, 8);
    EXPECT_EQ(t.Run(byKey), 0);
}

}  // namespace
