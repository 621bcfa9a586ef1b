// The resource section of a loaded library, as the platform reaches it through the library's
// native module handle (HINSTANCE). The module's resources are compiled into such a table at build
// time; the host's module object looks resources up in it by (type, id).
#pragma once
#include <cstdint>

#include "contract/types.h"

struct ModuleResource {
    const char16_t* typeName;  // null for an integer type
    uint16_t typeId;           // the integer type (5 dialog template, 2 bitmap), 0 for a named type
    uint16_t id;
    const char16_t* name;      // named resources ("KCHANNELMAPTEXTID"): the name, else null
    uint16_t language;         // 0 neutral, 1033 US English, ...
    const uint8_t* data;
    uint32_t size;
};

struct ModuleImage {
    uint32_t magic;  // kModuleImageMagic
    uint32_t count;
    const ModuleResource* resources;
};

inline constexpr uint32_t kModuleImageMagic = 0x4d4f4449;  // "IDOM"

inline HINSTANCE ToInstance(const ModuleImage* image) {
    return reinterpret_cast<HINSTANCE>(const_cast<ModuleImage*>(image));
}
inline const ModuleImage* FromInstance(HINSTANCE instance) {
    return reinterpret_cast<const ModuleImage*>(instance);
}

// The library entry point's reasons, as the platform passes them.
inline constexpr uint32_t kProcessDetach = 0, kProcessAttach = 1, kThreadAttach = 2,
                          kThreadDetach = 3;
