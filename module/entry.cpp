// The library's single export and its entry point.
#include <cstring>
#include <new>

#include "module/module_state.h"
#include "module/registration_order.h"
#include "platform/module_image.h"

extern const ModuleImage g_moduleImage;

namespace {

uint16_t g_registerValue = 0;  // handed over with the register request; nothing reads it

class TransitionRegistry : public Ykt::PluginRegistry {
public:
    int32_t AddEntry(uint32_t index, TransitionEntry entry, uint16_t descriptorId) override {
        RegistryList().push_back({8, index, entry, descriptorId});  // may throw std::bad_alloc
        return 0;
    }
};

uint32_t EntryCount() { return uint32_t(RegistryList().size()); }

struct EntryQuery {
    uint32_t index;
    uint32_t kind;
    uint32_t entryIndex;
    TransitionEntry entry;
};

struct DescriptorQuery {
    uint32_t index;
    void* buffer;
    int32_t size;
};

int32_t GetDescriptor(DescriptorQuery& q) {
    auto& list = RegistryList();
    if (q.index >= list.size()) return -3;
    HVN::ObjectPtr<HVN::Module>& module = RegistryModule();
    if (!module) return -2;
    uint32_t resourceSize = 0;
    const void* bytes = module->LoadResource(list[q.index].descriptorId, u"Kzrl", &resourceSize);
    if (!bytes) return -2;
    int32_t result = 0;
    const int32_t length = resourceSize >= 2 ? int32_t(resourceSize - 2) : 0;
    if (q.buffer && q.size < length) {
        result = -3;  // too small: the buffer is left untouched
    } else {
        if (q.buffer) std::memcpy(q.buffer, static_cast<const uint8_t*>(bytes) + 2, size_t(length));
        q.size = length;
    }
    module->ReleaseResource(bytes);
    return result;
}

}  // namespace

std::vector<RegistryEntry>& RegistryList() {
    static std::vector<RegistryEntry> list;
    return list;
}

HVN::ObjectPtr<HVN::Module>& RegistryModule() {
    static HVN::ObjectPtr<HVN::Module> handle;
    return handle;
}

HVN::ObjectPtr<HVN::Module>& ResourceModule() {
    static HVN::ObjectPtr<HVN::Module> handle;
    return handle;
}

int32_t ModuleEntryPoint(HINSTANCE instance, uint32_t reason) {
    if (reason == kProcessAttach) {
        HVN::Module::Create(instance, &RegistryModule());
        ResourceModule() = RegistryModule();
    } else if (reason == kProcessDetach) {
        RegistryModule().Release();
        ResourceModule() = HVN::ObjectPtr<HVN::Module>();
    }
    return 1;
}

// On this platform a library constructor and destructor stand in for the Windows entry point.
__attribute__((constructor)) static void AttachLibrary() {
    ModuleEntryPoint(ToInstance(&g_moduleImage), kProcessAttach);
}
__attribute__((destructor)) static void DetachLibrary() {
    ModuleEntryPoint(ToInstance(&g_moduleImage), kProcessDetach);
}

extern "C" __attribute__((visibility("default"))) int32_t QKMetaPlugin(int32_t selector, void* param) {
    if (selector < 1 || selector > 5) return -1;
    if (selector != 2 && !param) return -3;
    switch (selector) {
        case 1: {
            g_registerValue = *static_cast<const uint16_t*>(param);
            TransitionRegistry registry;
            RegisterAllTransitions(&registry, EntryCount);  // appends; never clears first
            return 0;
        }
        case 2:
            RegistryList().clear();
            return 0;
        case 3:
            *static_cast<uint32_t*>(param) = EntryCount();
            return 0;
        case 4: {
            auto& q = *static_cast<EntryQuery*>(param);
            auto& list = RegistryList();
            if (q.index >= list.size()) return -3;
            q.kind = list[q.index].kind;
            q.entryIndex = list[q.index].index;
            q.entry = list[q.index].entry;
            return 0;
        }
        default:
            return GetDescriptor(*static_cast<DescriptorQuery*>(param));
    }
}
