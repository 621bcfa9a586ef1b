/*
 * Hands out lookup tables by resource id, loading them on demand and sharing each pointer through
 * an atomic in the caller's slot.
 */
#include "framework/core/lookup.h"

#include "framework/core/resources.h"

namespace {
// A lock held for one scope.
struct MutexLock {
    explicit MutexLock(tlkcore::RecursiveMutex& m) : mutex(m) { mutex.Lock(); }
    ~MutexLock() { mutex.Unlock(); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;
    tlkcore::RecursiveMutex& mutex;
};
}  // namespace

const void* LoadLookupTable(LookupTableSlot& slot, uint16_t id, HVN::Module* module) {
    int which = -1;
    // With ids {7, 0}, a request for 7 picks entry 0.
    for (int i = 0; i < LookupTableSlot::kMaxTables; ++i)
        if (slot.ids[i] == id) which = i;
    if (which < 0) return nullptr;  // not a table of this unit
    std::atomic<const void*>& table = slot.tables[which];
    // Acquire pairs with the release store below, so a thread that sees the pointer also sees the
    // loaded bytes.
    if (const void* loaded = table.load(std::memory_order_acquire)) return loaded;

    MutexLock lock(slot.mutex);
    // The mutex already orders this read, so relaxed is enough.
    const void* loaded = table.load(std::memory_order_relaxed);
    if (!loaded && module) {
        module->LoadPersistentResource(id, u"LOOKUP", &loaded);
        table.store(loaded, std::memory_order_release);  // null again when missing
    }
    return loaded;
}

const void* LoadLookupTable(LookupTableSlot& slot, uint16_t id) {
    HVN::ObjectPtr<HVN::Module>& module = ResourceModule();
    return LoadLookupTable(slot, id, module.object);
}
