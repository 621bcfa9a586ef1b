#include "host/warp_kernels.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__)) && defined(__SSE2__)
#include <immintrin.h>
#define WARP_HAVE_AVX2 1
#endif

namespace warp {

namespace {

// Level l covers 2^l pixels: the centres of its pixels sit at (c + 128) / 2^l - 128 in 1/256.
inline int32_t AtLevel(int64_t c, int l) {
    return ((int32_t(c >> 8) + 128) >> l) - 128;
}

void CentresPortable(const RowMap& m, int32_t x0, int32_t n, const LocatedRow& out) {
    for (int32_t i = 0; i < n; ++i) {
        const double x = double(x0 + i) + 0.5;
        const double inv = 1.0 / ((m.a[2] * x + m.by[2]) + m.c[2]);
        const double uw = ((m.a[0] * x + m.by[0]) + m.c[0]) * inv;
        const double vw = ((m.a[1] * x + m.by[1]) + m.c[1]) * inv;
        out.u[i] = ClampD(uw - m.ox, -1.0, 1e7);
        out.v[i] = ClampD(vw - m.oy, -1.0, 1e7);
        out.uw[i] = uw, out.vw[i] = vw, out.inv[i] = inv;
    }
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

void AcrossPortable(const uint8_t* row, uint8_t* out, int64_t u, int64_t du, int32_t n) {
    for (int32_t i = 0; i < n; ++i, out += 4, u += du) {
        const int32_t c = int32_t(u >> 8);
        const uint8_t* p = row + 4 * ptrdiff_t(c >> 8);
        const uint32_t s = LerpPacked(Load32(p), Load32(p + 4), uint32_t(c & 255));
        std::memcpy(out, &s, 4);
    }
}

void DownPortable(const uint8_t* a, const uint8_t* b, uint32_t w, uint8_t* out, int32_t n) {
    for (int32_t i = 0; i < n; ++i, a += 4, b += 4, out += 4) {
        const uint32_t s = LerpPacked(Load32(a), Load32(b), w);
        std::memcpy(out, &s, 4);
    }
}

constexpr SpanKernels kPortable{"portable",       CentresPortable, Level0Portable, BetweenPortable,
                                HalveRowPortable, AcrossPortable,  DownPortable};

#if defined(__SSE2__)
void CentresSse2(const RowMap& m, int32_t x0, int32_t n, const LocatedRow& out) {
    const __m128d one = _mm_set1_pd(1.0), lo = _mm_set1_pd(-1.0), hi = _mm_set1_pd(1e7);
    int32_t i = 0;
    for (; i + 1 < n; i += 2) {
        const double xa = double(x0 + i) + 0.5;
        const __m128d x = _mm_set_pd(xa + 1.0, xa);
        __m128d e[3];
        for (int r = 0; r < 3; ++r)
            e[r] = _mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_set1_pd(m.a[r]), x), _mm_set1_pd(m.by[r])),
                              _mm_set1_pd(m.c[r]));
        const __m128d inv = _mm_div_pd(one, e[2]);
        const __m128d uw = _mm_mul_pd(e[0], inv), vw = _mm_mul_pd(e[1], inv);
        // ClampD lane by lane: max then min, a NaN becoming the lower bound.
        _mm_storeu_pd(out.u + i, _mm_min_pd(_mm_max_pd(_mm_sub_pd(uw, _mm_set1_pd(m.ox)), lo), hi));
        _mm_storeu_pd(out.v + i, _mm_min_pd(_mm_max_pd(_mm_sub_pd(vw, _mm_set1_pd(m.oy)), lo), hi));
        _mm_storeu_pd(out.uw + i, uw);
        _mm_storeu_pd(out.vw + i, vw);
        _mm_storeu_pd(out.inv + i, inv);
    }
    CentresPortable(m, x0 + i, n - i, out.From(i));
}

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

// Two level pixels at a time from four whole source pairs, the same sums in 16-bit lanes.
void HalveRowSse2(const uint8_t* a, const uint8_t* b, uint8_t* out, int32_t n) {
    const __m128i zero = _mm_setzero_si128(), two = _mm_set1_epi16(2);
    int32_t x = 0;
    for (; x + 1 < n; x += 2, out += 8) {
        const __m128i ra = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 8 * ptrdiff_t(x)));
        const __m128i rb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 8 * ptrdiff_t(x)));
        const __m128i lo = _mm_add_epi16(_mm_unpacklo_epi8(ra, zero), _mm_unpacklo_epi8(rb, zero));
        const __m128i hi = _mm_add_epi16(_mm_unpackhi_epi8(ra, zero), _mm_unpackhi_epi8(rb, zero));
        __m128i sum = _mm_add_epi16(_mm_unpacklo_epi64(lo, hi), _mm_unpackhi_epi64(lo, hi));
        sum = _mm_srli_epi16(_mm_add_epi16(sum, two), 2);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(sum, zero));
    }
    HalveRowPortable(a + 8 * ptrdiff_t(x), b + 8 * ptrdiff_t(x), out, n - x);
}

// Two pixels at a time, LerpAcross's sums.
void AcrossSse2(const uint8_t* row, uint8_t* out, int64_t u, int64_t du, int32_t n) {
    int32_t i = 0;
    for (; i + 1 < n; i += 2, out += 8, u += 2 * du) {
        const int32_t ca = int32_t(u >> 8), cb = int32_t((u + du) >> 8);
        const __m128i pa = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + 4 * (ca >> 8)));
        const __m128i pb = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + 4 * (cb >> 8)));
        const __m128i s = LerpAcross(_mm_unpacklo_epi64(pa, pb),
                                     Weights2(uint32_t(ca & 255), uint32_t(cb & 255)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(s, s));
    }
    AcrossPortable(row, out, u, du, n - i);
}

// Four pixels at a time, Lerp16's sums.
void DownSse2(const uint8_t* a, const uint8_t* b, uint32_t w, uint8_t* out, int32_t n) {
    const __m128i zero = _mm_setzero_si128(), weight = _mm_set1_epi16(int16_t(w));
    int32_t i = 0;
    for (; i + 3 < n; i += 4, a += 16, b += 16, out += 16) {
        const __m128i ra = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
        const __m128i rb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
        const __m128i lo = Lerp16(_mm_unpacklo_epi8(ra, zero), _mm_unpacklo_epi8(rb, zero), weight);
        const __m128i hi = Lerp16(_mm_unpackhi_epi8(ra, zero), _mm_unpackhi_epi8(rb, zero), weight);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(lo, hi));
    }
    DownPortable(a, b, w, out, n - i);
}

constexpr SpanKernels kSse2{"sse2",       CentresSse2, Level0Sse2, BetweenSse2,
                            HalveRowSse2, AcrossSse2,  DownSse2};
#endif

#if defined(WARP_HAVE_AVX2)
// Eight pixels at a time. Positions are 32-bit lanes, pixels 0-7 in order; the texel pairs of
// pixels 0, 1 | 4, 5 and of 2, 3 | 6, 7 fill the two halves of a register each and are
// interpolated as Sample2 does, so packing the two results puts the eight pixels back in order.
// The last four to seven pixels of a span are drawn as eight (the lanes past them repeat the
// last position and are not stored), fewer two at a time.
#define AVX2_FN __attribute__((target("avx2")))

AVX2_FN inline __m256i Lerp16x8(__m256i a, __m256i b, __m256i w) {
    const __m256i d = _mm256_mullo_epi16(_mm256_sub_epi16(b, a), w);
    const __m256i sum = _mm256_add_epi16(_mm256_slli_epi16(a, 8), d);
    return _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(128)), 8);
}

AVX2_FN inline __m256i LerpAcross8(__m256i rows, __m256i w) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i s = _mm256_shuffle_epi32(rows, _MM_SHUFFLE(3, 1, 2, 0));
    return Lerp16x8(_mm256_unpacklo_epi8(s, zero), _mm256_unpackhi_epi8(s, zero), w);
}

// The eight bytes at a and at b, in the low and the high half.
AVX2_FN inline __m128i PairsAt(const uint8_t* a, const uint8_t* b) {
    const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a));
    return _mm_castpd_si128(
        _mm_loadh_pd(_mm_castsi128_pd(low), reinterpret_cast<const double*>(b)));
}

AVX2_FN inline __m256i Rows8(const uint8_t* a, const uint8_t* b, const uint8_t* c,
                             const uint8_t* d) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(PairsAt(a, b)), PairsAt(c, d), 1);
}

// The fractions f of pixels i, i + 1 | i + 4, i + 5 of eight (k = 4 * i bytes into each half's
// lanes), each in the four 16-bit lanes of its channels.
AVX2_FN inline __m256i WeightsOf(__m256i f, char k) {
    const char z = char(0x80), l = char(k + 4);
    return _mm256_shuffle_epi8(f, _mm256_setr_epi8(k, z, k, z, k, z, k, z, l, z, l, z, l, z, l, z,
                                                   k, z, k, z, k, z, k, z, l, z, l, z, l, z, l, z));
}

// Pixels i, i + 1 | i + 4, i + 5 of the eight whose top-left texels are at base + o[k].
AVX2_FN inline __m256i Bilinear4(const uint8_t* base, ptrdiff_t step, const int32_t* o, int i,
                                 __m256i wx, __m256i wy) {
    const uint8_t *a = base + o[i], *b = base + o[i + 1], *c = base + o[i + 4],
                  *d = base + o[i + 5];
    const __m256i top = LerpAcross8(Rows8(a, b, c, d), wx);
    const __m256i bottom = LerpAcross8(Rows8(a + step, b + step, c + step, d + step), wx);
    return Lerp16x8(top, bottom, wy);
}

// Bilinear samples of eight pixels at positions (x, y) in 1/256 of the level's pixels: pixels
// 0, 1 | 4, 5 in `first`, 2, 3 | 6, 7 in `second`, 16-bit lanes.
AVX2_FN inline void Sample8(const PackedLevel& l, __m256i x, __m256i y, __m256i& first,
                            __m256i& second) {
    const __m256i row =
        _mm256_mullo_epi32(_mm256_srai_epi32(y, 8), _mm256_set1_epi32(int32_t(l.step)));
    alignas(32) int32_t o[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(o),
                       _mm256_add_epi32(row, _mm256_slli_epi32(_mm256_srai_epi32(x, 8), 2)));
    const __m256i m = _mm256_set1_epi32(255);
    const __m256i fx = _mm256_and_si256(x, m), fy = _mm256_and_si256(y, m);
    first = Bilinear4(l.base, l.step, o, 0, WeightsOf(fx, 0), WeightsOf(fy, 0));
    second = Bilinear4(l.base, l.step, o, 2, WeightsOf(fx, 8), WeightsOf(fy, 8));
}

// Pixels 0, 1 | 4, 5 and 2, 3 | 6, 7 of eight at 1/256-pixel positions x along one row,
// interpolated across: Bilinear4's top rows.
AVX2_FN inline void Across8(const uint8_t* row, __m256i x, __m256i& first, __m256i& second) {
    alignas(32) int32_t o[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(o),
                       _mm256_slli_epi32(_mm256_srai_epi32(x, 8), 2));
    const __m256i fx = _mm256_and_si256(x, _mm256_set1_epi32(255));
    first = LerpAcross8(Rows8(row + o[0], row + o[1], row + o[4], row + o[5]), WeightsOf(fx, 0));
    second = LerpAcross8(Rows8(row + o[2], row + o[3], row + o[6], row + o[7]), WeightsOf(fx, 8));
}

// The low 32 bits of eight 64-bit lanes (pixels 0-3 in a, 4-7 in b), in pixel order.
AVX2_FN inline __m256i Low32(__m256i a, __m256i b) {
    const __m256 s =
        _mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), _MM_SHUFFLE(2, 0, 2, 0));
    return _mm256_permute4x64_epi64(_mm256_castps_si256(s), _MM_SHUFFLE(3, 1, 2, 0));
}

// A span's positions c >> 8 (c = c0 + i * dc), eight pixels at a time.
struct Steps8 {
    __m256i low, high, step;  // 64-bit positions of pixels 0-3 and 4-7, and eight steps
};

AVX2_FN inline void StartSteps(Steps8& s, int64_t c, int64_t dc) {
    s.low = _mm256_setr_epi64x(c, c + dc, c + 2 * dc, c + 3 * dc);
    s.high = _mm256_add_epi64(s.low, _mm256_set1_epi64x(4 * dc));
    s.step = _mm256_set1_epi64x(8 * dc);
}

// The positions of the next eight pixels (never negative: Inside vouched for them).
AVX2_FN inline __m256i NextSteps(Steps8& s) {
    const __m256i r = Low32(_mm256_srli_epi64(s.low, 8), _mm256_srli_epi64(s.high, 8));
    s.low = _mm256_add_epi64(s.low, s.step);
    s.high = _mm256_add_epi64(s.high, s.step);
    return r;
}

// Level coordinates of level-0 positions: ((c + 128) >> l) - 128.
AVX2_FN inline __m256i AtLevel8(__m256i c, int l) {
    const __m256i half = _mm256_set1_epi32(128);
    return _mm256_sub_epi32(_mm256_sra_epi32(_mm256_add_epi32(c, half), _mm_cvtsi32_si128(l)),
                            half);
}

AVX2_FN inline void Store8(uint8_t* out, __m256i first, __m256i second) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_packus_epi16(first, second));
}

// Whether every texel offset of the level fits 32 bits.
bool Fits32(const PackedLevel& l) {
    return int64_t(std::llabs(int64_t(l.step))) * (int64_t(l.h) + 1) + 4 * int64_t(l.w) <
           (int64_t(1) << 31);
}

// Four centres at a time, in the same roundings (no fused multiply-adds); the last four may run
// past n (see LocatedRow).
AVX2_FN void CentresAvx2(const RowMap& m, int32_t x0, int32_t n, const LocatedRow& out) {
    const __m256d one = _mm256_set1_pd(1.0), lo = _mm256_set1_pd(-1.0), hi = _mm256_set1_pd(1e7);
    __m256d a[3], by[3], c[3];
    for (int r = 0; r < 3; ++r)
        a[r] = _mm256_set1_pd(m.a[r]), by[r] = _mm256_set1_pd(m.by[r]),
        c[r] = _mm256_set1_pd(m.c[r]);
    const __m256d ox = _mm256_set1_pd(m.ox), oy = _mm256_set1_pd(m.oy);
    for (int32_t i = 0; i < n; i += 4) {
        const double xa = double(x0 + i) + 0.5;
        const __m256d x = _mm256_setr_pd(xa, xa + 1.0, xa + 2.0, xa + 3.0);
        const __m256d inv =
            _mm256_div_pd(one, _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(a[2], x), by[2]), c[2]));
        const __m256d uw =
            _mm256_mul_pd(_mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(a[0], x), by[0]), c[0]), inv);
        const __m256d vw =
            _mm256_mul_pd(_mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(a[1], x), by[1]), c[1]), inv);
        _mm256_storeu_pd(out.u + i, _mm256_min_pd(_mm256_max_pd(_mm256_sub_pd(uw, ox), lo), hi));
        _mm256_storeu_pd(out.v + i, _mm256_min_pd(_mm256_max_pd(_mm256_sub_pd(vw, oy), lo), hi));
        _mm256_storeu_pd(out.uw + i, uw);
        _mm256_storeu_pd(out.vw + i, vw);
        _mm256_storeu_pd(out.inv + i, inv);
    }
}

// The positions of the last `left` pixels of a span (fewer than eight) from c, the last one
// repeated in the lanes past them.
AVX2_FN inline __m256i LastSteps(int64_t c, int64_t dc, int32_t left) {
    alignas(32) int32_t p[8];
    for (int32_t k = 0; k < 8; ++k) p[k] = int32_t((c + int64_t(std::min(k, left - 1)) * dc) >> 8);
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(p));
}

// Stores the first `left` of eight pixels.
AVX2_FN inline void StoreFirst(uint8_t* out, __m256i first, __m256i second, int32_t left) {
    alignas(32) uint8_t pixels[32];
    Store8(pixels, first, second);
    std::memcpy(out, pixels, size_t(left) * 4);
}

// Spans' last pixels: four or more as eight, fewer two at a time.
constexpr int32_t kEightFrom = 4;

AVX2_FN inline void Level0Eight(const PackedLevel& level, __m256i x, __m256i y, __m256i& first,
                                __m256i& second) {
    Sample8(level, x, y, first, second);
}

AVX2_FN inline void BetweenEight(const PackedLevel& finer, const PackedLevel& coarser, int l0,
                                 __m256i w, bool blend, __m256i x, __m256i y, __m256i& first,
                                 __m256i& second) {
    Sample8(finer, AtLevel8(x, l0), AtLevel8(y, l0), first, second);
    if (blend) {
        __m256i nextFirst, nextSecond;
        Sample8(coarser, AtLevel8(x, l0 + 1), AtLevel8(y, l0 + 1), nextFirst, nextSecond);
        first = Lerp16x8(first, nextFirst, w);
        second = Lerp16x8(second, nextSecond, w);
    }
}

AVX2_FN void Level0Avx2(const PackedLevel& level, uint8_t* out, int64_t u, int64_t v, int64_t du,
                        int64_t dv, int32_t n) {
    if (n < kEightFrom || !Fits32(level)) return Level0Sse2(level, out, u, v, du, dv, n);
    Steps8 su, sv;
    StartSteps(su, u, du);
    StartSteps(sv, v, dv);
    int32_t i = 0;
    __m256i first, second;
    for (; i + 7 < n; i += 8, out += 32) {
        Level0Eight(level, NextSteps(su), NextSteps(sv), first, second);
        Store8(out, first, second);
    }
    const int32_t left = n - i;
    if (left >= kEightFrom) {
        Level0Eight(level, LastSteps(u + i * du, du, left), LastSteps(v + i * dv, dv, left), first,
                    second);
        StoreFirst(out, first, second, left);
        return;
    }
    _mm256_zeroupper();  // the SSE2 code that follows does not expect the upper halves in use
    Level0Sse2(level, out, u + i * du, v + i * dv, du, dv, left);
}

AVX2_FN void BetweenAvx2(const PackedLevel& finer, const PackedLevel& coarser, int l0,
                         uint32_t frac, uint8_t* out, int64_t u, int64_t v, int64_t du, int64_t dv,
                         int32_t n) {
    if (n < kEightFrom || !Fits32(finer) || !Fits32(coarser))
        return BetweenSse2(finer, coarser, l0, frac, out, u, v, du, dv, n);
    const __m256i w = _mm256_set1_epi16(int16_t(frac));
    Steps8 su, sv;
    StartSteps(su, u, du);
    StartSteps(sv, v, dv);
    int32_t i = 0;
    __m256i first, second;
    for (; i + 7 < n; i += 8, out += 32) {
        BetweenEight(finer, coarser, l0, w, frac != 0, NextSteps(su), NextSteps(sv), first, second);
        Store8(out, first, second);
    }
    const int32_t left = n - i;
    if (left >= kEightFrom) {
        BetweenEight(finer, coarser, l0, w, frac != 0, LastSteps(u + i * du, du, left),
                     LastSteps(v + i * dv, dv, left), first, second);
        StoreFirst(out, first, second, left);
        return;
    }
    _mm256_zeroupper();
    BetweenSse2(finer, coarser, l0, frac, out, u + i * du, v + i * dv, du, dv, left);
}

// Four level pixels at a time: HalveRowSse2's steps in both halves.
AVX2_FN void HalveRowAvx2(const uint8_t* a, const uint8_t* b, uint8_t* out, int32_t n) {
    const __m256i zero = _mm256_setzero_si256(), two = _mm256_set1_epi16(2);
    int32_t x = 0;
    for (; x + 3 < n; x += 4, out += 16) {
        const __m256i ra =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + 8 * ptrdiff_t(x)));
        const __m256i rb =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + 8 * ptrdiff_t(x)));
        const __m256i lo =
            _mm256_add_epi16(_mm256_unpacklo_epi8(ra, zero), _mm256_unpacklo_epi8(rb, zero));
        const __m256i hi =
            _mm256_add_epi16(_mm256_unpackhi_epi8(ra, zero), _mm256_unpackhi_epi8(rb, zero));
        __m256i sum =
            _mm256_add_epi16(_mm256_unpacklo_epi64(lo, hi), _mm256_unpackhi_epi64(lo, hi));
        sum = _mm256_srli_epi16(_mm256_add_epi16(sum, two), 2);
        // Each half holds its two pixels in its low eight bytes.
        const __m256i packed =
            _mm256_permute4x64_epi64(_mm256_packus_epi16(sum, zero), _MM_SHUFFLE(3, 1, 2, 0));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(packed));
    }
    _mm256_zeroupper();
    HalveRowSse2(a + 8 * ptrdiff_t(x), b + 8 * ptrdiff_t(x), out, n - x);
}

// Eight pixels at a time along one row: Sample8's first half.
AVX2_FN void AcrossAvx2(const uint8_t* row, uint8_t* out, int64_t u, int64_t du, int32_t n) {
    if (n < kEightFrom) return AcrossSse2(row, out, u, du, n);
    Steps8 su;
    StartSteps(su, u, du);
    int32_t i = 0;
    __m256i first, second;
    for (; i + 7 < n; i += 8, out += 32) {
        Across8(row, NextSteps(su), first, second);
        Store8(out, first, second);
    }
    const int32_t left = n - i;
    if (left >= kEightFrom) {
        Across8(row, LastSteps(u + i * du, du, left), first, second);
        StoreFirst(out, first, second, left);
        return;
    }
    _mm256_zeroupper();
    AcrossSse2(row, out, u + i * du, du, left);
}

// Eight pixels at a time, Lerp16x8's sums.
AVX2_FN void DownAvx2(const uint8_t* a, const uint8_t* b, uint32_t w, uint8_t* out, int32_t n) {
    const __m256i zero = _mm256_setzero_si256(), weight = _mm256_set1_epi16(int16_t(w));
    int32_t i = 0;
    for (; i + 7 < n; i += 8, a += 32, b += 32, out += 32) {
        const __m256i ra = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a));
        const __m256i rb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b));
        const __m256i lo =
            Lerp16x8(_mm256_unpacklo_epi8(ra, zero), _mm256_unpacklo_epi8(rb, zero), weight);
        const __m256i hi =
            Lerp16x8(_mm256_unpackhi_epi8(ra, zero), _mm256_unpackhi_epi8(rb, zero), weight);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_packus_epi16(lo, hi));
    }
    _mm256_zeroupper();
    DownSse2(a, b, w, out, n - i);
}

constexpr SpanKernels kAvx2{"avx2",       CentresAvx2, Level0Avx2, BetweenAvx2,
                            HalveRowAvx2, AcrossAvx2,  DownAvx2};
#endif

struct Table {
    const SpanKernels* rows[3];
    int count = 0;
    Table() {
        rows[count++] = &kPortable;
#if defined(__SSE2__)
        rows[count++] = &kSse2;
#endif
#if defined(WARP_HAVE_AVX2)
        if (__builtin_cpu_supports("avx2")) rows[count++] = &kAvx2;  // the processor is asked once
#endif
    }
};

const Table& Kernels() {
    static const Table table;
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
