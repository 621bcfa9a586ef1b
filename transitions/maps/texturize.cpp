// Texturize: A laid over B as a texture, darkening where A is dark and lightening where it is
// bright; an A byte of 128 leaves B unchanged.
#include "contract/host/utility.h"
#include "framework/core/unit.h"
#include "framework/pixel_map.h"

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
    ForEachPixel(map, [&](uint8_t* out, const uint8_t* a, const uint8_t* b, int32_t, int32_t) {
        for (int c = 0; c < 3; ++c) out[c] = Texture(t, a[c], b[c]);
        out[3] = b[3];
    });
    return 0;
}

}  // namespace

constexpr TransitionUnit kTexturizeUnit{
    .descriptorId = descriptor_id::kTexturize,
    .render = Render,
};
