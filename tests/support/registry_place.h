// A transition's place in the registry: registered once, at the index it was given, between the
// transitions that come before and after it in the fixed order of the registration table.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>

#include "module/module_state.h"
#include "module/registration_order.h"
#include "tests/support/test_host.h"

// "" when the transition of descriptor `id` is in its place, else what is wrong.
inline std::string RegistryNeighbours(uint16_t id) {
    EntryForDescriptor(id);  // registers the module's transitions when that has not been done
    const auto& list = RegistryList();
    const auto rank = [](uint16_t d) {
        const auto table = RegistrationTable();
        return std::find_if(table.begin(), table.end(),
                            [d](const RegistrationRow& row) { return row.descriptorId == d; }) -
               table.begin();
    };
    size_t found = list.size(), seen = 0;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].descriptorId == id) found = i, ++seen;
    if (seen != 1) return std::to_string(id) + " registered " + std::to_string(seen) + " times";
    if (list[found].index != found) return "index " + std::to_string(list[found].index);
    if (found > 0 && rank(list[found - 1].descriptorId) >= rank(id))
        return "after " + std::to_string(list[found - 1].descriptorId);
    if (found + 1 < list.size() && rank(list[found + 1].descriptorId) <= rank(id))
        return "before " + std::to_string(list[found + 1].descriptorId);
    return "";
}
