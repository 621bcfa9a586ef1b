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
// Whether an allocation failure armed by HostFailAllocationAfter is still to come.
bool HostAllocationFailurePending();

// A 16-byte aligned block of `bytes` (zero-filled when asked), or null when memory runs out or
// injection says no. Not counted by itself: the caller counts the object it makes.
void* HostRawAllocate(size_t bytes, bool zero);
void HostRawFree(void* block);  // null is ignored

// Test-only operator-new failure inside the host: after HostFailOperatorNewAfter(n) the n-th
// operator new (0 the first) called from the host library's own code throws std::bad_alloc,
// once; a negative n disarms. It answers how many host allocations were still to go before the
// failing one (negative once it has failed, or when disarmed), so a sweep knows when a call
// made fewer. A program that wants it replaces operator new and asks HostOperatorNewFails with
// its caller's address.
int64_t HostFailOperatorNewAfter(int64_t n);
bool HostOperatorNewFails(const void* caller);
