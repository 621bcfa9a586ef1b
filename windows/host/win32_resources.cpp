// The host's module object on Windows: a loaded library's resources found in its resource section
// (FindResourceEx, LoadResource, LockResource, SizeofResource), and bitmap resources as frames.
#include <new>
#include <vector>

#include "contract/host/hvn.h"
#include "contract/host/tavl.h"
#include "contract/win32.h"
#include "host/accounting.h"
#include "host/bitmap.h"

namespace {

LPCWSTR TypeName(HVN::ResourceType type) {
    return reinterpret_cast<LPCWSTR>(type);  // an integer type passes through as its ordinal
}

BOOL CALLBACK CollectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR list) {
    reinterpret_cast<std::vector<WORD>*>(list)->push_back(language);
    return TRUE;
}

// The languages a resource is stored in, in the order of the resource section (ascending).
std::vector<WORD> Languages(HMODULE module, LPCWSTR type, WORD id) {
    std::vector<WORD> languages;
    EnumResourceLanguagesW(module, type, MAKEINTRESOURCEW(id), CollectLanguage,
                           reinterpret_cast<LONG_PTR>(&languages));
    return languages;
}

// The same preference as the table of the headless build: the current language, then neutral,
// then US English, then the first one stored. The system's own fallback (FindResourceEx with a
// language it lacks) is not used, because its order depends on the user's settings.
int Rank(WORD language) {
    if (language == HVN::GetLanguageID()) return 0;
    if (language == 0) return 1;
    if (language == 0x0409) return 2;
    return 3;
}

HRSRC Find(HMODULE module, uint16_t id, HVN::ResourceType type) {
    if (!type) return nullptr;
    const LPCWSTR typeName = TypeName(type);
    int bestRank = 4;
    WORD best = 0;
    for (WORD language : Languages(module, typeName, id))
        if (Rank(language) < bestRank) best = language, bestRank = Rank(language);
    if (bestRank == 4) return nullptr;
    return FindResourceExW(module, typeName, MAKEINTRESOURCEW(id), best);
}

const void* Bytes(HMODULE module, HRSRC found, uint32_t* size) {
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (size) *size = bytes ? SizeofResource(module, found) : 0;
    return bytes;  // resources of a loaded image need no unlocking or freeing
}

BOOL CALLBACK CountLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD, LONG_PTR count) {
    ++*reinterpret_cast<int32_t*>(count);
    return TRUE;
}
BOOL CALLBACK CountName(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR count) {
    EnumResourceLanguagesW(module, type, name, CountLanguage, count);
    return TRUE;
}
BOOL CALLBACK CountType(HMODULE module, LPWSTR type, LONG_PTR count) {
    EnumResourceNamesW(module, type, CountName, count);
    return TRUE;
}

class SectionModule final : public HVN::Module {
public:
    explicit SectionModule(HINSTANCE native) : Module(native), module_(native) {}

    const void* LoadResource(uint16_t id, HVN::ResourceType type, uint32_t* size) override {
        const void* bytes = Bytes(module_, Find(module_, id, type), size);
        if (bytes) HostCountUp(HostCounter::kResource);
        return bytes;
    }
    const void* LocateResource(uint16_t id, HVN::ResourceType type) override {
        return Bytes(module_, Find(module_, id, type), nullptr);
    }
    int32_t LoadPersistentResource(uint16_t id, HVN::ResourceType type,
                                   const void** value) override {
        const void* bytes = Bytes(module_, Find(module_, id, type), nullptr);
        if (value) *value = bytes;
        if (!bytes) return -1;
        HostCountUp(HostCounter::kPersistentResource);
        return 0;
    }
    uint32_t ResourceSize(uint16_t id, HVN::ResourceType type) override {
        uint32_t size = 0;
        Bytes(module_, Find(module_, id, type), &size);
        return size;
    }
    int32_t ResourceCount() override {
        int32_t count = 0;
        EnumResourceTypesW(module_, CountType, reinterpret_cast<LONG_PTR>(&count));
        return count;
    }
    void ReleaseResource(const void* bytes) override {
        if (bytes) HostCountDown(HostCounter::kResource);
    }

private:
    HMODULE module_;
};

// A loaded image starts with the DOS header's "MZ". Checked without asking the loader, since the
// library's attach calls Create while holding the loader lock.
bool IsLoadedImage(HINSTANCE native) {
    return native && *reinterpret_cast<const WORD*>(native) == IMAGE_DOS_SIGNATURE;
}

}  // namespace

namespace HVN {

// 0 and a handle holding the only reference; -1 (the handle untouched) for a handle that is not
// a loaded library's, -2 when memory runs out.
int32_t Module::Create(HINSTANCE nativeModule, ObjectPtr<Module>* out) {
    if (!out || !IsLoadedImage(nativeModule)) return -1;
    void* cell = Allocator::Allocate(4);
    if (!cell) return -2;
    SectionModule* object = nullptr;
    try {
        object = new SectionModule(nativeModule);
    } catch (const std::bad_alloc&) {
        Allocator::Dispose(cell, 4);
        return -2;
    }
    out->Release();
    out->count = new (cell) std::atomic<int32_t>(1);
    out->object = object;
    return 0;
}

}  // namespace HVN

TavlHand Bmp2Tavl(uint16_t resourceId, HINSTANCE instance) {
    if (!IsLoadedImage(instance)) return nullptr;
    uint32_t size = 0;
    const void* bytes =
        Bytes(instance, FindResourceW(instance, MAKEINTRESOURCEW(resourceId), RT_BITMAP), &size);
    if (!bytes) return nullptr;
    DecodedImage decoded;
    if (!DecodeDib(static_cast<const uint8_t*>(bytes), size, &decoded)) return nullptr;
    return FrameFromImage(decoded);
}
