// Inner loops of the image renderer, written so that the compiler vectorises them. Each is built
// for AVX2 and for the baseline instruction set; the loader picks the one the processor runs.
#include <atomic>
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
std::atomic<bool> g_avx2Allowed{true};

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has && g_avx2Allowed.load(std::memory_order_relaxed);
}

__attribute__((target("avx2"))) size_t Rgb8ToLinearAvx2(const uint8_t* source, float* dest,
                                                        size_t count, int alphaIndex) {
    const __m256 k = _mm256_set1_ps(1.0f / 255.0f);
    size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        for (int j = 0; j < 2; ++j) {
            // Eight bytes widened straight from memory.
            const __m128i bytes =
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + i + 8 * j));
            const __m256 v = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(bytes)), k);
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

namespace {

// Channel positions as constants, so that the compiler can vectorise the rows.
template <int kAlpha>
struct Order {
    static constexpr int a = kAlpha, r = kAlpha == 0 ? 1 : 2, g = kAlpha == 0 ? 2 : 1,
                         b = kAlpha == 0 ? 3 : 0;
};

#if RENDERER_X86
// Eight pixels at a time, the SSE2 rows' operations per lane. Within each 128-bit half the bytes
// of four pixels are regrouped channel by channel (the same shuffle goes back: it is its own
// inverse).
__attribute__((target("avx2"))) inline __m256i RegroupFour(__m256i bytes) {
    const __m256i order = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0,
                                           4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    return _mm256_shuffle_epi8(bytes, order);
}

// Channel k (memory order) of eight pixels in c[k], as floats.
__attribute__((target("avx2"))) inline void LoadEight(const uint8_t* p, __m256 (&c)[4]) {
    const __m256i grouped = RegroupFour(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
    // Channel k of both halves side by side: the low half holds channels 0 and 1, the high 2, 3.
    const __m256i paired =
        _mm256_permutevar8x32_epi32(grouped, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
    const __m128i low = _mm256_castsi256_si128(paired), high = _mm256_extracti128_si256(paired, 1);
    c[0] = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(low));
    c[1] = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_srli_si128(low, 8)));
    c[2] = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(high));
    c[3] = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_srli_si128(high, 8)));
}

// Four vectors of eight values (one a channel) stored as eight pixels of four floats.
__attribute__((target("avx2"))) inline void StoreEightPixels(float* o, __m256 c0, __m256 c1,
                                                             __m256 c2, __m256 c3) {
    const __m256 t0 = _mm256_unpacklo_ps(c0, c1), t1 = _mm256_unpackhi_ps(c0, c1);
    const __m256 t2 = _mm256_unpacklo_ps(c2, c3), t3 = _mm256_unpackhi_ps(c2, c3);
    // Pixels 0 and 4, 1 and 5, 2 and 6, 3 and 7.
    const __m256 q0 =
        _mm256_castpd_ps(_mm256_unpacklo_pd(_mm256_castps_pd(t0), _mm256_castps_pd(t2)));
    const __m256 q1 =
        _mm256_castpd_ps(_mm256_unpackhi_pd(_mm256_castps_pd(t0), _mm256_castps_pd(t2)));
    const __m256 q2 =
        _mm256_castpd_ps(_mm256_unpacklo_pd(_mm256_castps_pd(t1), _mm256_castps_pd(t3)));
    const __m256 q3 =
        _mm256_castpd_ps(_mm256_unpackhi_pd(_mm256_castps_pd(t1), _mm256_castps_pd(t3)));
    _mm256_storeu_ps(o, _mm256_permute2f128_ps(q0, q1, 0x20));
    _mm256_storeu_ps(o + 8, _mm256_permute2f128_ps(q2, q3, 0x20));
    _mm256_storeu_ps(o + 16, _mm256_permute2f128_ps(q0, q1, 0x31));
    _mm256_storeu_ps(o + 24, _mm256_permute2f128_ps(q2, q3, 0x31));
}

// Eight pixels of four floats as four vectors, one a value position.
__attribute__((target("avx2"))) inline void LoadEightPixels(const float* p, __m256 (&c)[4]) {
    const __m256 a = _mm256_loadu_ps(p), b = _mm256_loadu_ps(p + 8), e = _mm256_loadu_ps(p + 16),
                 f = _mm256_loadu_ps(p + 24);
    // Pixels 0 and 4, 1 and 5, 2 and 6, 3 and 7 in the two halves.
    const __m256 q0 = _mm256_permute2f128_ps(a, e, 0x20), q1 = _mm256_permute2f128_ps(a, e, 0x31);
    const __m256 q2 = _mm256_permute2f128_ps(b, f, 0x20), q3 = _mm256_permute2f128_ps(b, f, 0x31);
    const __m256 t0 = _mm256_unpacklo_ps(q0, q1), t1 = _mm256_unpackhi_ps(q0, q1);
    const __m256 t2 = _mm256_unpacklo_ps(q2, q3), t3 = _mm256_unpackhi_ps(q2, q3);
    c[0] = _mm256_castpd_ps(_mm256_unpacklo_pd(_mm256_castps_pd(t0), _mm256_castps_pd(t2)));
    c[1] = _mm256_castpd_ps(_mm256_unpackhi_pd(_mm256_castps_pd(t0), _mm256_castps_pd(t2)));
    c[2] = _mm256_castpd_ps(_mm256_unpacklo_pd(_mm256_castps_pd(t1), _mm256_castps_pd(t3)));
    c[3] = _mm256_castpd_ps(_mm256_unpackhi_pd(_mm256_castps_pd(t1), _mm256_castps_pd(t3)));
}

__attribute__((target("avx2"))) inline __m256i QuantizeEight(__m256 x) {
    __m256 v = _mm256_add_ps(_mm256_mul_ps(x, _mm256_set1_ps(255.f)), _mm256_set1_ps(0.5f));
    v = _mm256_min_ps(_mm256_max_ps(v, _mm256_setzero_ps()), _mm256_set1_ps(255.f));
    return _mm256_cvttps_epi32(v);
}

template <class O>
__attribute__((target("avx2"))) size_t Rgb8ToYuvAvx2(const uint8_t* source, float* dest,
                                                     size_t pixels, const YuvMatrix& m) {
    const __m256 s = _mm256_set1_ps(1.f / 255.f);
    size_t i = 0;
    for (; i + 8 <= pixels; i += 8) {
        __m256 c[4];
        LoadEight(source + 4 * i, c);
        const __m256 r = _mm256_mul_ps(c[O::r], s), g = _mm256_mul_ps(c[O::g], s),
                     b = _mm256_mul_ps(c[O::b], s);
        const __m256 y = _mm256_add_ps(
            _mm256_add_ps(g, _mm256_mul_ps(_mm256_set1_ps(m.kr), _mm256_sub_ps(r, g))),
            _mm256_mul_ps(_mm256_set1_ps(m.kb), _mm256_sub_ps(b, g)));
        const __m256 v = _mm256_mul_ps(_mm256_sub_ps(r, y), _mm256_set1_ps(m.cv));
        const __m256 u = _mm256_mul_ps(_mm256_sub_ps(b, y), _mm256_set1_ps(m.cu));
        StoreEightPixels(dest + 4 * i, v, u, y, _mm256_mul_ps(c[O::a], s));
    }
    return i;
}

template <class O>
__attribute__((target("avx2"))) size_t YuvToRgb8Avx2(const float* source, uint8_t* dest,
                                                     size_t pixels, const YuvMatrix& m) {
    size_t i = 0;
    for (; i + 8 <= pixels; i += 8) {
        __m256 p[4];  // V, U, Y, A
        LoadEightPixels(source + 4 * i, p);
        __m256i c[4];
        c[O::r] = QuantizeEight(_mm256_add_ps(p[2], _mm256_mul_ps(_mm256_set1_ps(m.rv), p[0])));
        c[O::g] = QuantizeEight(
            _mm256_sub_ps(_mm256_sub_ps(p[2], _mm256_mul_ps(_mm256_set1_ps(m.gu), p[1])),
                          _mm256_mul_ps(_mm256_set1_ps(m.gv), p[0])));
        c[O::b] = QuantizeEight(_mm256_add_ps(p[2], _mm256_mul_ps(_mm256_set1_ps(m.bu), p[1])));
        c[O::a] = QuantizeEight(p[3]);
        // Per half: channel 0 of four pixels, then 1, 2, 3; regrouped into pixels.
        const __m256i bytes =
            _mm256_packus_epi16(_mm256_packs_epi32(c[0], c[1]), _mm256_packs_epi32(c[2], c[3]));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + 4 * i), RegroupFour(bytes));
    }
    return i;
}
#endif

#if defined(__SSE2__)
// Four pixels' channels as floats, one vector a channel (memory order), and back.
inline void LoadFour(const uint8_t* p, __m128 (&c)[4]) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i lo = _mm_unpacklo_epi8(bytes, zero), hi = _mm_unpackhi_epi8(bytes, zero);
    c[0] = _mm_cvtepi32_ps(_mm_unpacklo_epi16(lo, zero));
    c[1] = _mm_cvtepi32_ps(_mm_unpackhi_epi16(lo, zero));
    c[2] = _mm_cvtepi32_ps(_mm_unpacklo_epi16(hi, zero));
    c[3] = _mm_cvtepi32_ps(_mm_unpackhi_epi16(hi, zero));
    _MM_TRANSPOSE4_PS(c[0], c[1], c[2], c[3]);
}
// Quantize(x * 255, 255) in every lane: max and min pick as its comparisons do (NaN gives 0).
inline __m128i QuantizeFour(__m128 x) {
    __m128 v = _mm_add_ps(_mm_mul_ps(x, _mm_set1_ps(255.f)), _mm_set1_ps(0.5f));
    v = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255.f));
    return _mm_cvttps_epi32(v);
}
// Channels 0 .. 3 in memory order, 0 .. 255 each, stored as four pixels.
inline void StoreFour(uint8_t* p, __m128i c0, __m128i c1, __m128i c2, __m128i c3) {
    const __m128i x = _mm_packus_epi16(_mm_packs_epi32(c0, c2), _mm_packs_epi32(c1, c3));
    const __m128i a = _mm_unpacklo_epi8(x, _mm_srli_si128(x, 8));  // c0 c1 pairs, c2 c3 pairs
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_unpacklo_epi16(a, _mm_srli_si128(a, 8)));
}
#endif

template <class O>
void Rgb8ToYuvRow(const uint8_t* __restrict source, float* __restrict dest, size_t pixels,
                  const YuvMatrix m) {
    const float scale = 1.f / 255.f;
    size_t i = 0;
#if RENDERER_X86
    if (HasAvx2()) i = Rgb8ToYuvAvx2<O>(source, dest, pixels, m);
#endif
#if defined(__SSE2__)
    // Four pixels at a time, the same operations per lane.
    const __m128 s = _mm_set1_ps(scale);
    for (; i + 4 <= pixels; i += 4) {
        __m128 c[4];
        LoadFour(source + 4 * i, c);
        const __m128 r = _mm_mul_ps(c[O::r], s), g = _mm_mul_ps(c[O::g], s),
                     b = _mm_mul_ps(c[O::b], s);
        const __m128 y = _mm_add_ps(_mm_add_ps(g, _mm_mul_ps(_mm_set1_ps(m.kr), _mm_sub_ps(r, g))),
                                    _mm_mul_ps(_mm_set1_ps(m.kb), _mm_sub_ps(b, g)));
        __m128 v = _mm_mul_ps(_mm_sub_ps(r, y), _mm_set1_ps(m.cv));
        __m128 u = _mm_mul_ps(_mm_sub_ps(b, y), _mm_set1_ps(m.cu));
        __m128 yy = y, a = _mm_mul_ps(c[O::a], s);
        _MM_TRANSPOSE4_PS(v, u, yy, a);
        float* o = dest + 4 * i;
        _mm_storeu_ps(o, v);
        _mm_storeu_ps(o + 4, u);
        _mm_storeu_ps(o + 8, yy);
        _mm_storeu_ps(o + 12, a);
    }
#endif
    for (; i < pixels; ++i) {
        const uint8_t* p = source + 4 * i;
        const float r = float(p[O::r]) * scale, g = float(p[O::g]) * scale,
                    b = float(p[O::b]) * scale;
        const float y = g + m.kr * (r - g) + m.kb * (b - g);
        float* o = dest + 4 * i;
        o[0] = (r - y) * m.cv;
        o[1] = (b - y) * m.cu;
        o[2] = y;
        o[3] = float(p[O::a]) * scale;
    }
}

template <class O>
void YuvToRgb8Row(const float* __restrict source, uint8_t* __restrict dest, size_t pixels,
                  const YuvMatrix m) {
    size_t i = 0;
#if RENDERER_X86
    if (HasAvx2()) i = YuvToRgb8Avx2<O>(source, dest, pixels, m);
#endif
#if defined(__SSE2__)
    for (; i + 4 <= pixels; i += 4) {
        const float* p = source + 4 * i;
        __m128 v = _mm_loadu_ps(p), u = _mm_loadu_ps(p + 4), y = _mm_loadu_ps(p + 8),
               a = _mm_loadu_ps(p + 12);
        _MM_TRANSPOSE4_PS(v, u, y, a);
        __m128i c[4];
        c[O::r] = QuantizeFour(_mm_add_ps(y, _mm_mul_ps(_mm_set1_ps(m.rv), v)));
        c[O::g] = QuantizeFour(_mm_sub_ps(_mm_sub_ps(y, _mm_mul_ps(_mm_set1_ps(m.gu), u)),
                                          _mm_mul_ps(_mm_set1_ps(m.gv), v)));
        c[O::b] = QuantizeFour(_mm_add_ps(y, _mm_mul_ps(_mm_set1_ps(m.bu), u)));
        c[O::a] = QuantizeFour(a);
        StoreFour(dest + 4 * i, c[0], c[1], c[2], c[3]);
    }
#endif
    for (; i < pixels; ++i) {
        const float* p = source + 4 * i;
        const float v = p[0], u = p[1], y = p[2];
        uint8_t* o = dest + 4 * i;
        o[O::r] = uint8_t(Quantize((y + m.rv * v) * 255.f, 255.f));
        o[O::g] = uint8_t(Quantize((y - m.gu * u - m.gv * v) * 255.f, 255.f));
        o[O::b] = uint8_t(Quantize((y + m.bu * u) * 255.f, 255.f));
        o[O::a] = uint8_t(Quantize(p[3] * 255.f, 255.f));
    }
}

}  // namespace

void Rgb8ToYuvFloat(const uint8_t* source, float* dest, size_t pixels, int alphaIndex,
                    const YuvMatrix& m) {
    if (alphaIndex == 0)
        Rgb8ToYuvRow<Order<0>>(source, dest, pixels, m);
    else
        Rgb8ToYuvRow<Order<3>>(source, dest, pixels, m);
}

void YuvFloatToRgb8(const float* source, uint8_t* dest, size_t pixels, int alphaIndex,
                    const YuvMatrix& m) {
    if (alphaIndex == 0)
        YuvToRgb8Row<Order<0>>(source, dest, pixels, m);
    else
        YuvToRgb8Row<Order<3>>(source, dest, pixels, m);
}

void UseAvx2Rows(bool allowed) {
#if RENDERER_X86
    g_avx2Allowed.store(allowed);
#else
    (void)allowed;
#endif
}

}  // namespace renderer
