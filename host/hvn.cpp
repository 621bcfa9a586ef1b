// The foundation library: the module object over a library's resource table, the counted
// allocator and the user-interface language.
#include "contract/host/hvn.h"

#include <atomic>
#include <new>

#include "contract/module_image.h"
#include "host/accounting.h"
#include "host/host_api.h"

namespace {

constinit std::atomic<uint16_t> g_language{0x0409};

// The resource table of the headless build; on Windows the module object reads the library's
// resource section instead (windows/host/win32_resources.cpp).
#ifndef _WIN32
bool SameType(const ModuleResource& r, HVN::ResourceType type) {
    const uintptr_t value = reinterpret_cast<uintptr_t>(type);
    if (value <= 0xffff) return !r.typeName && r.typeId == value;
    if (!r.typeName) return false;
    const char16_t* a = r.typeName;
    const char16_t* b = type;
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

// A resource stored in any language is found. Among several, the preference is the current
// language, then neutral, then US English, then the first one stored.
int32_t LanguageRank(uint16_t language) {
    if (language == g_language.load()) return 0;
    if (language == 0) return 1;
    if (language == 0x0409) return 2;
    return 3;
}

class ImageModule final : public HVN::Module {
public:
    explicit ImageModule(HINSTANCE native) : Module(native), image_(FromInstance(native)) {}

    const void* LoadResource(uint16_t id, HVN::ResourceType type, uint32_t* size) override {
        const ModuleResource* r = Find(id, type);
        if (size) *size = r ? r->size : 0;
        if (!r) return nullptr;
        HostCountUp(HostCounter::kResource);
        return r->data;
    }
    const void* LocateResource(uint16_t id, HVN::ResourceType type) override {
        const ModuleResource* r = Find(id, type);
        return r ? r->data : nullptr;
    }
    int32_t LoadPersistentResource(uint16_t id, HVN::ResourceType type,
                                   const void** value) override {
        const ModuleResource* r = Find(id, type);
        if (value) *value = r ? r->data : nullptr;
        if (!r) return -1;
        HostCountUp(HostCounter::kPersistentResource);
        return 0;
    }
    uint32_t ResourceSize(uint16_t id, HVN::ResourceType type) override {
        const ModuleResource* r = Find(id, type);
        return r ? r->size : 0;
    }
    int32_t ResourceCount() override { return int32_t(image_->count); }
    void ReleaseResource(const void* bytes) override {
        if (bytes) HostCountDown(HostCounter::kResource);
    }

private:
    const ModuleResource* Find(uint16_t id, HVN::ResourceType type) const {
        if (!type) return nullptr;
        const ModuleResource* best = nullptr;
        int32_t bestRank = 4;
        for (uint32_t i = 0; i < image_->count; ++i) {
            const ModuleResource& r = image_->resources[i];
            if (r.id != id || !SameType(r, type)) continue;
            const int32_t rank = LanguageRank(r.language);
            if (rank < bestRank) best = &r, bestRank = rank;
        }
        return best;
    }

    const ModuleImage* image_;
};

#endif

}  // namespace

namespace HVN {

void* Allocator::Allocate(uint32_t size) {
    void* block = HostRawAllocate(size, false);
    if (block) HostCountUp(HostCounter::kAllocatorBlock);
    return block;
}

void Allocator::Dispose(void* block, uint32_t) {
    if (!block) return;
    HostRawFree(block);
    HostCountDown(HostCounter::kAllocatorBlock);
}

Module::~Module() = default;
const void* Module::LoadResource(uint16_t, ResourceType, uint32_t* size) {
    if (size) *size = 0;
    return nullptr;
}
const void* Module::LocateResource(uint16_t, ResourceType) {
    return nullptr;
}
int32_t Module::LoadPersistentResource(uint16_t, ResourceType, const void** value) {
    if (value) *value = nullptr;
    return -1;
}
uint32_t Module::ResourceSize(uint16_t, ResourceType) {
    return 0;
}
int32_t Module::ResourceCount() {
    return 0;
}
void Module::ReleaseResource(const void*) {}

#ifndef _WIN32
// 0 and a handle holding the only reference; -1 (the handle untouched) for a handle that is not
// a loaded library's, -2 when memory runs out.
int32_t Module::Create(HINSTANCE nativeModule, ObjectPtr<Module>* out) {
    const ModuleImage* image = FromInstance(nativeModule);
    if (!out || !image || image->magic != kModuleImageMagic) return -1;
    void* cell = Allocator::Allocate(4);
    if (!cell) return -2;
    // Plain new, as ObjectPtr's delete pairs with it (a program may replace both).
    ImageModule* object = nullptr;
    try {
        object = new ImageModule(nativeModule);
    } catch (const std::bad_alloc&) {
        Allocator::Dispose(cell, 4);
        return -2;
    }
    out->Release();
    out->count = new (cell) std::atomic<int32_t>(1);
    out->object = object;
    return 0;
}
#endif

uint16_t GetLanguageID() {
    return g_language.load();
}

}  // namespace HVN

void HostSetLanguageID(uint16_t language) {
    g_language.store(language);
}
