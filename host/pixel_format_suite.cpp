// Black and white of each frame format, produced by converting an opaque 8-bit pixel through the
// image renderer, so that every encoding (YUV video range, 16-bit, float) is the renderer's own.
#include "host/pixel_format_suite.h"

#include <cstring>

#include "contract/host/image_renderer.h"
#include "host/pixel_formats.h"

namespace {

// The formats the suite answers for: the twelve of the transitions' common list, less "badf".
constexpr uint32_t kFormats[] = {FourCC("VUya"), FourCC("vUYa"), FourCC("BGra"), FourCC("ARgb"),
                                 FourCC("Vuya"), FourCC("Bgra"), FourCC("Argb"), FourCC("vuya"),
                                 FourCC("VUYA"), FourCC("argb"), FourCC("bgra")};

int32_t SolidPixel(uint32_t format, void* pixel, uint8_t level) {
    if (!pixel) return -1;
    bool known = false;
    for (uint32_t f : kFormats) known = known || f == format;
    if (!known) return -1;
    const uint32_t id = RendererIdOf(format);
    const uint8_t bgra[4] = {level, level, level, 255};
    uint8_t out[16] = {};
    if (IR_Convert(bgra, 4, 0x0004, out, 16, id, 1, 1, 4) != 0) return -1;
    const size_t bytes = (id & 0x0100) ? 16 : (id & 0x0400) ? 8 : 4;
    std::memcpy(pixel, out, bytes);
    return 0;
}

int32_t GetBlack(uint32_t format, void* pixel) {
    return SolidPixel(format, pixel, 0);
}
int32_t GetWhite(uint32_t format, void* pixel) {
    return SolidPixel(format, pixel, 255);
}

const PixelFormatSuite kSuite = {GetBlack, GetWhite};

}  // namespace

const PixelFormatSuite* HostPixelFormatSuite() {
    return &kSuite;
}
