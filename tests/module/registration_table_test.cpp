// The list of transitions is kept once, in descriptors.tsv: the generated registration table, the
// descriptor-id constants and what the registry hands a host all agree with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "contract/meta_plugin.h"
#include "generated/descriptor_ids.h"
#include "module/module_state.h"
#include "module/registration_order.h"
#include "resources/descriptors_table.h"
#include "tests/support/test_host.h"

namespace {

std::vector<DescriptorRow> RowsByKey() {
    std::ifstream in(std::string(TRANSITIONS_SOURCE_DIR) + "/resources/descriptors.tsv");
    EXPECT_TRUE(in) << "cannot read descriptors.tsv";
    std::vector<DescriptorRow> rows = ParseDescriptorTable(in);
    std::sort(rows.begin(), rows.end(), [](const DescriptorRow& a, const DescriptorRow& b) {
        return std::strcmp(a.key.c_str(), b.key.c_str()) < 0;
    });
    return rows;
}

// One row per descriptor, in the C order of the keys, with the descriptor's id.
TEST(RegistrationTable, IsTheDescriptorTableInKeyOrder) {
    const std::vector<DescriptorRow> rows = RowsByKey();
    const auto table = RegistrationTable();
    ASSERT_EQ(table.size(), rows.size());
    EXPECT_EQ(kTransitionCount, rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(table[i].key, rows[i].key) << "position " << i;
        EXPECT_EQ(table[i].descriptorId, rows[i].id) << rows[i].key;
        EXPECT_NE(table[i].registerUnit, nullptr) << rows[i].key;
    }
    // The constants are the same ids, named by key.
    const auto idOf = [&rows](const char* key) {
        for (const DescriptorRow& row : rows)
            if (row.key == key) return int(row.id);
        return -1;
    };
    EXPECT_EQ(descriptor_id::kAdditiveDissolve, idOf("AdditiveDissolve"));
    EXPECT_EQ(descriptor_id::kDipToBlack, idOf("DipToBlack"));
    EXPECT_EQ(descriptor_id::kWipe, idOf("Wipe"));
    EXPECT_EQ(descriptor_id::kZoomTrails, idOf("ZoomTrails"));
}

// What a host reads through QKMetaPlugin (count, entries, descriptors) is the table, row by row:
// each registered descriptor names the row's key and is the row's resource.
TEST(RegistrationTable, IsWhatTheRegistryHandsOut) {
    ASSERT_EQ(QKMetaPlugin(kMetaClear, nullptr), kMetaOk);
    const std::vector<RegisteredTransition> registered = RegisteredTransitions();
    const auto table = RegistrationTable();
    ASSERT_EQ(registered.size(), table.size());
    const auto& list = RegistryList();
    for (size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(table[i].key);
        EXPECT_EQ(registered[i].key, table[i].key);
        EXPECT_EQ(list[i].descriptorId, table[i].descriptorId);
        EXPECT_EQ(list[i].index, i);
    }
}

}  // namespace
