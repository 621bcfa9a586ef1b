// What a host sees of the library: the one export, QKMetaPlugin, its requests, its results and the
// two query records it fills. The query records keep their field order on every target; a 64-bit
// build widens the pointers in place with natural alignment.
#pragma once
#include <cstddef>
#include <cstdint>

#include "contract/record.h"

// Requests (the selector argument).
inline constexpr int32_t kMetaRegister = 1;       // param: const uint16_t*, a host value
inline constexpr int32_t kMetaClear = 2;          // param: ignored, may be null
inline constexpr int32_t kMetaCount = 3;          // param: uint32_t*, receives the entry count
inline constexpr int32_t kMetaGetEntry = 4;       // param: EntryQuery*
inline constexpr int32_t kMetaGetDescriptor = 5;  // param: DescriptorQuery*

// Results.
inline constexpr int32_t kMetaOk = 0;
inline constexpr int32_t kMetaBadSelector = -1;        // selector outside 1..5
inline constexpr int32_t kMetaDescriptorMissing = -2;  // no "Kzrl" resource for the entry
inline constexpr int32_t kMetaBadParam = -3;  // null param, index out of range, buffer too small

struct EntryQuery {
    uint32_t index;         // in
    uint32_t kind;          // out: always 8
    uint32_t entryIndex;    // out: the index the entry was registered with
    TransitionEntry entry;  // out
};

struct DescriptorQuery {
    uint32_t index;  // in
    void* buffer;    // in: null asks only for the length
    int32_t size;    // in: capacity of buffer; out: the descriptor's length
};

#if UINTPTR_MAX == 0xffffffffu
static_assert(offsetof(EntryQuery, entry) == 12 && sizeof(EntryQuery) == 16);
static_assert(offsetof(DescriptorQuery, buffer) == 4 && offsetof(DescriptorQuery, size) == 8);
#endif

using MetaPluginProc = int32_t (*)(int32_t selector, void* param);
extern "C" __attribute__((visibility("default"))) int32_t QKMetaPlugin(int32_t selector,
                                                                       void* param);
