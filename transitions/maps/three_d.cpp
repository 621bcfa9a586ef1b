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
    // The red and green parts of the gray sum, one byte per (red, green) pair indexed by the
    // middle two bytes of a pixel word, so a pixel costs two lookups instead of three; the sum
    // wraps at 256 either way.
    uint8_t redGreen[65536];
    for (uint32_t red = 0; red < 256; ++red)
        for (uint32_t green = 0; green < 256; ++green)
            redGreen[red << 8 | green] = uint8_t(gray[red] + gray[256 + green]);
    const uint8_t* blueGray = gray + 512;
    auto grayOf = [&](uint32_t p) {
        return uint32_t(uint8_t(redGreen[p >> 8 & 0xFFFF] + blueGray[p & 0xFF]));
    };
    ForEachRow(map, [&](uint8_t* __restrict out, const uint8_t* __restrict a,
                        const uint8_t* __restrict b, int32_t width, int32_t) {
        for (int32_t x = 0; x < width; ++x) {
            uint32_t pa, pb;
            std::memcpy(&pa, a + 4 * x, 4);
            std::memcpy(&pb, b + 4 * x, 4);
            const uint32_t v = grayOf(pb) | grayOf(pa) << 16 | 0xFF000000u;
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
