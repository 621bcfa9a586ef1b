// Module-wide state for the life of the loaded library: the registry list and the two handles to
// the host's module object through which every resource is loaded.
#pragma once
#include <cstdint>
#include <vector>

#include "framework/host/hvn.h"
#include "framework/record.h"

struct RegistryEntry {
    uint32_t kind;  // always 8
    uint32_t index;
    TransitionEntry entry;
    uint16_t descriptorId;
};

std::vector<RegistryEntry>& RegistryList();

// The registry's handle (descriptor loading) and the resource loaders' handle; both refer to the
// same object while the library is attached.
HVN::ObjectPtr<HVN::Module>& RegistryModule();
HVN::ObjectPtr<HVN::Module>& ResourceModule();

// The library entry point (the platform calls it with kProcessAttach / kProcessDetach).
int32_t ModuleEntryPoint(HINSTANCE instance, uint32_t reason);
