// Module-wide state for the life of the loaded library: the registry list and the two handles to
// the host's module object through which every resource is loaded.
#pragma once
#include <cstdint>
#include <vector>

#include "contract/host/hvn.h"
#include "contract/record.h"
#include "framework/core/registry.h"
#include "framework/core/resources.h"

struct RegistryEntry {
    uint32_t kind;   // always 8
    uint32_t index;  // position in the registry when the entry was added
    TransitionEntry entry;
    uint16_t descriptorId;
};

// The registry list, in insertion order; it is not locked, so requests must not overlap.
std::vector<RegistryEntry>& RegistryList();

// Made on the stack for one registration pass; it holds nothing of its own.
class TransitionRegistry : public Ykt::PluginRegistry {
public:
    // Appends {8, index, entry, descriptorId}; a list that cannot grow throws std::bad_alloc.
    int32_t AddEntry(uint32_t index, TransitionEntry entry, uint16_t descriptorId) override;
};

// The registry's handle (descriptor loading); it refers to the same object as the resource
// loaders' handle, ResourceModule() of framework/core/resources.h, while the library is attached.
HVN::ObjectPtr<HVN::Module>& RegistryModule();

// The library entry point (the platform calls it with kProcessAttach / kProcessDetach).
int32_t ModuleEntryPoint(HINSTANCE instance, uint32_t reason);
