#include "host/accounting.h"

#ifndef _WIN32
#include <dlfcn.h>
#include <execinfo.h>
#endif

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

// Whether an allocation whose operator new returns to `caller` was asked for by the host's own
// code: the first frame from there up that is neither the C++ library nor a standard-library
// template (which this library exports, and other libraries may run) decides.
// The failure hook is a test facility of the Linux build, which alone can name a frame's library;
// on Windows no allocation counts as the host's and the hook never fires.
bool CalledFromHost(const void* caller) {
#ifdef _WIN32
    (void)caller;
    return false;
#else
    static const void* const base = [] {
        Dl_info self{};
        return dladdr(reinterpret_cast<const void*>(&HostOperatorNewFails), &self) ? self.dli_fbase
                                                                                   : nullptr;
    }();
    void* frames[48];
    int count = backtrace(frames, 48);
    int at = 0;
    while (at < count && frames[at] != caller) ++at;
    if (at == count) {  // no unwinding here: the caller alone decides
        frames[0] = const_cast<void*>(caller);
        at = 0, count = 1;
    }
    for (int i = at; i < count; ++i) {
        Dl_info info{};
        if (!dladdr(frames[i], &info)) return false;
        const bool cxxLibrary = info.dli_fname && std::strstr(info.dli_fname, "libstdc++");
        const bool standardTemplate =
            info.dli_sname && (std::strncmp(info.dli_sname, "_ZNSt", 5) == 0 ||
                               std::strncmp(info.dli_sname, "_ZNKSt", 6) == 0 ||
                               std::strncmp(info.dli_sname, "_ZSt", 4) == 0);
        if (cxxLibrary || (info.dli_fbase == base && standardTemplate)) continue;
        return info.dli_fbase == base;
    }
    return false;
#endif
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
    if (g_newsLeft.load(std::memory_order_relaxed) < 0 || !CalledFromHost(caller)) return false;
    return !CountDown(g_newsLeft);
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
