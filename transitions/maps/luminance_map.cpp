// Luminance Map: B's colours scaled by A's gray value; B's alpha kept.
#include "framework/core/lookup.h"
#include "framework/core/unit.h"
#include "framework/pixel_map.h"
#include "transitions/maps/map_rows.h"

namespace {

constexpr uint16_t kGrayTableId = 2880;
LookupTableSlot g_tables(kGrayTableId);

int32_t Render(RecordHandle record) {
    const auto* gray = static_cast<const uint8_t*>(LoadLookupTable(g_tables, kGrayTableId));
    // Without the table nothing is drawn, yet the call still returns 0.
    if (!gray) return 0;
    const PixelMap map = MakePixelMap(**record, RowBytesRule::kMultipleOf4);
    // The row kernel never reads the table, so it may stand in only when all 768 entries match its
    // arithmetic; any other table takes the lookup loop below.
    if (MapRowsFastAllowed() && IsWeightedGray(gray)) {
        ForEachRow(map, [](uint8_t* out, const uint8_t* a, const uint8_t* b, int32_t width,
                           int32_t) { LuminanceRow(a, b, out, width); });
        return 0;
    }
    ForEachPixel(map, [&](uint8_t* out, const uint8_t* a, const uint8_t* b, int32_t, int32_t) {
        const uint32_t L = GrayOf(gray, a[2], a[1], a[0]);
        // With the weighted table, white A gives L = 76 + 149 + 29 = 254, so a B byte of 255
        // becomes 254 * 255 >> 8 = 253.
        for (int c = 0; c < 3; ++c)
            out[c] = uint8_t(L * b[c] >> 8);  // >> 8: white A darkens a little
        out[3] = b[3];
    });
    return 0;
}

}  // namespace

constexpr TransitionUnit kLuminanceMapUnit{
    .descriptorId = descriptor_id::kLuminanceMap,
    .render = Render,
};
