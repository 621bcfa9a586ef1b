// Each transition unit's registration function adds exactly one entry, with the index it is
// given, its own entry function and its own descriptor id.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "module/registration_order.h"

namespace {

struct Added {
    uint32_t index;
    TransitionEntry entry;
    uint16_t descriptorId;
};

class RecordingRegistry : public Ykt::PluginRegistry {
public:
    int32_t AddEntry(uint32_t index, TransitionEntry entry, uint16_t descriptorId) override {
        added.push_back({index, entry, descriptorId});
        return 0;
    }
    std::vector<Added> added;
};

TEST(Registration, EveryUnitAddsOneEntryWithItsOwnDescriptor) {
    std::set<TransitionEntry> entries;
    for (const RegistrationRow& row : RegistrationTable()) {
        SCOPED_TRACE(row.key);
        RecordingRegistry registry;
        row.registerUnit(&registry, 1234);
        ASSERT_EQ(registry.added.size(), 1u);
        EXPECT_EQ(registry.added[0].index, 1234u);
        EXPECT_EQ(registry.added[0].descriptorId, row.descriptorId);
        ASSERT_NE(registry.added[0].entry, nullptr);
        EXPECT_TRUE(entries.insert(registry.added[0].entry).second)
            << "two units share one entry function";
    }
}

}  // namespace
