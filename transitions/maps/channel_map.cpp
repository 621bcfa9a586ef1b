// Channel Map: each output channel taken from a channel of A or B, from A's or B's gray value, or
// set to black or white, and optionally inverted. The mapping does not change with progress.
#include "framework/lookup.h"
#include "framework/pixel_map.h"
#include "framework/protocol.h"
#include "framework/registry.h"
#include "framework/settings.h"

namespace {

// ---- settings: four 16-bit entries for alpha, red, green and blue (output bytes 3, 2, 1, 0);
// low byte the source code, high byte non-zero to invert ----
constexpr int32_t kSettingsBytes = 8;
struct ChannelMapSettings {
    uint16_t entry[4];
};
constexpr ChannelMapSettings kDefaults = {{0, 1, 2, 3}};  // the output is A

constexpr uint16_t kGrayTableId = 2150;
LookupTableSlot g_tables(kGrayTableId);

enum SourceCode : uint8_t {
    kSourceAAlpha = 0,  // 0..3: A's byte 3 - code
    kSourceAGray = 4,
    kSourceBAlpha = 5,  // 5..8: B's byte 8 - code
    kSourceBGray = 9,
    kBlack = 10,
    kWhite = 11,
    kSourceCount = 12,
};

ChannelMapSettings ReadSettings(const TransitionRecord& r) {
    const uint8_t* bytes = SettingsBytes(r);
    if (!bytes) return kDefaults;
    ChannelMapSettings s;
    for (int k = 0; k < 4; ++k) s.entry[k] = uint16_t(SettingsI16(bytes, 2 * k));
    return s;
}

// ---- render ----
int32_t Render(RecordHandle record) {
    const TransitionRecord& r = **record;
    const ChannelMapSettings s = ReadSettings(r);
    const auto* gray = static_cast<const uint8_t*>(LoadLookupTable(g_tables, kGrayTableId));
    const PixelMap map = MakePixelMap(r, RowBytesRule::kHeld16);
    ForEachPixel(map, [&](uint8_t* out, const uint8_t* a, const uint8_t* b, int32_t, int32_t) {
        for (int k = 0; k < 4; ++k) {
            uint8_t& channel = out[3 - k];
            const uint8_t code = uint8_t(s.entry[k]);
            if (code <= 3) channel = a[3 - code];
            else if (code >= 5 && code <= 8) channel = b[8 - code];
            else if (code == kSourceAGray && gray) channel = GrayOf(gray, a[2], a[1], a[0]);
            else if (code == kSourceBGray && gray) channel = GrayOf(gray, b[2], b[1], b[0]);
            else if (code == kBlack) channel = 0;
            else if (code == kWhite) channel = 255;
            // any other code (or a gray without its table) leaves the destination's byte
            if (s.entry[k] >> 8) channel = uint8_t(255 - channel);
        }
    });
    return 0;
}

int32_t Entry(int32_t, int32_t selector, RecordHandle record) {
    return DispatchSelector(selector, record, Render, nullptr, nullptr);
}

}  // namespace

void RegisterChannelMap(Ykt::PluginRegistry* registry, uint32_t index) {
    registry->AddEntry(index, Entry, 16008);
}
