// The binding layouts: the record, its host tables, the frame header and the query records keep
// their field order on every target. A 32-bit build lands on the host's offsets exactly; a 64-bit
// build widens each pointer in place and aligns every field naturally.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "contract/meta_plugin.h"
#include "contract/record.h"

namespace {

constexpr size_t kPtr = sizeof(void*);

// One field in storage order: its actual offset, its width and alignment on this target, and its
// offset in the 32-bit layout.
struct Field {
    const char* name;
    size_t offset;
    size_t width;
    size_t align;
    size_t offset32;
};

Field Ptr(const char* name, size_t offset, size_t offset32) {
    return {name, offset, kPtr, kPtr, offset32};
}
Field Int(const char* name, size_t offset, size_t width, size_t offset32) {
    return {name, offset, width, width, offset32};
}
Field Bytes(const char* name, size_t offset, size_t width, size_t offset32) {
    return {name, offset, width, 1, offset32};
}

// Walks the fields as a C compiler lays them out with natural alignment (`pack` caps alignment,
// as the 32-bit host's packed drawing table does) and checks every actual offset against it.
void ExpectLayout(const std::vector<Field>& fields, size_t pack = 64) {
    size_t at = 0;
    for (const Field& f : fields) {
        const size_t align = std::min(f.align, pack);
        at = (at + align - 1) / align * align;
        EXPECT_EQ(f.offset, at) << f.name << " is not where the field order puts it";
        if (kPtr == 4) {
            EXPECT_EQ(f.offset, f.offset32) << f.name << " off the host's offset";
        }
        at += f.width;
    }
}

#define AT(type, member) #member, offsetof(type, member)

TEST(RecordLayout, TransitionRecordKeepsTheHostsFieldOrder) {
    using R = TransitionRecord;
    ExpectLayout({
        Ptr(AT(R, settings), 0),         Ptr(AT(R, sourceA), 4),
        Ptr(AT(R, sourceB), 8),          Ptr(AT(R, destination), 12),
        Int(AT(R, part), 4, 16),         Int(AT(R, total), 4, 20),
        Bytes(AT(R, unused24), 1, 24),   Int(AT(R, direction), 1, 25),
        Bytes(AT(R, unused26), 2, 26),   Int(AT(R, startX), 4, 28),
        Int(AT(R, startY), 4, 32),       Int(AT(R, endX), 4, 36),
        Int(AT(R, endY), 4, 40),         Int(AT(R, centerX), 4, 44),
        Int(AT(R, centerY), 4, 48),      Bytes(AT(R, unused52), 8, 52),
        Ptr(AT(R, drawProcs), 60),       Bytes(AT(R, unused64), 2, 64),
        Int(AT(R, sizeFlags), 2, 66),    Int(AT(R, qualityFlags), 1, 68),
        Bytes(AT(R, unused69), 7, 69),   Ptr(AT(R, hostFuncs), 76),
        Bytes(AT(R, unused80), 40, 80),  Int(AT(R, pixelFormat), 4, 120),
        Int(AT(R, formatIndex), 4, 124), Bytes(AT(R, unused128), 16, 128),
        Int(AT(R, pluginId), 4, 144),
    });
    if (kPtr == 4) {
        EXPECT_EQ(sizeof(TransitionRecord), 148u);
    }
}

TEST(RecordLayout, HostFunctionTablesHaveTheirEntriesInSlotOrder) {
    ExpectLayout({Ptr(AT(HostFuncs, reserved0), 0), Ptr(AT(HostFuncs, memoryFuncs), 4),
                  Ptr(AT(HostFuncs, windowFuncs), 8), Ptr(AT(HostFuncs, offscreenFuncs), 12),
                  Ptr(AT(HostFuncs, utilityFuncs), 16)});
    using M = MemoryFuncs;
    ExpectLayout({Ptr(AT(M, newPtr), 0), Ptr(AT(M, reserved4), 4), Ptr(AT(M, reserved8), 8),
                  Ptr(AT(M, disposePtr), 12), Ptr(AT(M, newHandle), 16), Ptr(AT(M, reserved20), 20),
                  Ptr(AT(M, getHandleSize), 24), Ptr(AT(M, disposeHandle), 28),
                  Ptr(AT(M, newPtrClear), 32), Ptr(AT(M, newHandleClear), 36)});
    ExpectLayout({Ptr(AT(WindowFuncs, reserved0), 0), Ptr(AT(WindowFuncs, getMainWnd), 4)});
    using O = OffscreenFuncs;
    ExpectLayout({Ptr(AT(O, reserved0), 0), Ptr(AT(O, reserved4), 4), Ptr(AT(O, reserved8), 8),
                  Ptr(AT(O, newOffscreen), 12), Ptr(AT(O, disposeOffscreen), 16)});
    using U = UtilityFuncs;
    ExpectLayout({Ptr(AT(U, reserved0), 0), Ptr(AT(U, reserved4), 4), Ptr(AT(U, reserved8), 8),
                  Ptr(AT(U, readImageFile), 12), Ptr(AT(U, reserved16), 16),
                  Ptr(AT(U, reserved20), 20), Ptr(AT(U, reserved24), 24),
                  Ptr(AT(U, getSuiteBroker), 28), Ptr(AT(U, getFileFilter), 32)});
    ExpectLayout({Ptr(AT(SuiteBroker, acquireSuite), 0), Ptr(AT(SuiteBroker, releaseSuite), 4)});
}

// The 32-bit host packs its drawing table on 2-byte boundaries (callbacks at 34, 58, 62).
TEST(RecordLayout, DrawingCallbacksSitAtTheirSlots) {
    using D = DrawProcs;
    ExpectLayout({Int(AT(D, version), 2, 0),
                  {AT(D, reserved2), 8 * kPtr, kPtr, 2},
                  Ptr(AT(D, stretchRectToQuad), 34),
                  {AT(D, reserved38), 5 * kPtr, kPtr, 38},
                  Ptr(AT(D, stretchRectToFixedQuad), 58),
                  Ptr(AT(D, mapQuadToQuad), 62)},
                 kPtr == 4 ? 2 : 64);
}

TEST(RecordLayout, FrameHeaderHoldsBoundsRowBytesAndPixels) {
    using T = TavlHeader;
    ExpectLayout({{AT(T, bounds), 16, 4, 0},
                  Int(AT(T, rowBytes), 4, 16),
                  Int(AT(T, pixelFormat), 4, 20),
                  Ptr(AT(T, pixels), 24)});
}

TEST(RecordLayout, QueryRecordsKeepTheirFieldOrder) {
    ExpectLayout({Int(AT(EntryQuery, index), 4, 0), Int(AT(EntryQuery, kind), 4, 4),
                  Int(AT(EntryQuery, entryIndex), 4, 8), Ptr(AT(EntryQuery, entry), 12)});
    ExpectLayout({Int(AT(DescriptorQuery, index), 4, 0), Ptr(AT(DescriptorQuery, buffer), 4),
                  Int(AT(DescriptorQuery, size), 4, 8)});
}

#undef AT

}  // namespace
