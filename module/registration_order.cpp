// Registration in the fixed order of the generated table.
#include "module/registration_order.h"

void RegisterAllTransitions(Ykt::PluginRegistry* registry, uint32_t (*count)()) {
    for (const RegistrationRow& row : RegistrationTable()) row.registerUnit(registry, count());
}
