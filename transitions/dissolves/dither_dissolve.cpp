// Dither Dissolve: an ordered 8 x 8 dither pattern, denser with progress, chooses B's pixels.
#include <algorithm>
#include <cstring>

#include "framework/core/arith.h"
#include "framework/core/unit.h"
#include "framework/pixel_map.h"

namespace {

// Pattern k, one byte per row; bit x (0 the least significant) of a row's byte selects B.
constexpr uint8_t kPatterns[14][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0x80, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00},
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},
    {0x80, 0x04, 0x00, 0x10, 0x80, 0x02, 0x20, 0x00},
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},
    {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22},
    {0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55},
    {0xdd, 0x77, 0xdd, 0x77, 0xdd, 0x77, 0xdd, 0x77},
    {0xdd, 0xff, 0x77, 0xff, 0xdd, 0xff, 0x77, 0xff},
    {0x7f, 0xfb, 0xff, 0xef, 0x7f, 0xfb, 0xff, 0xef},
    {0x7f, 0xff, 0xf7, 0xff, 0x7f, 0xff, 0xf7, 0xff},
    {0x7f, 0xff, 0xff, 0xff, 0xf7, 0xff, 0xff, 0xff},
    {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff},
};

int32_t Render(RecordHandle record) {
    const TransitionRecord& r = **record;
    // A progress outside 0..1 would index past the patterns: it is held to the first or last.
    const int32_t k = std::clamp<int32_t>(hold16(ProgressD(r) * 13.0), 0, 13);
    const PixelMap map = MakePixelMap(r, RowBytesRule::kMultipleOf4);
    ForEachRow(map, [k](uint8_t* __restrict out, const uint8_t* __restrict a,
                        const uint8_t* __restrict b, int32_t width, int32_t n) {
        // Memory rows are counted from 1, so the first row uses byte 1 of the pattern.
        const uint8_t bits = kPatterns[k][(n + 1) & 7];
        uint32_t takeB[8];  // all ones where the row's pattern selects B
        for (int x = 0; x < 8; ++x) takeB[x] = -uint32_t((bits >> x) & 1);
        for (int32_t x = 0; x < width; ++x) {
            uint32_t pa, pb;
            std::memcpy(&pa, a + 4 * x, 4);
            std::memcpy(&pb, b + 4 * x, 4);
            const uint32_t v = (pb & takeB[x & 7]) | (pa & ~takeB[x & 7]);
            std::memcpy(out + 4 * x, &v, 4);
        }
    });
    return 0;
}

}  // namespace

constexpr TransitionUnit kDitherDissolveUnit{
    .descriptorId = descriptor_id::kDitherDissolve,
    .render = Render,
};
