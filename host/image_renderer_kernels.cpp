// Inner loops of the image renderer, written so that the compiler vectorises them. Each is built
// for AVX2 and for the baseline instruction set; the loader picks the one the processor runs.
#include <cmath>
#include <cstring>

#include "host/renderer_kernels.h"

#if defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__)
#define RENDERER_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define RENDERER_CLONES
#endif

namespace renderer {

RENDERER_CLONES void BlendBytes(const uint8_t* a, const uint8_t* b, uint8_t* d, size_t count,
                                uint32_t w256) {
    const uint16_t wb = uint16_t(w256), wa = uint16_t(256 - w256);
    // 255 * 256 + 128 fits in 16 bits, so the whole sum is done in 16-bit lanes.
    for (size_t i = 0; i < count; ++i) d[i] = uint8_t(uint16_t(a[i] * wa + b[i] * wb + 128) >> 8);
}

RENDERER_CLONES void BlendU16(const uint16_t* a, const uint16_t* b, uint16_t* d, size_t count,
                              uint32_t w15) {
    const uint32_t wa = 32768 - w15;
    for (size_t i = 0; i < count; ++i) d[i] = uint16_t((a[i] * wa + b[i] * w15 + 16384) >> 15);
}

RENDERER_CLONES void BlendFloats(const float* a, const float* b, float* d, size_t count, float f) {
    const float g = 1.0f - f;
    for (size_t i = 0; i < count; ++i) d[i] = g * a[i] + f * b[i];
}

void BlendPacked10(const uint8_t* a, const uint8_t* b, uint8_t* d, size_t words, uint32_t w15) {
    const uint32_t wa = 32768 - w15;
    for (size_t i = 0; i < words; ++i) {
        uint32_t x, y;
        std::memcpy(&x, a + 4 * i, 4);
        std::memcpy(&y, b + 4 * i, 4);
        uint32_t out = 0;
        for (int s = 0; s < 30; s += 10) {
            const uint32_t p = (x >> s) & 0x3FF, q = (y >> s) & 0x3FF;
            out |= ((p * wa + q * w15 + 16384) >> 15) << s;
        }
        std::memcpy(d + 4 * i, &out, 4);
    }
}

RENDERER_CLONES void Rgb8ToLinearFloat(const uint8_t* source, float* dest, size_t pixels,
                                       int alphaIndex) {
    constexpr float k = 1.0f / 255.0f;
    for (size_t i = 0; i < 4 * pixels; ++i) {
        const float v = float(source[i]) * k;
        dest[i] = int(i & 3) == alphaIndex ? v : v * v;
    }
}

RENDERER_CLONES void LinearFloatToRgb8(const float* source, uint8_t* dest, size_t pixels,
                                       int alphaIndex) {
    for (size_t i = 0; i < 4 * pixels; ++i) {
        float v = source[i];
        if (int(i & 3) != alphaIndex) {
            v = v > 0.f ? v : 0.f;
            v = std::sqrt(v);
        }
        dest[i] = uint8_t(Quantize(v * 255.0f, 255.0f));
    }
}

}  // namespace renderer
