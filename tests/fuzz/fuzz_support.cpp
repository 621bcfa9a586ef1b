/*
 * Builds, on first use, the list of transitions that the fuzz targets pick from, and paints their
 * input frames. Loading registers the module, asks for its entry count, then reads each entry
 * point and descriptor through the same export. An entry that fails a query is skipped, so a list
 * position can differ from the registry index.
 */
#include "tests/fuzz/fuzz_support.h"

#include <cstring>

#include "contract/meta_plugin.h"
#include "tests/support/listed_formats.h"
#include "tests/support/test_host.h"
#include "tools/descriptor.h"

namespace fuzz {
namespace {

std::vector<uint32_t> Formats(TransitionEntry entry) {
    std::vector<uint32_t> formats = ListedFormats(entry);
    // Keeps the list non-empty, since a target picks an index up to size() - 1.
    if (formats.empty()) formats.push_back(FourCC("bgra"));
    return formats;
}

std::vector<Transition> Load() {
    uint16_t value = 0;
    QKMetaPlugin(kMetaRegister, &value);
    uint32_t count = 0;
    QKMetaPlugin(kMetaCount, &count);
    std::vector<Transition> all;
    for (uint32_t i = 0; i < count; ++i) {
        EntryQuery entry{i, 0, 0, nullptr};
        DescriptorQuery query{i, nullptr, 0};
        // With a null buffer this query only yields the size; the second one fills the bytes.
        if (QKMetaPlugin(kMetaGetEntry, &entry) != kMetaOk || !entry.entry ||
            QKMetaPlugin(kMetaGetDescriptor, &query) != kMetaOk || query.size <= 0)
            continue;
        std::vector<uint8_t> bytes(size_t(query.size));
        query.buffer = bytes.data();
        if (QKMetaPlugin(kMetaGetDescriptor, &query) != kMetaOk) continue;
        const Descriptor d = ParseDescriptor(bytes);
        all.push_back({entry.entry, d.key, d.ParameterBytes(), Formats(entry.entry)});
    }
    if (all.empty()) Finding("no transition registered");
    return all;
}

}  // namespace

void FillTexture(TavlHand frame, uint8_t seed) {
    const int32_t rowBytes = (*frame)->rowBytes;
    const int32_t height = (*frame)->bounds.bottom - (*frame)->bounds.top;
    auto* bytes = static_cast<uint8_t*>((*frame)->pixels);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = bytes + int64_t(y) * rowBytes;
        // Values stay within 16 to 235; seed 'A' (65) starts row 0 at 81, then 88.
        for (int32_t i = 0; i < rowBytes; ++i) row[i] = uint8_t(16 + (i * 7 + y * 13 + seed) % 220);
    }
}

const std::vector<Transition>& Registered() {
    static const std::vector<Transition> all = Load();
    return all;
}

}  // namespace fuzz
