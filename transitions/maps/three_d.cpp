// Three-D: A's gray value in the red channel, B's in the blue channel, green 0, alpha opaque.
#include <cstring>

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
    const PairedGray grayOf(gray);
    ForEachRow(map, [&](uint8_t* __restrict out, const uint8_t* __restrict a,
                        const uint8_t* __restrict b, int32_t width, int32_t) {
        for (int32_t x = 0; x < width; ++x) {
            uint32_t pa, pb;
            std::memcpy(&pa, a + 4 * x, 4);
            std::memcpy(&pb, b + 4 * x, 4);
            const uint32_t v = uint32_t(grayOf(pb)) | uint32_t(grayOf(pa)) << 16 | 0xFF000000u;
            std::memcpy(out + 4 * x, &v, 4);
        }
    });
    return 0;
}

}  // namespace

constexpr TransitionUnit kThreeDUnit{
    .descriptorId = descriptor_id::kThreeD,
    .render = Render,
};
