#include "host/accounting.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "host/host_api.h"
#include "platform/aligned_memory.h"

namespace {

constexpr int kCounterCount = int(HostCounter::kSuite) + 1;

// Zero-initialised before any constructor runs, so the library's attach may count too.
constinit std::atomic<int32_t> g_live[kCounterCount] = {};
constinit std::atomic<int32_t> g_allocationsLeft{-1};  // negative: injection off

int32_t Live(HostCounter c) {
    return g_live[int(c)].load();
}

}  // namespace

void HostCountUp(HostCounter counter) {
    g_live[int(counter)].fetch_add(1);
}
void HostCountDown(HostCounter counter) {
    g_live[int(counter)].fetch_sub(1);
}

// Counts down to the one allocation that fails; injection is off again after it.
bool HostMayAllocate() {
    int32_t left = g_allocationsLeft.load();
    while (left >= 0) {
        if (g_allocationsLeft.compare_exchange_weak(left, left - 1)) return left != 0;
    }
    return true;
}

void* HostRawAllocate(size_t bytes, bool zero) {
    if (!HostMayAllocate()) return nullptr;
    const size_t rounded = (bytes + 15) / 16 * 16;
    if (rounded < bytes) return nullptr;
    void* block = AlignedAllocate(16, rounded ? rounded : 16);
    if (block && zero) std::memset(block, 0, rounded);
    return block;
}

void HostRawFree(void* block) {
    AlignedFree(block);
}

HostCounts HostLiveCounts() {
    HostCounts c{};
    c.blocks = Live(HostCounter::kBlock) + Live(HostCounter::kPixelBuffer) +
               Live(HostCounter::kTransientBlock) + Live(HostCounter::kAllocatorBlock);
    c.handles = Live(HostCounter::kHandle);
    c.frames = Live(HostCounter::kFrame) + Live(HostCounter::kBitmap);
    c.other = Live(HostCounter::kRegion) + Live(HostCounter::kResource);
    return c;
}

int64_t HostSuitesHeld() {
    return Live(HostCounter::kSuite);
}
int64_t HostPersistentResources() {
    return Live(HostCounter::kPersistentResource);
}

void HostFailAllocationAfter(int64_t n) {
    g_allocationsLeft.store(n < 0 ? -1 : n > INT32_MAX ? INT32_MAX : int32_t(n));
}
