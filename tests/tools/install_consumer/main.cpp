// Renders one frame of Cross Dissolve halfway between a black A and a white B through the
// installed module and host, and prints the middle pixel and Band Wipe's first field.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "contract/host/tavl.h"
#include "contract/meta_plugin.h"
#include "fields/fields.h"
#include "host/host_api.h"
#include "tools/descriptor.h"

// The exit status tells how far the program came: 1 when the library does not load, 2 when
// registering or counting fails, 3 when Cross Dissolve is not found, otherwise the entry's own
// result. A first argument replaces MODULE_PATH, which the build has to define.
int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : MODULE_PATH;
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!library) return std::fprintf(stderr, "%s\n", dlerror()), 1;
    auto meta = reinterpret_cast<MetaPluginProc>(dlsym(library, "QKMetaPlugin"));
    uint16_t hostValue = 0;
    uint32_t count = 0;
    if (!meta || meta(kMetaRegister, &hostValue) != 0 || meta(kMetaCount, &count) != 0) return 2;
    TransitionEntry entry = nullptr;
    for (uint32_t i = 0; i < count && !entry; ++i) {
        // The descriptor is asked for twice: with no buffer to learn its size, then with a buffer
        // of that size.
        DescriptorQuery size{i, nullptr, 0};
        if (meta(kMetaGetDescriptor, &size) != 0) continue;
        std::vector<uint8_t> bytes(size_t(size.size));
        DescriptorQuery query{i, bytes.data(), size.size};
        meta(kMetaGetDescriptor, &query);
        if (ParseDescriptor(bytes).name != "Cross Dissolve") continue;
        EntryQuery e{i, 0, 0, nullptr};
        if (meta(kMetaGetEntry, &e) == 0) entry = e.entry;
    }
    if (!entry) return 3;
    const Rect bounds{0, 0, 4, 4};
    TavlHand a = HostNewFrame(bounds, FourCC("bgra")), b = HostNewFrame(bounds, FourCC("bgra")),
             d = HostNewFrame(bounds, FourCC("bgra"));
    uint8_t* black = static_cast<uint8_t*>((*a)->pixels);
    // A bgra pixel has its alpha in byte 3, so this is opaque black. Filling B with 255 below
    // gives opaque white.
    for (size_t i = 0; i < size_t((*a)->rowBytes) * 4; ++i) black[i] = i % 4 == 3 ? 255 : 0;
    std::memset((*b)->pixels, 255, size_t((*b)->rowBytes) * 4);
    TransitionRecord record{};
    // The entry takes the address of a pointer to the record, so the pointer needs a variable of
    // its own.
    TransitionRecord* pointer = &record;
    record.sourceA = a;
    record.sourceB = b;
    record.destination = d;
    record.part = 1;
    record.total = 2;
    record.hostFuncs = HostFunctionTables();
    record.drawProcs = HostDrawProcs();
    record.pixelFormat = FourCC("bgra");
    const int32_t result = entry(0, kExecute, &pointer);
    // Two rows down and 8 bytes in, at 4 bytes a pixel, is pixel (2, 2) of the 4 x 4 frame.
    const uint8_t* px = static_cast<const uint8_t*>((*d)->pixels) + 2 * (*d)->rowBytes + 8;
    std::printf("result %d pixel %u %u %u %u\n", int(result), px[0], px[1], px[2], px[3]);
    const fields::Table* bandWipe = fields::FindTableByKey("BandWipe");
    std::printf(
        "band wipe %s\n",
        bandWipe ? fields::SetLine(*bandWipe, fields::DefaultBlock(*bandWipe)).c_str() : "none");
    for (TavlHand f : {a, b, d}) tavlDispose(f);
    // The registry is cleared while the library is still loaded; after dlclose, meta would point
    // to code that may be gone.
    meta(kMetaClear, nullptr);
    dlclose(library);
    return result;
}
