#include "host/warp_kernels.h"

#include <cstring>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define WARP_HAVE_AVX2 1
#endif

namespace warp {

namespace {

// Level l covers 2^l pixels: the centres of its pixels sit at (c + 128) / 2^l - 128 in 1/256.
inline int32_t AtLevel(int64_t c, int l) {
    return ((int32_t(c >> 8) + 128) >> l) - 128;
}

void Level0Portable(const PackedLevel& level, uint8_t* out, int64_t u, int64_t v, int64_t du,
                    int64_t dv, int32_t n) {
    for (int32_t i = 0; i < n; ++i, out += 4, u += du, v += dv) {
        const uint32_t sample = level.Sample<false>(int32_t(u >> 8), int32_t(v >> 8));
        std::memcpy(out, &sample, 4);
    }
}

void BetweenPortable(const PackedLevel& finer, const PackedLevel& coarser, int l0, uint32_t frac,
                     uint8_t* out, int64_t u, int64_t v, int64_t du, int64_t dv, int32_t n) {
    for (int32_t i = 0; i < n; ++i, out += 4, u += du, v += dv) {
        uint32_t sample = finer.Sample<false>(AtLevel(u, l0), AtLevel(v, l0));
        if (frac != 0)
            sample = LerpPacked(
                sample, coarser.Sample<false>(AtLevel(u, l0 + 1), AtLevel(v, l0 + 1)), frac);
        std::memcpy(out, &sample, 4);
    }
}

constexpr SpanKernels kPortable{"portable", Level0Portable, BetweenPortable};

#if defined(__SSE2__)
void Level0Sse2(const PackedLevel& level, uint8_t* out, int64_t u, int64_t v, int64_t du,
                int64_t dv, int32_t n) {
    int32_t i = 0;
    for (; i + 1 < n; i += 2, out += 8, u += 2 * du, v += 2 * dv) {
        const __m128i s = Sample2(level, int32_t(u >> 8), int32_t(v >> 8), int32_t((u + du) >> 8),
                                  int32_t((v + dv) >> 8));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(s, s));
    }
    Level0Portable(level, out, u, v, du, dv, n - i);
}

void BetweenSse2(const PackedLevel& finer, const PackedLevel& coarser, int l0, uint32_t frac,
                 uint8_t* out, int64_t u, int64_t v, int64_t du, int64_t dv, int32_t n) {
    const __m128i w = _mm_set1_epi16(int16_t(frac));
    int32_t i = 0;
    for (; i + 1 < n; i += 2, out += 8, u += 2 * du, v += 2 * dv) {
        __m128i s = Sample2(finer, AtLevel(u, l0), AtLevel(v, l0), AtLevel(u + du, l0),
                            AtLevel(v + dv, l0));
        if (frac != 0)
            s = Lerp16(s,
                       Sample2(coarser, AtLevel(u, l0 + 1), AtLevel(v, l0 + 1),
                               AtLevel(u + du, l0 + 1), AtLevel(v + dv, l0 + 1)),
                       w);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(s, s));
    }
    BetweenPortable(finer, coarser, l0, frac, out, u, v, du, dv, n - i);
}

constexpr SpanKernels kSse2{"sse2", Level0Sse2, BetweenSse2};
#endif

#if defined(WARP_HAVE_AVX2) && defined(__SSE2__)
// Four pixels in 16-bit lanes: the 128-bit halves hold two pixels each, laid out as in Sample2,
// and every step is Sample2's in both halves at once.
#define AVX2_FN __attribute__((target("avx2")))

AVX2_FN inline __m256i Join(__m128i low, __m128i high) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

AVX2_FN inline __m256i Lerp16x4(__m256i a, __m256i b, __m256i w) {
    const __m256i d = _mm256_mullo_epi16(_mm256_sub_epi16(b, a), w);
    const __m256i sum = _mm256_add_epi16(_mm256_slli_epi16(a, 8), d);
    return _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(128)), 8);
}

AVX2_FN inline __m256i LerpAcross4(__m256i rows, __m256i w) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i s = _mm256_shuffle_epi32(rows, _MM_SHUFFLE(3, 1, 2, 0));
    return Lerp16x4(_mm256_unpacklo_epi8(s, zero), _mm256_unpackhi_epi8(s, zero), w);
}

struct Quad {
    int32_t u[4], v[4];
};

// The two-pixel spans of four pixels, `down` bytes below their top-left corners. (A function of
// its own: lambdas do not take the target of the function they are in.)
AVX2_FN inline __m256i Rows4(const uint8_t* const p[4], ptrdiff_t down) {
    const auto load = [](const uint8_t* a) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a));
    };
    return Join(_mm_unpacklo_epi64(load(p[0] + down), load(p[1] + down)),
                _mm_unpacklo_epi64(load(p[2] + down), load(p[3] + down)));
}

AVX2_FN inline __m256i Sample4(const PackedLevel& l, const Quad& q) {
    const uint8_t* p[4];
    for (int k = 0; k < 4; ++k)
        p[k] = l.base + ptrdiff_t(q.v[k] >> 8) * l.step + 4 * ptrdiff_t(q.u[k] >> 8);
    const __m256i wx = Join(Weights2(uint32_t(q.u[0] & 255), uint32_t(q.u[1] & 255)),
                            Weights2(uint32_t(q.u[2] & 255), uint32_t(q.u[3] & 255)));
    const __m256i wy = Join(Weights2(uint32_t(q.v[0] & 255), uint32_t(q.v[1] & 255)),
                            Weights2(uint32_t(q.v[2] & 255), uint32_t(q.v[3] & 255)));
    return Lerp16x4(LerpAcross4(Rows4(p, 0), wx), LerpAcross4(Rows4(p, l.step), wx), wy);
}

// Packs four pixels' 16-bit lanes to bytes and stores them.
AVX2_FN inline void Store4(uint8_t* out, __m256i s) {
    const __m256i packed =
        _mm256_permute4x64_epi64(_mm256_packus_epi16(s, s), _MM_SHUFFLE(3, 1, 2, 0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(packed));
}

AVX2_FN void Level0Avx2(const PackedLevel& level, uint8_t* out, int64_t u, int64_t v, int64_t du,
                        int64_t dv, int32_t n) {
    int32_t i = 0;
    for (; i + 3 < n; i += 4, out += 16, u += 4 * du, v += 4 * dv) {
        Quad q;
        for (int k = 0; k < 4; ++k)
            q.u[k] = int32_t((u + k * du) >> 8), q.v[k] = int32_t((v + k * dv) >> 8);
        Store4(out, Sample4(level, q));
    }
    Level0Sse2(level, out, u, v, du, dv, n - i);
}

AVX2_FN void BetweenAvx2(const PackedLevel& finer, const PackedLevel& coarser, int l0,
                         uint32_t frac, uint8_t* out, int64_t u, int64_t v, int64_t du, int64_t dv,
                         int32_t n) {
    const __m256i w = _mm256_set1_epi16(int16_t(frac));
    int32_t i = 0;
    for (; i + 3 < n; i += 4, out += 16, u += 4 * du, v += 4 * dv) {
        Quad a, b;
        for (int k = 0; k < 4; ++k) {
            a.u[k] = AtLevel(u + k * du, l0), a.v[k] = AtLevel(v + k * dv, l0);
            b.u[k] = AtLevel(u + k * du, l0 + 1), b.v[k] = AtLevel(v + k * dv, l0 + 1);
        }
        __m256i s = Sample4(finer, a);
        if (frac != 0) s = Lerp16x4(s, Sample4(coarser, b), w);
        Store4(out, s);
    }
    BetweenSse2(finer, coarser, l0, frac, out, u, v, du, dv, n - i);
}

constexpr SpanKernels kAvx2{"avx2", Level0Avx2, BetweenAvx2};
#endif

struct Table {
    const SpanKernels* rows[3];
    int count = 0;
    Table() {
        rows[count++] = &kPortable;
#if defined(__SSE2__)
        rows[count++] = &kSse2;
#endif
#if defined(WARP_HAVE_AVX2) && defined(__SSE2__)
        if (__builtin_cpu_supports("avx2")) rows[count++] = &kAvx2;
#endif
    }
};

const Table& Kernels() {
    static const Table table;  // the processor is asked once
    return table;
}

}  // namespace

const SpanKernels* const* AvailableSpanKernels(int* count) {
    *count = Kernels().count;
    return Kernels().rows;
}

const SpanKernels& ChooseSpanKernels(const char* name) {
    const Table& t = Kernels();
    if (name)
        for (int i = 0; i < t.count; ++i)
            if (std::strcmp(t.rows[i]->name, name) == 0) return *t.rows[i];
    return *t.rows[t.count - 1];
}

}  // namespace warp
