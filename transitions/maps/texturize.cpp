// Texturize: A laid over B as a texture, darkening where A is dark and lightening where it is
// bright; an A byte of 128 leaves B unchanged.
#include "contract/host/utility.h"
#include "framework/core/unit.h"
#include "framework/pixel_map.h"
#include "transitions/maps/map_rows.h"

namespace {

// product(r, c): row r, column c of the host's product table.
inline uint8_t Product(const uint8_t* t, uint32_t row, uint32_t column) {
    return t[row * 256 + column];
}

inline uint8_t Texture(const uint8_t* t, uint8_t a, uint8_t b) {
    if (a <= 127) return Product(t, b, 2u * a);
    return uint8_t(255 - Product(t, 255u - b, 511u - 2u * a));
}

int32_t Render(RecordHandle record) {
    const uint8_t* t = GetMultiplyTablePtr();
    if (!t) return 0;
    const PixelMap map = MakePixelMap(**record, RowBytesRule::kFull);
    if (MapRowsFastAllowed() && IsRoundedProduct(t)) {
        ForEachRow(map, [](uint8_t* out, const uint8_t* a, const uint8_t* b, int32_t width,
                           int32_t) { TextureRow(a, b, out, width); });
        return 0;
    }
    // Every (A byte, B byte) answer, worked out once per call: the loop then does one lookup
    // per channel and no branch.
    uint8_t texture[65536];
    for (uint32_t a = 0; a < 256; ++a)
        for (uint32_t b = 0; b < 256; ++b) texture[a << 8 | b] = Texture(t, uint8_t(a), uint8_t(b));
    MapPixelWords(map, [&](uint32_t pa, uint32_t pb) {
        uint32_t v = pb & 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8)
            v |= uint32_t(texture[(pa >> shift & 0xFF) << 8 | (pb >> shift & 0xFF)]) << shift;
        return v;
    });
    return 0;
}

}  // namespace

constexpr TransitionUnit kTexturizeUnit{
    .descriptorId = descriptor_id::kTexturize,
    .render = Render,
};
