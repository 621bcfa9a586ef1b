// A block from the record's memoryFuncs (allocate at 0, free at 12), freed by its owner on every
// path: the mask bits handed to the host, the 32000-byte scratch block for integer vertices.
#pragma once
#include <cstdint>
#include <utility>

#include "contract/record.h"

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
