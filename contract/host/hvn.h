// The host's foundation library: module object, allocator, user-interface language.
#pragma once
#include <atomic>
#include <cstdint>

#include "contract/types.h"

namespace HVN {

struct Allocator {
    static void* Allocate(uint32_t size);  // counted like every host allocation
    static void Dispose(void* block, uint32_t size);
};

// A reference-counted handle {count cell, object}. Copies add a reference; the holder that drops
// the last one destroys the object and frees the 4-byte count cell through the host allocator.
template <class T>
struct ObjectPtr {
    std::atomic<int32_t>* count = nullptr;
    T* object = nullptr;

    ObjectPtr() = default;
    ObjectPtr(const ObjectPtr& other) : count(other.count), object(other.object) {
        if (count) count->fetch_add(1);
    }
    ObjectPtr& operator=(const ObjectPtr& other) {
        if (this != &other) {
            if (other.count) other.count->fetch_add(1);
            Release();
            count = other.count;
            object = other.object;
        }
        return *this;
    }
    ~ObjectPtr() { Release(); }
    void Release() {
        if (count && count->fetch_sub(1) == 1) {
            delete object;
            count->~atomic();
            Allocator::Dispose(count, 4);
        }
        count = nullptr;
        object = nullptr;
    }
    T* operator->() const { return object; }
    explicit operator bool() const { return object != nullptr; }
};

// Resource types are either small integers (as a pointer value, 5 for a dialog template) or a
// pointer to a NUL-terminated UTF-16 type name such as u"Kzrl".
using ResourceType = const char16_t*;
inline ResourceType IntResourceType(uint16_t type) {
    return reinterpret_cast<ResourceType>(static_cast<uintptr_t>(type));
}

// The host's object for one loaded library, through which its resources are reached.
class Module {
public:
    static int32_t Create(HINSTANCE nativeModule, ObjectPtr<Module>* out);

    virtual ~Module();                                                                 // 1
    virtual const void* LoadResource(uint16_t id, ResourceType type, uint32_t* size);  // 2: or null
    virtual const void* LocateResource(uint16_t id, ResourceType type);                // 3: or null
    // 4: data that stays loaded for the life of the library; *value receives the bytes or null.
    virtual int32_t LoadPersistentResource(uint16_t id, ResourceType type, const void** value);
    virtual uint32_t ResourceSize(uint16_t id, ResourceType type);  // 5
    virtual int32_t ResourceCount();                                 // 6
    virtual void ReleaseResource(const void* bytes);                 // 7

    HINSTANCE GetNativeModule() const { return native_; }

protected:
    explicit Module(HINSTANCE native) : native_(native) {}

private:
    HINSTANCE native_;
};

// The user-interface language as (sub-language << 10) | primary language.
uint16_t GetLanguageID();

inline constexpr uint16_t kLangFrench = 0x0c, kSubLangFrench = 0x01;
inline constexpr uint16_t kLangGerman = 0x07, kSubLangGerman = 0x01;
inline constexpr uint16_t kLangJapanese = 0x11, kSubLangDefault = 0x01;
inline constexpr uint16_t kLangSpanish = 0x0a, kSubLangSpanish = 0x01;
inline constexpr uint16_t kLangItalian = 0x10, kSubLangItalian = 0x01;
inline constexpr uint16_t kLangKorean = 0x12, kSubLangKorean = 0x01;
inline constexpr uint16_t kLangEnglish = 0x09, kSubLangEnglishUS = 0x01;
constexpr uint16_t MakeLangID(uint16_t primary, uint16_t sub) { return uint16_t(sub << 10 | primary); }

}  // namespace HVN
