// Lookup tables are loaded once per unit and table, under the unit's lock, and a missing table
// is retried on the next call.
#include "framework/core/lookup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// A module object whose persistent loader counts its calls and takes its time, so that two
// threads arriving together overlap inside the loader.
class CountingModule : public HVN::Module {
public:
    CountingModule() : HVN::Module(nullptr) {}
    int32_t LoadPersistentResource(uint16_t id, HVN::ResourceType type,
                                   const void** value) override {
        ++loads;
        lastId = id;
        lastTypeIsLookup = std::u16string_view(type) == u"LOOKUP";
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        *value = present ? static_cast<const void*>(bytes) : nullptr;
        return present ? 0 : -1;
    }
    std::atomic<int> loads{0};
    std::atomic<bool> present{true};
    uint16_t lastId = 0;
    bool lastTypeIsLookup = false;
    uint8_t bytes[4] = {1, 2, 3, 4};
};

TEST(LoadLookupTable, TwoThreadsAtOnceLoadOnce) {
    CountingModule module;
    LookupTableSlot slot(2350, 2351);
    std::atomic<int> ready{0};
    const void* seen[2] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&, t] {
            ++ready;
            while (ready < 2) {
            }
            seen[t] = LoadLookupTable(slot, 2351, &module);
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(module.loads, 1);
    EXPECT_EQ(module.lastId, 2351);
    EXPECT_TRUE(module.lastTypeIsLookup);
    EXPECT_EQ(seen[0], module.bytes);
    EXPECT_EQ(seen[1], module.bytes);
    // Later calls take the stored pointer without loading; the unit's other table is its own.
    EXPECT_EQ(LoadLookupTable(slot, 2351, &module), module.bytes);
    EXPECT_EQ(module.loads, 1);
    EXPECT_EQ(LoadLookupTable(slot, 2350, &module), module.bytes);
    EXPECT_EQ(module.loads, 2);
}

TEST(LoadLookupTable, MissingTableGivesNullAndIsRetried) {
    CountingModule module;
    module.present = false;
    LookupTableSlot slot(2950);
    EXPECT_EQ(LoadLookupTable(slot, 2950, &module), nullptr);
    EXPECT_EQ(LoadLookupTable(slot, 2950, &module), nullptr);
    EXPECT_EQ(module.loads, 2);
    module.present = true;
    EXPECT_EQ(LoadLookupTable(slot, 2950, &module), module.bytes);
    EXPECT_EQ(LoadLookupTable(slot, 2950, &module), module.bytes);
    EXPECT_EQ(module.loads, 3);
}

TEST(LoadLookupTable, AnIdTheUnitDoesNotNameIsNotLoaded) {
    CountingModule module;
    LookupTableSlot slot(2150);
    EXPECT_EQ(LoadLookupTable(slot, 2880, &module), nullptr);
    EXPECT_EQ(module.loads, 0);
}

TEST(LoadLookupTable, LoadsTheModulesOwnTables) {
    LookupTableSlot slot(2150);
    const auto* gray = static_cast<const uint8_t*>(LoadLookupTable(slot, 2150));
    ASSERT_NE(gray, nullptr);
    EXPECT_EQ(GrayOf(gray, 255, 255, 255), 254);
    EXPECT_EQ(GrayOf(gray, 0, 255, 0), 149);
    EXPECT_EQ(LoadLookupTable(slot, 2150), gray);
}

}  // namespace
