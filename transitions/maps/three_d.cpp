// Three-D: A's gray value in the red channel, B's in the blue channel, green 0, alpha opaque.
#include "framework/core/lookup.h"
#include "framework/core/unit.h"
#include "framework/pixel_map.h"

namespace {

constexpr uint16_t kGrayTableId = 3750;
LookupTableSlot g_tables(kGrayTableId);

int32_t Render(RecordHandle record) {
    const auto* gray = static_cast<const uint8_t*>(LoadLookupTable(g_tables, kGrayTableId));
    if (!gray) return 0;
    const PixelMap map = MakePixelMap(**record, RowBytesRule::kMultipleOf4);
    ForEachPixel(map, [&](uint8_t* out, const uint8_t* a, const uint8_t* b, int32_t, int32_t) {
        out[2] = GrayOf(gray, a[2], a[1], a[0]);
        out[0] = GrayOf(gray, b[2], b[1], b[0]);
        out[1] = 0;
        out[3] = 255;
    });
    return 0;
}

}  // namespace

constexpr TransitionUnit kThreeDUnit{
    .descriptorId = descriptor_id::kThreeD,
    .render = Render,
};
