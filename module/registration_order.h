#pragma once
#include <cstdint>

#include "framework/registry.h"

// Calls every linked transition unit's registration function in the fixed order, each with
// index = the registry's current number of entries (as `count` reports it).
void RegisterAllTransitions(Ykt::PluginRegistry* registry, uint32_t (*count)());
