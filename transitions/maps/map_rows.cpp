#include "transitions/maps/map_rows.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "framework/core/arith.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define MAP_ROWS_X86 1
#define AVX2_FN __attribute__((target("avx2")))
#else
#define MAP_ROWS_X86 0
#endif

namespace {

std::atomic<bool> g_useFast{true};

bool HasAvx2() {
#if MAP_ROWS_X86
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}

// p + floor((q - p) * f / 256), written as the weighted sum it equals (never above 255 * 256).
inline uint32_t Lerp8(uint32_t p, uint32_t q, uint32_t f) {
    return (p * (256 - f) + q * f) >> 8;
}

// Brings a coordinate into 0 .. size - 1, by whole turns (wrap) or by clamping (repeat edges).
inline int32_t IntoRange(int32_t v, int32_t size, bool wrap) {
    if (wrap) return ((v % size) + size) % size;
    return std::clamp(v, 0, size - 1);
}

// The neighbour after c (already in range): the first pixel again (wrap) or c itself at the edge.
inline int32_t Next(int32_t c, int32_t size, bool wrap) {
    if (c + 1 <= size - 1) return c + 1;
    return wrap ? c + 1 - size : size - 1;
}

}  // namespace

void MapRowsUseFast(bool on) {
    g_useFast.store(on);
}
bool MapRowsFastAllowed() {
    return g_useFast.load();
}
bool MapRowsFast() {
    return MapRowsFastAllowed() && HasAvx2();
}

// ---- Displace ----

void DisplaceRowPortable(const DisplaceSource& s, const uint8_t* a, uint8_t* out, int32_t y,
                         int32_t x0) {
    for (int32_t x = x0; x < s.width; ++x) {
        const uint8_t* ap = a + 4 * intptr_t(x);
        const int32_t dx = (ap[2] - 128) * s.k, dy = (ap[1] - 128) * s.k;
        // An unshifted pixel (A's 128) comes out as B's own: position in range, fractions 0.
        const int32_t ix = IntoRange(hold16(int64_t(x) + (dx >> 16)), s.width, s.wrap);
        const int32_t iy = IntoRange(hold16(int64_t(y) + (dy >> 16)), s.height, s.wrap);
        const int32_t ix1 = Next(ix, s.width, s.wrap), iy1 = Next(iy, s.height, s.wrap);
        const uint32_t fx = uint32_t(dx >> 8) & 255, fy = uint32_t(dy >> 8) & 255;
        const uint8_t* r0 = s.top - intptr_t(iy) * s.rowBytes;
        const uint8_t* r1 = s.top - intptr_t(iy1) * s.rowBytes;
        for (int c = 0; c < 4; ++c) {
            const uint32_t top = Lerp8(r0[4 * ix + c], r0[4 * ix1 + c], fx);
            const uint32_t bottom = Lerp8(r1[4 * ix + c], r1[4 * ix1 + c], fx);
            out[4 * intptr_t(x) + c] = uint8_t(Lerp8(top, bottom, fy));
        }
    }
}

#if MAP_ROWS_X86
namespace {

// Coordinates v in -128 .. size + 127 into range and their next neighbours, eight at a time.
AVX2_FN inline void RangeAvx2(__m256i v, __m256i size, bool wrap, __m256i* c, __m256i* next) {
    const __m256i last = _mm256_sub_epi32(size, _mm256_set1_epi32(1));
    if (wrap) {  // one turn is enough: the size is at least 128
        v = _mm256_add_epi32(v,
                             _mm256_and_si256(_mm256_cmpgt_epi32(_mm256_setzero_si256(), v), size));
        v = _mm256_sub_epi32(v, _mm256_and_si256(_mm256_cmpgt_epi32(v, last), size));
        const __m256i n = _mm256_add_epi32(v, _mm256_set1_epi32(1));
        *next = _mm256_sub_epi32(n, _mm256_and_si256(_mm256_cmpgt_epi32(n, last), size));
    } else {
        v = _mm256_min_epi32(_mm256_max_epi32(v, _mm256_setzero_si256()), last);
        *next = _mm256_min_epi32(_mm256_add_epi32(v, _mm256_set1_epi32(1)), last);
    }
    *c = v;
}

// p + floor((q - p) * f / 256) on 16-bit lanes, given f * 128: the high half of the product
// (q - p) * 2 * f * 128 is that floor exactly, and both factors fit 16 signed bits.
AVX2_FN inline __m256i Lerp16Avx2(__m256i p, __m256i q, __m256i f128) {
    const __m256i d = _mm256_sub_epi16(q, p);
    return _mm256_add_epi16(p, _mm256_mulhi_epi16(_mm256_add_epi16(d, d), f128));
}

// Eight per-pixel weights (0..255 in 32-bit lanes), times 128, repeated over each pixel's four
// 16-bit channel lanes in the order _mm256_unpack{lo,hi}_epi8 lays the pixels out.
AVX2_FN inline void SpreadAvx2(__m256i f, __m256i* lo, __m256i* hi) {
    const __m256i both =
        _mm256_mullo_epi16(_mm256_or_si256(f, _mm256_slli_epi32(f, 16)), _mm256_set1_epi16(128));
    *lo = _mm256_unpacklo_epi32(both, both);
    *hi = _mm256_unpackhi_epi32(both, both);
}

// The 8-byte pairs at p0 and p1 in the low and high halves.
AVX2_FN inline __m128i TwoPairs(const uint8_t* p0, const uint8_t* p1) {
    const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p0));
    return _mm_castpd_si128(
        _mm_loadh_pd(_mm_castsi128_pd(low), reinterpret_cast<const double*>(p1)));
}

// Pixel pairs (p[c], p[c + 1]) at the byte offsets o[0..7] of `top`, split into the eight first
// and the eight second pixels.
AVX2_FN inline void PairsAvx2(const uint8_t* top, const int32_t* o, __m256i* first,
                              __m256i* second) {
    const __m256i a =
        _mm256_inserti128_si256(_mm256_castsi128_si256(TwoPairs(top + o[0], top + o[1])),
                                TwoPairs(top + o[4], top + o[5]), 1);
    const __m256i b =
        _mm256_inserti128_si256(_mm256_castsi128_si256(TwoPairs(top + o[2], top + o[3])),
                                TwoPairs(top + o[6], top + o[7]), 1);
    *first = _mm256_castps_si256(
        _mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), 0x88));
    *second = _mm256_castps_si256(
        _mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), 0xDD));
}

AVX2_FN void DisplaceRowAvx2(const DisplaceSource& s, const uint8_t* a, uint8_t* out, int32_t y,
                             int32_t x0) {
    // Fields in locals: the stores to `out` could otherwise alias them.
    const bool wrap = s.wrap;
    const int32_t w = s.width;
    const uint8_t* const source = s.top;
    const intptr_t step = s.rowBytes;
    const __m256i k = _mm256_set1_epi32(s.k), mid = _mm256_set1_epi32(128);
    const __m256i byte = _mm256_set1_epi32(255), zero = _mm256_setzero_si256();
    const __m256i width = _mm256_set1_epi32(s.width), height = _mm256_set1_epi32(s.height);
    const __m256i last = _mm256_set1_epi32(s.width - 1), lastRow = _mm256_set1_epi32(s.height - 1);
    const __m256i rowBytes = _mm256_set1_epi32(s.rowBytes), yv = _mm256_set1_epi32(y);
    const int* top = reinterpret_cast<const int*>(s.top);
    alignas(32) int32_t o0[8];
    int32_t x = x0;
    __m256i xv = _mm256_add_epi32(_mm256_set1_epi32(x0), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    for (; x + 8 <= w; x += 8) {
        const __m256i pa = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + 4 * x));
        const __m256i dx = _mm256_mullo_epi32(
            _mm256_sub_epi32(_mm256_and_si256(_mm256_srli_epi32(pa, 16), byte), mid), k);
        const __m256i dy = _mm256_mullo_epi32(
            _mm256_sub_epi32(_mm256_and_si256(_mm256_srli_epi32(pa, 8), byte), mid), k);
        __m256i ix, ix1, iy, iy1;
        RangeAvx2(_mm256_add_epi32(xv, _mm256_srai_epi32(dx, 16)), width, wrap, &ix, &ix1);
        xv = _mm256_add_epi32(xv, _mm256_set1_epi32(8));
        RangeAvx2(_mm256_add_epi32(yv, _mm256_srai_epi32(dy, 16)), height, wrap, &iy, &iy1);
        const __m256i fx = _mm256_and_si256(_mm256_srli_epi32(dx, 8), byte);
        const __m256i fy = _mm256_and_si256(_mm256_srli_epi32(dy, 8), byte);
        __m256i p00, p01, p10, p11;
        // At the last column the neighbour is the column itself (repeat) or column 0 (wrap); at
        // the last row the row itself or row 0.
        const __m256i edge = _mm256_cmpeq_epi32(ix, last);
        const __m256i bottom = _mm256_cmpeq_epi32(iy, lastRow);
        if ((!wrap || _mm256_testz_si256(edge, edge)) && _mm256_testz_si256(bottom, bottom)) {
            // Each pair of neighbours in one 8-byte load, the row below at one row step; at the
            // last column (repeat) the pair one to the left, its second pixel taken twice: that
            // column again.
            ix = _mm256_slli_epi32(_mm256_add_epi32(ix, edge), 2);
            _mm256_store_si256(reinterpret_cast<__m256i*>(o0),
                               _mm256_sub_epi32(ix, _mm256_mullo_epi32(iy, rowBytes)));
            PairsAvx2(source, o0, &p00, &p01);
            PairsAvx2(source - step, o0, &p10, &p11);
            p00 = _mm256_blendv_epi8(p00, p01, edge);
            p10 = _mm256_blendv_epi8(p10, p11, edge);
        } else {
            iy = _mm256_mullo_epi32(iy, rowBytes), iy1 = _mm256_mullo_epi32(iy1, rowBytes);
            ix = _mm256_slli_epi32(ix, 2), ix1 = _mm256_slli_epi32(ix1, 2);
            p00 = _mm256_i32gather_epi32(top, _mm256_sub_epi32(ix, iy), 1);
            p01 = _mm256_i32gather_epi32(top, _mm256_sub_epi32(ix1, iy), 1);
            p10 = _mm256_i32gather_epi32(top, _mm256_sub_epi32(ix, iy1), 1);
            p11 = _mm256_i32gather_epi32(top, _mm256_sub_epi32(ix1, iy1), 1);
        }
        __m256i fxLo, fxHi, fyLo, fyHi;
        SpreadAvx2(fx, &fxLo, &fxHi);
        SpreadAvx2(fy, &fyLo, &fyHi);
        const __m256i lo = Lerp16Avx2(
            Lerp16Avx2(_mm256_unpacklo_epi8(p00, zero), _mm256_unpacklo_epi8(p01, zero), fxLo),
            Lerp16Avx2(_mm256_unpacklo_epi8(p10, zero), _mm256_unpacklo_epi8(p11, zero), fxLo),
            fyLo);
        const __m256i hi = Lerp16Avx2(
            Lerp16Avx2(_mm256_unpackhi_epi8(p00, zero), _mm256_unpackhi_epi8(p01, zero), fxHi),
            Lerp16Avx2(_mm256_unpackhi_epi8(p10, zero), _mm256_unpackhi_epi8(p11, zero), fxHi),
            fyHi);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x), _mm256_packus_epi16(lo, hi));
    }
    DisplaceRowPortable(s, a, out, y, x);
}

}  // namespace
#endif

DisplaceRowFn ChooseDisplaceRow(const DisplaceSource& s) {
#if MAP_ROWS_X86
    // The fast row keeps shifted coordinates in 16 bits without wrapping (the portable row holds
    // them in 16 bits), wraps by one turn at most, and gathers with 32-bit offsets.
    const int32_t kShift = 128;
    const bool fits = s.width + kShift <= INT16_MAX && s.height + kShift <= INT16_MAX &&
                      (!s.wrap || (s.width >= kShift && s.height >= kShift)) &&
                      int64_t(s.height) * (s.rowBytes < 0 ? -int64_t(s.rowBytes) : s.rowBytes) +
                              4 * int64_t(s.width) <
                          INT32_MAX;
    if (MapRowsFast() && fits) return DisplaceRowAvx2;
#endif
    return DisplaceRowPortable;
}

// ---- gray values and products by arithmetic ----

namespace {

// i * w / 1000 truncated equals (i * M) >> 16 for every byte i with these M (checked against the
// table before use, and by the tests for every byte).
constexpr uint32_t kRedM = 19595, kGreenM = 38469, kBlueM = 7472;

inline uint32_t WeightedGray(uint32_t p) {
    return ((p >> 16 & 0xFF) * kRedM >> 16) + ((p >> 8 & 0xFF) * kGreenM >> 16) +
           ((p & 0xFF) * kBlueM >> 16);
}

// (2 r c + 255) / 510, that is (r c + 127) / 255, for bytes r and c, in 16-bit steps.
inline uint32_t RoundedProduct(uint32_t r, uint32_t c) {
    const uint32_t t = r * c + 128;
    return (t + (t >> 8)) >> 8;
}

inline uint32_t Texture(uint32_t a, uint32_t b) {
    if (a <= 127) return RoundedProduct(b, 2 * a);
    return 255 - RoundedProduct(255 - b, 511 - 2 * a);
}

inline uint32_t Load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void Store32(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}

#if defined(__SSE2__)
// Four weighted grays, one per 32-bit lane: blue and red multiplied in the two halves of a lane.
inline __m128i WeightedGray4(__m128i p) {
    const __m128i blueRed = _mm_mulhi_epu16(_mm_and_si128(p, _mm_set1_epi32(0x00FF00FF)),
                                            _mm_set1_epi32(int32_t(kRedM << 16 | kBlueM)));
    const __m128i green = _mm_mulhi_epu16(_mm_and_si128(_mm_srli_epi32(p, 8), _mm_set1_epi32(0xFF)),
                                          _mm_set1_epi32(int32_t(kGreenM)));
    return _mm_add_epi32(
        _mm_add_epi32(_mm_and_si128(blueRed, _mm_set1_epi32(0xFFFF)), _mm_srli_epi32(blueRed, 16)),
        green);
}

inline __m128i Load128(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void Store128(uint8_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// Two pixels' channels (16-bit lanes) times their pixel's gray, alpha times 256.
inline __m128i ScaleByGray(__m128i channels, __m128i grays) {
    const __m128i keepAlpha = _mm_set_epi16(256, 0, 0, 0, 256, 0, 0, 0);
    const __m128i colour = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i w = _mm_or_si128(_mm_and_si128(grays, colour), keepAlpha);
    return _mm_srli_epi16(_mm_mullo_epi16(channels, w), 8);
}

// Texture of 8 channel pairs in 16-bit lanes.
inline __m128i Texture8(__m128i a, __m128i b) {
    const __m128i above = _mm_cmpgt_epi16(a, _mm_set1_epi16(127));
    const __m128i flip = _mm_and_si128(above, _mm_set1_epi16(255));
    const __m128i r = _mm_xor_si128(b, flip);
    const __m128i c = _mm_xor_si128(_mm_add_epi16(a, a), _mm_and_si128(above, _mm_set1_epi16(511)));
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(r, c), _mm_set1_epi16(128));
    return _mm_xor_si128(_mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8), flip);
}
#endif

// The three rows as pixel operations on words (one pixel) and, with SSE2, on four pixels.
struct ThreeDOp {
    static uint32_t One(uint32_t pa, uint32_t pb) {
        return WeightedGray(pb) | WeightedGray(pa) << 16 | 0xFF000000u;
    }
#if defined(__SSE2__)
    static __m128i Four(__m128i pa, __m128i pb) {
        return _mm_or_si128(_mm_or_si128(WeightedGray4(pb), _mm_slli_epi32(WeightedGray4(pa), 16)),
                            _mm_set1_epi32(int32_t(0xFF000000u)));
    }
#endif
};

struct LuminanceOp {
    static uint32_t One(uint32_t pa, uint32_t pb) {
        const uint32_t L = WeightedGray(pa);
        uint32_t v = pb & 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) v |= (L * (pb >> shift & 0xFF) >> 8) << shift;
        return v;
    }
#if defined(__SSE2__)
    static __m128i Four(__m128i pa, __m128i pb) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i g = WeightedGray4(pa);
        const __m128i both = _mm_or_si128(g, _mm_slli_epi32(g, 16));
        return _mm_packus_epi16(
            ScaleByGray(_mm_unpacklo_epi8(pb, zero), _mm_unpacklo_epi32(both, both)),
            ScaleByGray(_mm_unpackhi_epi8(pb, zero), _mm_unpackhi_epi32(both, both)));
    }
#endif
};

struct TextureOp {
    static uint32_t One(uint32_t pa, uint32_t pb) {
        uint32_t v = pb & 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8)
            v |= Texture(pa >> shift & 0xFF, pb >> shift & 0xFF) << shift;
        return v;
    }
#if defined(__SSE2__)
    static __m128i Four(__m128i pa, __m128i pb) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i alpha = _mm_set1_epi32(int32_t(0xFF000000u));
        const __m128i t =
            _mm_packus_epi16(Texture8(_mm_unpacklo_epi8(pa, zero), _mm_unpacklo_epi8(pb, zero)),
                             Texture8(_mm_unpackhi_epi8(pa, zero), _mm_unpackhi_epi8(pb, zero)));
        return _mm_or_si128(_mm_andnot_si128(alpha, t), _mm_and_si128(alpha, pb));
    }
#endif
};

// out = Op(a, b) over a row: four pixels at a time where SSE2 is built in, one at a time after.
template <class Op>
void PairRow(const uint8_t* a, const uint8_t* b, uint8_t* out, int32_t width) {
    int32_t x = 0;
#if defined(__SSE2__)
    for (; x + 4 <= width; x += 4)
        Store128(out + 4 * x, Op::Four(Load128(a + 4 * x), Load128(b + 4 * x)));
#endif
    for (; x < width; ++x) Store32(out + 4 * x, Op::One(Load32(a + 4 * x), Load32(b + 4 * x)));
}

}  // namespace

bool IsWeightedGray(const uint8_t* gray) {
    if (!gray) return false;
    for (uint32_t i = 0; i < 256; ++i)
        if (gray[i] != (i * kRedM >> 16) || gray[256 + i] != (i * kGreenM >> 16) ||
            gray[512 + i] != (i * kBlueM >> 16))
            return false;
    return true;
}

bool IsRoundedProduct(const uint8_t* product) {
    static std::atomic<const uint8_t*> checked{nullptr};
    if (!product) return false;
    if (checked.load() == product) return true;
    for (uint32_t r = 0; r < 256; ++r)
        for (uint32_t c = 0; c < 256; ++c)
            if (product[r * 256 + c] != RoundedProduct(r, c)) return false;
    checked.store(product);
    return true;
}

void WeightedGrayRow(const uint8_t* p, uint8_t* out, int32_t width) {
    for (int32_t x = 0; x < width; ++x) out[x] = uint8_t(WeightedGray(Load32(p + 4 * x)));
}

void ThreeDRow(const uint8_t* a, const uint8_t* b, uint8_t* out, int32_t width) {
    PairRow<ThreeDOp>(a, b, out, width);
}
void LuminanceRow(const uint8_t* a, const uint8_t* b, uint8_t* out, int32_t width) {
    PairRow<LuminanceOp>(a, b, out, width);
}
void TextureRow(const uint8_t* a, const uint8_t* b, uint8_t* out, int32_t width) {
    PairRow<TextureOp>(a, b, out, width);
}
