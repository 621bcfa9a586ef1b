// The library's single export, QKMetaPlugin, its registry, and the library entry point.
#include <cstring>

#include "contract/meta_plugin.h"
#include "contract/module_image.h"
#include "module/module_state.h"
#include "module/registration_order.h"

std::vector<RegistryEntry>& RegistryList() {
    static std::vector<RegistryEntry> list;
    return list;
}

namespace {
// Storage that static destruction leaves alone. The module-object handles are released by the
// library detach only: an executable destroys its statics before that detach, a loaded library
// after it.
template <class T>
union Undestroyed {
    T value;
    constexpr Undestroyed() : value() {}
    ~Undestroyed() {}
};
constinit Undestroyed<HVN::ObjectPtr<HVN::Module>> g_registryModule, g_resourceModule;
}  // namespace

HVN::ObjectPtr<HVN::Module>& RegistryModule() {
    return g_registryModule.value;
}
HVN::ObjectPtr<HVN::Module>& ResourceModule() {
    return g_resourceModule.value;
}

int32_t TransitionRegistry::AddEntry(uint32_t index, TransitionEntry entry, uint16_t descriptorId) {
    RegistryList().push_back({8, index, entry, descriptorId});
    return 0;
}

namespace {

uint16_t g_registerValue = 0;  // handed over with the register request; nothing reads it

uint32_t EntryCount() {
    return uint32_t(RegistryList().size());
}

int32_t GetEntry(EntryQuery& q) {
    const auto& list = RegistryList();
    if (q.index >= list.size()) return kMetaBadParam;
    q.kind = list[q.index].kind;
    q.entryIndex = list[q.index].index;
    q.entry = list[q.index].entry;
    return kMetaOk;
}

// Hands out the descriptor bytes after the resource's 2-byte prefix; a null buffer asks only for
// the length, and a buffer that is too small is left untouched.
int32_t GetDescriptor(DescriptorQuery& q) {
    const auto& list = RegistryList();
    if (q.index >= list.size()) return kMetaBadParam;
    const HVN::ObjectPtr<HVN::Module>& module = RegistryModule();
    if (!module) return kMetaDescriptorMissing;
    uint32_t resourceSize = 0;
    const void* bytes = module->LoadResource(list[q.index].descriptorId, u"Kzrl", &resourceSize);
    if (!bytes) return kMetaDescriptorMissing;
    // A damaged resource shorter than its prefix hands out nothing rather than a huge length.
    const int32_t length = resourceSize >= 2 ? int32_t(resourceSize - 2) : 0;
    int32_t result = kMetaOk;
    if (q.buffer && q.size < length) {
        result = kMetaBadParam;
    } else {
        if (q.buffer) std::memcpy(q.buffer, static_cast<const uint8_t*>(bytes) + 2, size_t(length));
        q.size = length;
    }
    module->ReleaseResource(bytes);  // on every path after a successful load
    return result;
}

}  // namespace

extern "C" int32_t QKMetaPlugin(int32_t selector, void* param) {
    if (selector < kMetaRegister || selector > kMetaGetDescriptor) return kMetaBadSelector;
    if (selector != kMetaClear && !param) return kMetaBadParam;
    switch (selector) {
        case kMetaRegister: {
            g_registerValue = *static_cast<const uint16_t*>(param);
            TransitionRegistry registry;
            RegisterAllTransitions(&registry, EntryCount);  // appends; never clears first
            return kMetaOk;
        }
        case kMetaClear:
            RegistryList().clear();
            return kMetaOk;
        case kMetaCount:
            *static_cast<uint32_t*>(param) = EntryCount();
            return kMetaOk;
        case kMetaGetEntry:
            return GetEntry(*static_cast<EntryQuery*>(param));
        default:
            return GetDescriptor(*static_cast<DescriptorQuery*>(param));
    }
}

int32_t ModuleEntryPoint(HINSTANCE instance, uint32_t reason) {
    if (reason == kProcessAttach) {
        HVN::Module::Create(instance, &RegistryModule());  // its result is ignored
        ResourceModule() = RegistryModule();               // count 2
    } else if (reason == kProcessDetach) {
        RegistryModule().Release();
        ResourceModule() = HVN::ObjectPtr<HVN::Module>();  // the last reference: destroys it
    }
    return 1;
}

#ifndef _WIN32
extern const ModuleImage g_moduleImage;

// On this platform a library constructor and destructor stand in for the Windows entry point
// (on Windows: DllMain, windows/module/dll_main.cpp).
__attribute__((constructor)) static void AttachLibrary() {
    ModuleEntryPoint(ToInstance(&g_moduleImage), kProcessAttach);
}
__attribute__((destructor)) static void DetachLibrary() {
    ModuleEntryPoint(ToInstance(&g_moduleImage), kProcessDetach);
}
#endif
