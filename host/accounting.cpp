#include "host/accounting.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "host/host_api.h"

namespace {

constexpr int kCounterCount = int(HostCounter::kSuite) + 1;

// Zero-initialised before any constructor runs, so the library's attach may count too.
constinit std::atomic<int32_t> g_live[kCounterCount] = {};
constinit std::atomic<int32_t> g_allocationsLeft{-1};  // negative: injection off
constinit std::atomic<int64_t> g_newsLeft{-1};         // operator new inside the host

int32_t Live(HostCounter c) {
    return g_live[int(c)].load();
}

// Counts down to the one allocation that fails; injection is off again after it.
template <typename T>
bool CountDown(std::atomic<T>& left) {
    T n = left.load();
    while (n >= 0) {
        if (left.compare_exchange_weak(n, n - 1)) return n != 0;
    }
    return true;
}

// Whether an address lies in the code of this library (the host's own objects).
bool InHostLibrary(const void* address) {
    static const void* const base = [] {
        Dl_info self{};
        return dladdr(reinterpret_cast<const void*>(&HostOperatorNewFails), &self) ? self.dli_fbase
                                                                                   : nullptr;
    }();
    Dl_info info{};
    return base && dladdr(address, &info) && info.dli_fbase == base;
}

}  // namespace

void HostCountUp(HostCounter counter) {
    g_live[int(counter)].fetch_add(1);
}
void HostCountDown(HostCounter counter) {
    g_live[int(counter)].fetch_sub(1);
}

bool HostMayAllocate() {
    return CountDown(g_allocationsLeft);
}
bool HostAllocationFailurePending() {
    return g_allocationsLeft.load() >= 0;
}

int64_t HostFailOperatorNewAfter(int64_t n) {
    return g_newsLeft.exchange(n < 0 ? -1 : n);
}

bool HostOperatorNewFails(const void* caller) {
    if (g_newsLeft.load(std::memory_order_relaxed) < 0 || !InHostLibrary(caller)) return false;
    return !CountDown(g_newsLeft);
}

void* HostRawAllocate(size_t bytes, bool zero) {
    if (!HostMayAllocate()) return nullptr;
    const size_t rounded = (bytes + 15) / 16 * 16;
    if (rounded < bytes) return nullptr;
    void* block = std::aligned_alloc(16, rounded ? rounded : 16);
    if (block && zero) std::memset(block, 0, rounded);
    return block;
}

void HostRawFree(void* block) {
    std::free(block);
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
