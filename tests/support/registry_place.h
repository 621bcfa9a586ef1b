// A transition's place in the registry: registered once, at the index it was given, between the
// linked transitions that come before and after it in the fixed order.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "module/module_state.h"
#include "tests/support/test_host.h"

// Descriptor ids in the fixed registration order.
inline constexpr std::array<uint16_t, 72> kFixedRegistrationOrder = {
    16001, 16002, 16003, 16004, 16005, 16006, 16007, 16008, 16009, 16010, 16011, 16012,
    16013, 16014, 16015, 16016, 16017, 16075, 16019, 16020, 16021, 16076, 16022, 16023,
    16025, 16027, 16028, 16029, 16030, 16031, 16032, 16033, 16034, 16035, 16036, 16037,
    16038, 16039, 16040, 16041, 16042, 16043, 16044, 16045, 16046, 16047, 16048, 16049,
    16050, 16051, 16052, 16053, 16054, 16055, 16056, 16057, 16058, 16059, 16060, 16061,
    16062, 16063, 16065, 16066, 16067, 16068, 16069, 16070, 16071, 16072, 16073, 16074};

// "" when the transition of descriptor `id` is in its place, else what is wrong.
inline std::string RegistryNeighbours(uint16_t id) {
    EntryForDescriptor(id);  // registers the module's transitions when that has not been done
    const auto& list = RegistryList();
    const auto rank = [](uint16_t d) {
        return std::find(kFixedRegistrationOrder.begin(), kFixedRegistrationOrder.end(), d) -
               kFixedRegistrationOrder.begin();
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
