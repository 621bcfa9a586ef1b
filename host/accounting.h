// Inside the stand-in host: the counters behind HostLiveCounts and the allocation gate of failure
// injection, shared by every host component that hands objects out.
#pragma once
#include <cstddef>
#include <cstdint>

enum class HostCounter : uint8_t {
    kBlock,
    kHandle,
    kFrame,
    kPixelBuffer,
    kTransientBlock,
    kAllocatorBlock,
    kRegion,
    kBitmap,
    kResource,
    kPersistentResource,
    kSuite,
};

void HostCountUp(HostCounter counter);
void HostCountDown(HostCounter counter);

// One allocation attempt: false when failure injection makes it fail.
bool HostMayAllocate();

// A 16-byte aligned block of `bytes` (zero-filled when asked), or null when memory runs out or
// injection says no. Not counted by itself: the caller counts the object it makes.
void* HostRawAllocate(size_t bytes, bool zero);
void HostRawFree(void* block);  // null is ignored
