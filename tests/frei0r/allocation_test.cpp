// A plug-in's update allocates nothing of its own once its thread has rendered a frame of the
// size: the heap blocks made during an update are exactly those the transition's entry makes when
// a host calls it directly, and no host object outlives the update.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "host/host_api.h"
#include "tests/frei0r/plugin_loader.h"
#include "tests/support/test_host.h"

namespace {
thread_local bool t_counting = false;
thread_local int t_allocations = 0;

// The heap blocks the calling thread makes during `call`.
template <class F>
int AllocationsDuring(F&& call) {
    t_allocations = 0;
    t_counting = true;
    call();
    t_counting = false;
    return t_allocations;
}
}  // namespace

// Not inlined: the compiler would otherwise see free() meet a block of operator new and warn.
__attribute__((noinline)) void* operator new(size_t n) {
    if (t_counting) ++t_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept {
    std::free(p);
}
__attribute__((noinline)) void operator delete(void* p, size_t) noexcept {
    std::free(p);
}

namespace {

using frei0r_test::Plugin;
using frei0r_test::Words;

constexpr int kWidth = 64, kHeight = 40;

TEST(Frei0rAllocations, AnUpdateMakesOnlyTheTransitionsOwnBlocks) {
    if (frei0r_test::PluginNames().empty())
        GTEST_SKIP() << "no plug-ins in " << frei0r_test::PluginFolder();
    const auto a = Words(tooltest::PositionPicture(kWidth, kHeight, 0));
    const auto b = Words(tooltest::PositionPicture(kWidth, kHeight, 1));
    std::vector<uint32_t> out(a.size());
    // Transitions whose default direction is what a record with direction 0 draws, some of them
    // drawing without any block, some with vertex lists, masks or warps.
    for (const char* key : {"AdditiveDissolve", "CrossDissolve", "ChannelMap", "Wipe", "IrisRound",
                            "IrisStar", "CrossZoom", "Swirl"}) {
        SCOPED_TRACE(key);
        Plugin plugin(frei0r_test::PluginFileName(key));
        ASSERT_TRUE(plugin.ok()) << plugin.error;
        ASSERT_EQ(plugin.init(), 1);
        f0r_instance_t instance = plugin.construct(kWidth, kHeight);
        plugin.SetDouble(instance, 0, 0.5);
        auto update = [&] { plugin.update2(instance, 0, a.data(), b.data(), nullptr, out.data()); };
        update();  // this thread's frames are made here
        const int inUpdate = AllocationsDuring(update);

        TestRecord direct(kWidth, kHeight);
        direct.rec.part = 5000, direct.rec.total = 10000;
        const TransitionEntry entry = EntryForKey(key);
        ASSERT_NE(entry, nullptr);
        direct.Run(entry);  // lookup tables and suites are loaded here
        EXPECT_EQ(inUpdate, AllocationsDuring([&] { direct.Run(entry); }));
        plugin.destruct(instance);
        plugin.deinit();
    }
}

TEST(Frei0rAllocations, NoHostObjectOutlivesAnUpdate) {
    const auto names = frei0r_test::PluginNames();
    if (names.empty()) GTEST_SKIP() << "no plug-ins in " << frei0r_test::PluginFolder();
    const auto a = Words(tooltest::PositionPicture(kWidth, kHeight, 0));
    const auto b = Words(tooltest::PositionPicture(kWidth, kHeight, 1));
    std::vector<uint32_t> out(a.size());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Plugin plugin(name);
        ASSERT_TRUE(plugin.ok()) << plugin.error;
        ASSERT_EQ(plugin.init(), 1);
        f0r_instance_t instance = plugin.construct(kWidth, kHeight);
        plugin.SetDouble(instance, 0, 0.4);
        plugin.update2(instance, 0, a.data(), b.data(), nullptr, out.data());
        const HostCounts before = HostLiveCounts();
        for (int i = 0; i < 3; ++i)
            plugin.update2(instance, 0, a.data(), b.data(), nullptr, out.data());
        const HostCounts after = HostLiveCounts();
        EXPECT_EQ(after.blocks, before.blocks);
        EXPECT_EQ(after.handles, before.handles);
        EXPECT_EQ(after.frames, before.frames);
        EXPECT_EQ(after.other, before.other);
        plugin.destruct(instance);
        plugin.deinit();
    }
}

}  // namespace
