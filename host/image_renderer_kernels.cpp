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
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define RENDERER_X86 1
#else
#define RENDERER_X86 0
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

// The rows between 8-bit RGB and linear float: a plain loop, and an AVX2 form of the same
// operations in the same order (no fused multiply-add), so that both give the same bits.
namespace {

void Rgb8ToLinearPlain(const uint8_t* source, float* dest, size_t from, size_t count,
                       int alphaIndex) {
    constexpr float k = 1.0f / 255.0f;
    for (size_t i = from; i < count; ++i) {
        const float v = float(source[i]) * k;
        dest[i] = int(i & 3) == alphaIndex ? v : v * v;
    }
}

void LinearToRgb8Plain(const float* source, uint8_t* dest, size_t from, size_t count,
                       int alphaIndex) {
    for (size_t i = from; i < count; ++i) {
        float v = source[i];
        if (int(i & 3) != alphaIndex) {
            v = v > 0.f ? v : 0.f;
            v = std::sqrt(v);
        }
        dest[i] = uint8_t(Quantize(v * 255.0f, 255.0f));
    }
}

#if RENDERER_X86
bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

__attribute__((target("avx2"))) size_t Rgb8ToLinearAvx2(const uint8_t* source, float* dest,
                                                        size_t count, int alphaIndex) {
    const __m256 k = _mm256_set1_ps(1.0f / 255.0f);
    size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        const __m128i halves[2] = {bytes, _mm_srli_si128(bytes, 8)};
        for (int j = 0; j < 2; ++j) {
            const __m256 v = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(halves[j])), k);
            const __m256 squared = _mm256_mul_ps(v, v);
            _mm256_storeu_ps(dest + i + 8 * j, alphaIndex == 3 ? _mm256_blend_ps(squared, v, 0x88)
                                                               : _mm256_blend_ps(squared, v, 0x11));
        }
    }
    return i;
}

// The plain loop's clamps are folded into the instructions: a negative or NaN colour value gives
// a NaN square root, minps(255, x) keeps a NaN, cvttps turns it into INT_MIN, and the
// saturating packs turn that and every negative value into 0, as the plain loop does.
__attribute__((target("avx2"))) inline __m256i QuantizeAvx2(__m256 v, int alphaIndex) {
    const __m256 encoded = _mm256_sqrt_ps(v);
    const __m256 x =
        alphaIndex == 3 ? _mm256_blend_ps(encoded, v, 0x88) : _mm256_blend_ps(encoded, v, 0x11);
    const __m256 q = _mm256_add_ps(_mm256_mul_ps(x, _mm256_set1_ps(255.0f)), _mm256_set1_ps(0.5f));
    return _mm256_cvttps_epi32(_mm256_min_ps(_mm256_set1_ps(255.0f), q));
}

__attribute__((target("avx2"))) size_t LinearToRgb8Avx2(const float* source, uint8_t* dest,
                                                        size_t count, int alphaIndex) {
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        __m256i q[4];
        for (int j = 0; j < 4; ++j)
            q[j] = QuantizeAvx2(_mm256_loadu_ps(source + i + 8 * j), alphaIndex);
        const __m256i bytes =
            _mm256_packus_epi16(_mm256_packs_epi32(q[0], q[1]), _mm256_packs_epi32(q[2], q[3]));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + i),
                            _mm256_permutevar8x32_epi32(bytes, order));
    }
    return i;
}
#endif

}  // namespace

void Rgb8ToLinearFloat(const uint8_t* source, float* dest, size_t pixels, int alphaIndex) {
    size_t done = 0;
#if RENDERER_X86
    if (HasAvx2()) done = Rgb8ToLinearAvx2(source, dest, 4 * pixels, alphaIndex);
#endif
    Rgb8ToLinearPlain(source, dest, done, 4 * pixels, alphaIndex);
}

void LinearFloatToRgb8(const float* source, uint8_t* dest, size_t pixels, int alphaIndex) {
    size_t done = 0;
#if RENDERER_X86
    if (HasAvx2()) done = LinearToRgb8Avx2(source, dest, 4 * pixels, alphaIndex);
#endif
    LinearToRgb8Plain(source, dest, done, 4 * pixels, alphaIndex);
}

void Rgb8ToYuvFloat(const uint8_t* source, float* dest, size_t pixels, int alphaIndex,
                    const YuvMatrix& m) {
    const int ia = alphaIndex, ir = alphaIndex == 0 ? 1 : 2, ig = alphaIndex == 0 ? 2 : 1,
              ib = alphaIndex == 0 ? 3 : 0;
    const float scale = 1.f / 255.f;
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* p = source + 4 * i;
        const float r = float(p[ir]) * scale, g = float(p[ig]) * scale, b = float(p[ib]) * scale;
        const float y = g + m.kr * (r - g) + m.kb * (b - g);
        float* o = dest + 4 * i;
        o[0] = (r - y) * m.cv;
        o[1] = (b - y) * m.cu;
        o[2] = y;
        o[3] = float(p[ia]) * scale;
    }
}

void YuvFloatToRgb8(const float* source, uint8_t* dest, size_t pixels, int alphaIndex,
                    const YuvMatrix& m) {
    const int ia = alphaIndex, ir = alphaIndex == 0 ? 1 : 2, ig = alphaIndex == 0 ? 2 : 1,
              ib = alphaIndex == 0 ? 3 : 0;
    for (size_t i = 0; i < pixels; ++i) {
        const float* p = source + 4 * i;
        const float v = p[0], u = p[1], y = p[2];
        uint8_t* o = dest + 4 * i;
        o[ir] = uint8_t(Quantize((y + m.rv * v) * 255.f, 255.f));
        o[ig] = uint8_t(Quantize((y - m.gu * u - m.gv * v) * 255.f, 255.f));
        o[ib] = uint8_t(Quantize((y + m.bu * u) * 255.f, 255.f));
        o[ia] = uint8_t(Quantize(p[3] * 255.f, 255.f));
    }
}

}  // namespace renderer
