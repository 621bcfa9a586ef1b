// Owners of what one call makes through the host: each releases its object when the owner ends,
// on every path, exceptions included. Every unit that needs a scratch frame, a host block or a
// suite for one use takes it through these.
#pragma once
#include <cstdint>
#include <utility>

#include "contract/host/tavl.h"
#include "contract/record.h"

// A host frame made for one call (tavlNew, or handed over), disposed with its owner. Reset
// disposes it early.
struct OwnedFrame {
    TavlHand frame = nullptr;
    OwnedFrame() = default;
    explicit OwnedFrame(TavlHand f) : frame(f) {}
    OwnedFrame(const OwnedFrame&) = delete;
    OwnedFrame& operator=(const OwnedFrame&) = delete;
    ~OwnedFrame() { Reset(); }
    void Reset() {
        if (frame) tavlDispose(frame);
        frame = nullptr;
    }
};

// A suite acquired through the record's broker for one use and released when the owner ends.
struct ScopedSuite {
    ScopedSuite(const TransitionRecord& record, const char* suiteName, int32_t suiteVersion)
        : name(suiteName), version(suiteVersion) {
        const HostFuncs* host = record.hostFuncs;
        if (!host || !host->utilityFuncs || !host->utilityFuncs->getSuiteBroker) return;
        broker = host->utilityFuncs->getSuiteBroker();
        if (!broker || !broker->acquireSuite) return;
        const void* acquired = nullptr;
        if (broker->acquireSuite(name, version, &acquired) == 0) suite = acquired;
    }
    ~ScopedSuite() {
        if (suite && broker->releaseSuite) broker->releaseSuite(name, version);
    }
    ScopedSuite(const ScopedSuite&) = delete;
    ScopedSuite& operator=(const ScopedSuite&) = delete;
    template <class Suite>
    const Suite* As() const {
        return static_cast<const Suite*>(suite);
    }

    SuiteBroker* broker = nullptr;
    const char* name;
    int32_t version;
    const void* suite = nullptr;
};

// A block from the record's memoryFuncs (allocate at 0, free at 12), freed by its owner on every
// path: the mask bits handed to the host, the 32000-byte scratch block for integer vertices.

struct HostBlock {
    MemoryFuncs* funcs = nullptr;
    void* data = nullptr;
    int32_t size = 0;

    HostBlock() = default;
    HostBlock(const HostBlock&) = delete;
    HostBlock& operator=(const HostBlock&) = delete;
    HostBlock(HostBlock&& other) noexcept
        : funcs(other.funcs), data(std::exchange(other.data, nullptr)), size(other.size) {}
    HostBlock& operator=(HostBlock&& other) noexcept {
        if (this != &other) {
            Free();
            funcs = other.funcs;
            data = std::exchange(other.data, nullptr);
            size = other.size;
        }
        return *this;
    }
    ~HostBlock() { Free(); }

    void Free() {
        if (data && funcs && funcs->disposePtr) funcs->disposePtr(data);
        data = nullptr;
    }
    bool IsNull() const { return data == nullptr; }
    template <class T>
    T* As() const {
        return static_cast<T*>(data);
    }
};

// n bytes (zero-filled when asked) from the record's memoryFuncs; null when the host refuses.
inline HostBlock AllocateHostBlock(const TransitionRecord& record, int32_t size,
                                   bool zeroFilled = false) {
    HostBlock block;
    if (size <= 0 || !record.hostFuncs || !record.hostFuncs->memoryFuncs) return block;
    MemoryFuncs* funcs = record.hostFuncs->memoryFuncs;
    auto alloc = zeroFilled ? funcs->newPtrClear : funcs->newPtr;
    if (!alloc) return block;
    block.funcs = funcs;
    block.data = alloc(size);
    block.size = block.data ? size : 0;
    return block;
}

// The scratch block for integer vertices several transitions take: room for 4000 points.
inline constexpr int32_t kVertexScratchBytes = 32000;
