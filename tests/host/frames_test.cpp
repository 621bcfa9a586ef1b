// Frames: every format allocates with its row size, headers sit where transitions read them,
// impossible sizes are refused, and the host's counters and failure injection work.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "contract/host/suites.h"
#include "contract/host/tavl.h"
#include "host/host_api.h"
#include "host/pixel_formats.h"
#include "tests/support/patterns.h"

namespace {

// The code array has five bytes, four characters and the closing NUL, so a case's code can be
// passed as a plain C string both to FourCC and to the trace message.
struct FormatCase {
    const char code[5];
    int32_t width;
    int32_t minimumRowBytes;  // the format's own row size before 16-byte alignment
};

TEST(Frames, EveryFormatAllocatesWithItsRowSize) {
    // The minimums follow from how each format groups its pixels. A bgra pixel takes 4 bytes, Bgra
    // 8 and BGra 16, so width 5 gives 20, 40 and 80. The yuy2 kind shares 4 bytes between two
    // pixels, so width 5 rounds up to three pairs and 12 bytes. The v210 rows come in steps of 128
    // bytes for 48 pixels: 1 and 48 pixels need one step, 49 need two, and 720 need fifteen, 1920
    // bytes.
    const FormatCase cases[] = {
        {"bgra", 5, 20},  {"argb", 5, 20},  {"vuya", 5, 20},  {"VUYA", 5, 20},  {"Bgra", 5, 40},
        {"Argb", 5, 40},  {"Vuya", 5, 40},  {"BGra", 5, 80},  {"ARgb", 5, 80},  {"VUya", 5, 80},
        {"vUYa", 5, 80},  {"bgrp", 3, 12},  {"xrgb", 3, 12},  {"BGaL", 3, 48},  {"XRgL", 3, 48},
        {"yuy2", 5, 12},  {"uyvy", 6, 12},  {"yuy3", 1, 4},   {"uyv7", 2, 4},   {"v210", 1, 128},
        {"v210", 48, 128}, {"v211", 49, 256}, {"v210", 720, 1920},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.code);
        // The rectangle starts away from the origin, so code that takes right for the width or
        // bottom for the height gives a wrong size here.
        const Rect bounds{-3, 7, -3 + c.width, 7 + 4};
        TavlHand frame = HostNewFrame(bounds, FourCC(c.code));
        ASSERT_NE(frame, nullptr);
        const int32_t rowBytes = tavlGetRowbytes(frame);
        // Together with the multiple of 16 checked below, these two limits leave one possible
        // answer. For bgra at width 5 the range is 20 to 35, and 32 is the only multiple of 16 in
        // it.
        EXPECT_GE(rowBytes, c.minimumRowBytes);
        EXPECT_LT(rowBytes, c.minimumRowBytes + 16);
        EXPECT_EQ(rowBytes % 16, 0);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(tavlGetPixels(frame)) % 16, 0u);
        EXPECT_EQ(HostFramePixelFormat(frame), FourCC(c.code));
        // The header as transitions read it: bounds at 0, row bytes at 16, pixels at 24 (32-bit).
        const auto* header = reinterpret_cast<const uint8_t*>(*frame);
        Rect stored;
        // The raw bytes are copied out rather than read through a cast pointer, so the check
        // depends on the offsets alone. The stored bottom must be 7 + 4 = 11, the edge itself and
        // not the height.
        std::memcpy(&stored, header, sizeof stored);
        EXPECT_EQ(stored.left, -3);
        EXPECT_EQ(stored.bottom, 11);
        int32_t storedRowBytes;
        std::memcpy(&storedRowBytes, header + 16, 4);
        EXPECT_EQ(storedRowBytes, rowBytes);
        // The pixel pointer is compared through the member, because its width depends on the build
        // while the fields before it are fixed at 4 bytes each.
        EXPECT_EQ((*frame)->pixels, tavlGetPixels(frame));
        // Every byte of every row is writable (the sanitizer run checks the bounds).
        auto* bottom = static_cast<uint8_t*>(tavlGetPixels(frame));
        std::memset(bottom, 0x5a, size_t(rowBytes) * 4);
        tavlDispose(frame);
    }
    // The cases above check sizes for chosen codes; this sweep checks that the allocator accepts
    // whatever the table lists. The expected count has to change together with the table. The odd
    // width of 7 also leaves an incomplete group in formats that pair their pixels.
    int32_t count = 0;
    const PixelFormatInfo* table = PixelFormatTable(&count);
    EXPECT_EQ(count, 39);
    for (int32_t i = 0; i < count; ++i) {
        const Rect bounds{0, 0, 7, 3};
        TavlHand frame = HostNewFrame(bounds, table[i].code);
        // A refusal is recorded without ending the test, so the remaining codes are still tried.
        // The dispose that follows then gets a null frame, which it has to accept.
        EXPECT_NE(frame, nullptr);
        tavlDispose(frame);
    }
}

TEST(Frames, TopLineIsTheLastRowInMemory) {
    const Rect bounds{0, 0, 4, 3};
    TavlHand frame = tavlNew(&bounds);
    ASSERT_NE(frame, nullptr);
    // tavlNew takes no format argument, so this fixes its default.
    EXPECT_EQ(HostFramePixelFormat(frame), FourCC("bgra"));
    auto* pixels = static_cast<uint8_t*>(tavlGetPixels(frame));
    const int32_t rowBytes = tavlGetRowbytes(frame);
    // Picture row y lies at (height - 1 - y) * rowBytes from the pixel pointer. With 3 rows, row 0
    // starts at 2 * rowBytes and the last picture row starts at the pointer itself.
    EXPECT_EQ(tavlTopLine(pixels, rowBytes, 3), pixels + 2 * rowBytes);
    WritePixelBgra(frame, 1, 0, 0x11223344);  // picture row 0 is the top row
    uint32_t top;
    // Column 1 of a 4-byte format begins 4 bytes into the row, hence the + 4.
    std::memcpy(&top, pixels + 2 * rowBytes + 4, 4);
    EXPECT_EQ(top, 0x11223344u);
    tavlDispose(frame);
}

TEST(Frames, RefusesWhatCannotBeHeld) {
    const LeakGuard guard;
    // The sizes have to be worked out in more than 32 bits. INT32_MAX - INT32_MIN is 4294967295,
    // which would wrap to -1, and 0x7fffffff pixels of 4 bytes make a row of 8589934588 bytes.
    const Rect refused[] = {
        {0, 0, -1, 5},                  // inverted
        {0, 5, 5, 0},                   // inverted
        {INT32_MIN, 0, INT32_MAX, 1},   // width beyond 32 bits
        {0, 0, 1 << 20, 1 << 20},       // 4 TB
        {0, 0, 100000, 100000},         // 40 GB
        {0, 0, 0x7fffffff, 1},          // row bytes beyond 32 bits
    };
    for (const Rect& r : refused) EXPECT_EQ(tavlNew(&r), nullptr);
    EXPECT_EQ(tavlNew(nullptr), nullptr);
    const Rect ok{0, 0, 4, 4};
    // The rectangle is a good one, so these two refusals can come only from the code.
    EXPECT_EQ(HostNewFrame(ok, FourCC("badf")), nullptr);
    EXPECT_EQ(HostNewFrame(ok, FourCC("rgba")), nullptr);
    // An empty frame is a frame: its operations simply touch nothing.
    const Rect empty{3, 3, 3, 3};
    // Equal edges are accepted while a right edge left of the left one is refused, so the size
    // check has to reject negative extents but not zero.
    TavlHand frame = tavlNew(&empty);
    ASSERT_NE(frame, nullptr);
    tavlDispose(frame);
    tavlDispose(nullptr);
    guard.ExpectNoLeaks();
}

TEST(Frames, AspectRatioDefaultsToSquare) {
    const Rect bounds{0, 0, 2, 2};
    TavlHand frame = tavlNew(&bounds);
    EXPECT_EQ(tavlGetPixelAspectRatio(frame), 0x10001u);
    // The ratio is two 16-bit halves, both 1 by default. The halves 10 and 11 differ, so swapping
    // them on the way in or out would show.
    HostSetPixelAspectRatio(frame, 0x000a000bu);
    EXPECT_EQ(tavlGetPixelAspectRatio(frame), 0x000a000bu);
    tavlDispose(frame);
}

TEST(Frames, HeadersMadeElsewhereWorkWithEveryOperation) {
    // A header another host lays out by hand: rows of 3 pixels and 4 bytes of padding.
    std::vector<uint8_t> pixels(16 * 2, 0);
    // The bounds are 3 wide and 2 high, so each 16-byte row holds 12 bytes of picture and 4 of
    // padding.
    TavlHeader header{{10, 20, 13, 22}, 16, FourCC("bgra"), pixels.data()};
    TavlHeader* master = &header;
    // A frame handle points to a pointer to the header, so both levels are built here from local
    // variables that must outlive the calls below.
    TavlHand frame = &master;
    EXPECT_EQ(tavlGetPixelAspectRatio(frame), 0x10001u);
    tavlLockPixels(frame);
    tavlUnlockPixels(frame);
    HostSetPixelAspectRatio(frame, 0x20001);
    // The rectangle covers far more than the frame's bounds of (10, 20) to (13, 22), so the fill
    // must be clipped to them or it would write outside the 32-byte buffer.
    const Rect all{0, 0, 100, 100};
    tavlFillRect(frame, &all, 0xff010203u);
    // The low byte of the colour, blue, comes first in memory. Byte 16 + 8 is the third and last
    // pixel of the second row.
    EXPECT_EQ(pixels[0], 3);
    EXPECT_EQ(pixels[12], 0) << "padding untouched";
    EXPECT_EQ(pixels[16 + 8], 3);
    tavlDispose(frame);  // not the host's: left alone
    EXPECT_EQ(master, &header);
}

TEST(Accounting, CountsEveryKindAndInjectsFailures) {
    MemoryFuncs* memory = HostFunctionTables()->memoryFuncs;
    OffscreenFuncs* offscreen = HostFunctionTables()->offscreenFuncs;
    // Later counts are compared with this snapshot and not with zero, so whatever is already live
    // does not disturb the test.
    const HostCounts before = HostLiveCounts();
    void* block = memory->newPtr(10);
    auto* zeroed = static_cast<uint8_t*>(memory->newPtrClear(33));
    Handle handle = memory->newHandle(6);
    Handle zeroHandle = memory->newHandleClear(9);
    const Rect bounds{0, 0, 3, 3};
    TavlHand frame = offscreen->newOffscreen(&bounds);
    ASSERT_TRUE(block && zeroed && handle && zeroHandle && frame);
    HostCounts during = HostLiveCounts();
    // Each kind has its own counter. The frame raises only the frame count: handles go up by
    // exactly the two asked for directly.
    EXPECT_EQ(during.blocks, before.blocks + 2);
    EXPECT_EQ(during.handles, before.handles + 2);
    EXPECT_EQ(during.frames, before.frames + 1);
    EXPECT_EQ(HostFramePixelFormat(frame), FourCC("bgra"));
    for (int i = 0; i < 33; ++i) EXPECT_EQ(zeroed[i], 0);
    for (int i = 0; i < 9; ++i) EXPECT_EQ((*zeroHandle)[i], 0);
    EXPECT_EQ(memory->getHandleSize(handle), 6);
    EXPECT_EQ(memory->getHandleSize(zeroHandle), 9);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(*handle) % 16, 0u);
    memory->disposePtr(block);
    memory->disposePtr(zeroed);
    memory->disposeHandle(handle);
    memory->disposeHandle(zeroHandle);
    offscreen->disposeOffscreen(frame);
    memory->disposePtr(nullptr);
    memory->disposeHandle(nullptr);
    EXPECT_EQ(HostLiveCounts().Total(), before.Total());

    EXPECT_EQ(memory->newPtr(-1), nullptr);
    EXPECT_EQ(memory->newHandle(-5), nullptr);

    // One allocation fails: the n-th from now, counting from 0; the ones after it succeed.
    HostFailAllocationAfter(1);
    // With 1 armed, this request is number 0 and succeeds, the handle below is number 1 and fails,
    // and the third succeeds because the injected failure is used up.
    void* first = memory->newPtr(4);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(memory->newHandleClear(4), nullptr);
    void* third = memory->newPtr(4);
    EXPECT_NE(third, nullptr);
    memory->disposePtr(first);
    memory->disposePtr(third);
    HostFailAllocationAfter(0);
    EXPECT_EQ(tavlNew(&bounds), nullptr);
    // A frame is two allocations: a failure of the second leaves nothing behind.
    HostFailAllocationAfter(1);
    EXPECT_EQ(tavlNew(&bounds), nullptr);
    HostFailAllocationAfter(5);
    HostFailAllocationAfter(-1);
    for (int i = 0; i < 8; ++i) memory->disposePtr(memory->newPtr(1));
    EXPECT_EQ(HostLiveCounts().Total(), before.Total());
}

TEST(Suites, BrokerHandsOutTheFrameSuite) {
    SuiteBroker* broker = HostFunctionTables()->utilityFuncs->getSuiteBroker();
    ASSERT_NE(broker, nullptr);
    const int64_t before = HostSuitesHeld();
    const void* suite = nullptr;
    ASSERT_EQ(broker->acquireSuite(kTavlSuiteName, 1, &suite), 0);
    ASSERT_NE(suite, nullptr);
    EXPECT_EQ(HostSuitesHeld(), before + 1);
    const Rect bounds{0, 0, 2, 2};
    TavlHand frame = HostNewFrame(bounds, FourCC("VUya"));
    uint32_t format = 0;
    // The entry read at byte 20 of the 32-bit table.
    const auto* table = static_cast<const TavlSuite*>(suite);
    // Five pointers come before this entry, which is byte 20 with 4-byte pointers and byte 40 with
    // 8-byte ones. Adding or reordering entries ahead of it would break callers that read the
    // table by offset.
    EXPECT_EQ(offsetof(TavlSuite, getPixelFormat), 5 * sizeof(void*));
    EXPECT_EQ(table->getPixelFormat(frame, &format), 0);
    EXPECT_EQ(format, FourCC("VUya"));
    tavlDispose(frame);
    // A suite is released by name and version, not by its pointer, so the pair has to match the
    // one acquired.
    EXPECT_EQ(broker->releaseSuite(kTavlSuiteName, 1), 0);
    EXPECT_EQ(HostSuitesHeld(), before);

    // The pointer starts out non-null so that the check after the failed acquire proves that the
    // broker cleared it. Failed acquires must not raise the held count either.
    suite = &bounds;
    EXPECT_NE(broker->acquireSuite("Orsoni No Such Suite", 1, &suite), 0);
    EXPECT_EQ(suite, nullptr);
    EXPECT_NE(broker->acquireSuite(kTavlSuiteName, 7, &suite), 0);
    EXPECT_EQ(HostSuitesHeld(), before);
}

TEST(FunctionTables, MainWindowIsAHandle) {
    EXPECT_NE(HostFunctionTables()->windowFuncs->getMainWnd(), nullptr);
}

}  // namespace
