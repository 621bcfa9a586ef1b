// The registry interface the host's plug-in loader defines, and the registration functions of the
// transition units.
#pragma once
#include <cstdint>

#include "contract/record.h"

namespace Ykt {
class PluginRegistry {
public:
    virtual ~PluginRegistry() = default;                                                    // 1
    virtual int32_t AddEntry(uint32_t index, TransitionEntry entry, uint16_t descriptorId) = 0;  // 2
};
}  // namespace Ykt

// Every transition unit defines one of these: it calls registry->AddEntry(index, its entry, its
// descriptor id) and nothing else.
using RegistrationFunction = void (*)(Ykt::PluginRegistry* registry, uint32_t index);
