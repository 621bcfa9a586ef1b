// Three-D: A's gray value in the red channel, B's in the blue channel, green 0, alpha opaque.
#include "framework/core/lookup.h"
#include "framework/core/unit.h"
#include "framework/pixel_map.h"
#include "transitions/maps/map_rows.h"

namespace {

constexpr uint16_t kGrayTableId = 3750;
LookupTableSlot g_tables(kGrayTableId);

int32_t Render(RecordHandle record) {
    const auto* gray = static_cast<const uint8_t*>(LoadLookupTable(g_tables, kGrayTableId));
    // A failed load returns before any pixel is written, with the same 0 as a finished render.
    if (!gray) return 0;
    const PixelMap map = MakePixelMap(**record, RowBytesRule::kMultipleOf4);
    // ThreeDRow works out its grays by multiplication, which equals the lookup only for the
    // weighted table; switching the fast rows off forces the lookup path.
    if (MapRowsFastAllowed() && IsWeightedGray(gray)) {
        ForEachRow(map, [](uint8_t* out, const uint8_t* a, const uint8_t* b, int32_t width,
                           int32_t) { ThreeDRow(a, b, out, width); });
        return 0;
    }
    const PairedGray grayOf(gray);
    MapPixelWords(map, [&](uint32_t pa, uint32_t pb) {
        // Blue is the low byte and red bits 16 to 23: with the weighted table, white A and black B
        // give 0xFFFE0000.
        return uint32_t(grayOf(pb)) | uint32_t(grayOf(pa)) << 16 | 0xFF000000u;
    });
    return 0;
}

}  // namespace

constexpr TransitionUnit kThreeDUnit{
    .descriptorId = descriptor_id::kThreeD,
    .render = Render,
};
