// CachedSuite: the suite pointer a unit keeps in its static cache, acquired on first use, retried
// after a failed acquisition, and safe to reach from many render threads at once (the
// ThreadSanitizer configuration runs this test too).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "framework/core/settings.h"

namespace {

// A fake host leads CachedSuite from the record through its function tables to a broker that
// counts acquisitions and can refuse them. The tests compare the returned pointer with kSuite, and
// the first also checks the count. Counter and refusal switch are globals: the first test sets
// both before use and leaves refusal off, which the second relies on.
struct FakeSuite {
    int32_t tag;
};
const FakeSuite kSuite = {42};

std::atomic<int32_t> g_acquisitions{0};
std::atomic<bool> g_brokerRefuses{false};

int32_t Acquire(const char*, int32_t, const void** suite) {
    g_acquisitions.fetch_add(1);
    // A refusal is still counted, and the output pointer stays unwritten.
    if (g_brokerRefuses.load()) return -1;
    *suite = &kSuite;
    return 0;
}
int32_t Release(const char*, int32_t) {
    return 0;
}
SuiteBroker g_broker = {Acquire, Release};
SuiteBroker* Broker() {
    return &g_broker;
}

struct FakeHost {
    UtilityFuncs utility{};
    HostFuncs funcs{};
    TransitionRecord record{};
    // The tables point at members of this same object, so a copy would still refer to the
    // original.
    FakeHost() {
        utility.getSuiteBroker = Broker;
        funcs.utilityFuncs = &utility;
        record.hostFuncs = &funcs;
    }
};

TEST(CachedSuite, AcquiresOnceAndRetriesAfterARefusal) {
    FakeHost host;
    const FakeSuite* cache = nullptr;
    g_acquisitions = 0;
    g_brokerRefuses = true;
    EXPECT_EQ(CachedSuite(host.record, "Fake Suite", 1, cache), nullptr);
    EXPECT_EQ(cache, nullptr);
    g_brokerRefuses = false;
    EXPECT_EQ(CachedSuite(host.record, "Fake Suite", 1, cache), &kSuite);
    EXPECT_EQ(CachedSuite(host.record, "Fake Suite", 1, cache), &kSuite);
    // One refused call and one successful call; the third is answered from the cache.
    EXPECT_EQ(g_acquisitions.load(), 2);
    EXPECT_EQ(cache, &kSuite);
}

TEST(CachedSuite, FirstUseFromManyThreadsAtOnce) {
    FakeHost host;
    for (int round = 0; round < 20; ++round) {
        const FakeSuite* cache = nullptr;
        // A starting gate: threads spin until all 16 have arrived, so their first calls overlap on
        // the empty cache.
        std::atomic<int32_t> waiting{16};
        std::atomic<int32_t> wrong{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 16; ++t)
            threads.emplace_back([&] {
                waiting.fetch_sub(1);
                while (waiting.load() > 0) std::this_thread::yield();
                for (int i = 0; i < 100; ++i)
                    if (CachedSuite(host.record, "Fake Suite", 1, cache) != &kSuite) ++wrong;
            });
        for (std::thread& t : threads) t.join();
        EXPECT_EQ(wrong.load(), 0);
        EXPECT_EQ(cache, &kSuite);
    }
}

}  // namespace
