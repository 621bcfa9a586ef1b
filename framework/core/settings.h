// Settings blocks and host suites as a transition reaches them through its record.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstring>

#include "contract/record.h"

// The settings bytes, or null when the transition was never set up (defaults apply).
inline uint8_t* SettingsBytes(const TransitionRecord& r) {
    return r.settings ? reinterpret_cast<uint8_t*>(*r.settings) : nullptr;
}
// The 16-bit field at byte offset `offset` of the block, read in place (host byte order).
inline int16_t SettingsI16(const uint8_t* bytes, int offset) {
    int16_t v;
    std::memcpy(&v, bytes + offset, 2);
    return v;
}
inline void SetSettingsI16(uint8_t* bytes, int offset, int16_t v) { std::memcpy(bytes + offset, &v, 2); }

// Acquires a suite through the record's broker, keeping it in the unit's own static `cache`.
// A failed acquisition leaves the cache null and is retried on the next call; no lock is taken
// (concurrent first calls may each acquire it and store the same pointer). The cache is only
// ever read and written as an atomic, relaxed: the suite itself is the host's and never changes.
template <class Suite>
const Suite* CachedSuite(const TransitionRecord& r, const char* name, int32_t version,
                         const Suite*& cache) {
    std::atomic_ref<const Suite*> cached(cache);
    if (const Suite* known = cached.load(std::memory_order_relaxed)) return known;
    if (!r.hostFuncs || !r.hostFuncs->utilityFuncs || !r.hostFuncs->utilityFuncs->getSuiteBroker)
        return nullptr;
    SuiteBroker* broker = r.hostFuncs->utilityFuncs->getSuiteBroker();
    if (!broker || !broker->acquireSuite) return nullptr;
    const void* suite = nullptr;
    if (broker->acquireSuite(name, version, &suite) != 0 || !suite) return nullptr;
    cached.store(static_cast<const Suite*>(suite), std::memory_order_relaxed);
    return static_cast<const Suite*>(suite);
}
