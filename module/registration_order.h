// The fixed registration order: one row per transition, the keys of descriptors.tsv in C order.
// The table is generated from descriptors.tsv (resources/generators/registration_table.cpp).
#pragma once
#include <cstdint>
#include <span>

#include "framework/core/registry.h"

struct RegistrationRow {
    const char* key;  // the descriptor's key, "AdditiveDissolve"
    uint16_t descriptorId;
    RegistrationFunction registerUnit;
};

// Every transition in the fixed order.
std::span<const RegistrationRow> RegistrationTable();

// Calls every transition unit's registration function in the fixed order, each with
// index = the registry's current number of entries (as `count` reports it).
void RegisterAllTransitions(Ykt::PluginRegistry* registry, uint32_t (*count)());
