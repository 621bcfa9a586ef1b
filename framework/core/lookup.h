// Lookup tables (resources of type "LOOKUP") loaded once per transition unit and kept for the life
// of the library. A unit holds one LookupTableSlot as a static, naming the tables it loads; the
// first call for a table loads it under the unit's recursive mutex (testing the pointer again
// inside the lock), later calls read the pointer without locking.
#pragma once
#include <atomic>
#include <cstdint>

#include "contract/host/hvn.h"
#include "contract/host/tlkcore.h"

struct LookupTableSlot {
    static constexpr int kMaxTables = 2;

    explicit LookupTableSlot(uint16_t id0, uint16_t id1 = 0) : ids{id0, id1} {}
    LookupTableSlot(const LookupTableSlot&) = delete;
    LookupTableSlot& operator=(const LookupTableSlot&) = delete;

    tlkcore::RecursiveMutex mutex;
    const uint16_t ids[kMaxTables];
    std::atomic<const void*> tables[kMaxTables] = {};
};

// The bytes of table `id` (one of the slot's ids), loaded through the module object's persistent
// resource loader; null when the resource is missing, in which case the next call tries again.
const void* LoadLookupTable(LookupTableSlot& slot, uint16_t id);
// The same through a given module object (null: nothing can be loaded).
const void* LoadLookupTable(LookupTableSlot& slot, uint16_t id, HVN::Module* module);

// The gray table shared by several units: 768 bytes, entries i, 256 + i and 512 + i holding
// floor(i * 299 / 1000), floor(i * 587 / 1000) and floor(i * 114 / 1000). A gray value never
// exceeds 254.
inline uint8_t GrayOf(const uint8_t* table, uint8_t red, uint8_t green, uint8_t blue) {
    return uint8_t(table[red] + table[256 + green] + table[512 + blue]);
}
