#include "transitions/dissolves/dissolve_rows.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr uint32_t kGrayWeights[3] = {299, 587, 114};  // red, green, blue per thousand
// floor(v * weight / 1000) for v in 0..255 is (v * multiplier) >> 16 with these (UsualGrayTable
// checks both forms on every v).
constexpr uint32_t kGrayMultipliers[3] = {19595, 38468, 7472};

uint32_t GrayOf(const uint8_t* p) {
    return (p[2] * kGrayMultipliers[0] >> 16) + (p[1] * kGrayMultipliers[1] >> 16) +
           (p[0] * kGrayMultipliers[2] >> 16);
}

void ChoosePlain(const uint8_t* a, const uint8_t* b, uint8_t* out, int32_t width, LevelScales k) {
    for (int32_t x = 0; x < width; ++x, a += 4, b += 4, out += 4) {
        const bool keepA = (GrayOf(a) * k.first >> 8) > (GrayOf(b) * k.second >> 8);
        std::memmove(out, keepA ? a : b, 4);
    }
}

void AddPlain(const uint8_t* __restrict t, uint8_t* __restrict d, int32_t width) {
    for (int32_t x = 0; x < width; ++x, t += 4, d += 4) {
        for (int c = 0; c < 3; ++c) d[c] = uint8_t(std::min(d[c] + t[c], 255));
        d[3] = uint8_t(uint16_t(d[3] * t[3]) / 255);
    }
}

#if defined(__SSE2__)
// Four pixels at a time: a saturating byte add for the colour, and for alpha the product in the
// low half of each 32-bit lane divided by 255 as (p * 0x8081) >> 23, exact for every p < 65536.
void AddSse2(const uint8_t* __restrict t, uint8_t* __restrict d, int32_t width) {
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF), magic = _mm_set1_epi32(0x8081);
    int32_t x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m128i tv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + 4 * x));
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 4 * x));
        const __m128i product = _mm_mullo_epi16(_mm_srli_epi32(dv, 24), _mm_srli_epi32(tv, 24));
        const __m128i alpha =
            _mm_slli_epi32(_mm_srli_epi16(_mm_mulhi_epu16(product, magic), 7), 24);
        const __m128i sum = _mm_and_si128(_mm_adds_epu8(dv, tv), colour);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * x), _mm_or_si128(sum, alpha));
    }
    AddPlain(t + 4 * x, d + 4 * x, width - x);
}

// Four pixels at a time in 32-bit lanes: each channel's share by a 16-bit high multiply, the
// levels by a 16-bit low multiply (at most 254 * 256), then a lane mask picks a or b.
inline __m128i GrayFour(__m128i p) {
    const __m128i byte = _mm_set1_epi32(0xFF);
    const __m128i r = _mm_and_si128(_mm_srli_epi32(p, 16), byte);
    const __m128i g = _mm_and_si128(_mm_srli_epi32(p, 8), byte), b = _mm_and_si128(p, byte);
    return _mm_add_epi32(
        _mm_add_epi32(_mm_mulhi_epu16(r, _mm_set1_epi32(int32_t(kGrayMultipliers[0]))),
                      _mm_mulhi_epu16(g, _mm_set1_epi32(int32_t(kGrayMultipliers[1])))),
        _mm_mulhi_epu16(b, _mm_set1_epi32(int32_t(kGrayMultipliers[2]))));
}

void ChooseSse2(const uint8_t* a, const uint8_t* b, uint8_t* out, int32_t width, LevelScales k) {
    const __m128i first = _mm_set1_epi32(int32_t(k.first)),
                  second = _mm_set1_epi32(int32_t(k.second));
    int32_t x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 4 * x));
        const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 4 * x));
        const __m128i la = _mm_srli_epi32(_mm_mullo_epi16(GrayFour(pa), first), 8);
        const __m128i lb = _mm_srli_epi32(_mm_mullo_epi16(GrayFour(pb), second), 8);
        const __m128i keepA = _mm_cmpgt_epi32(la, lb);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x),
                         _mm_or_si128(_mm_and_si128(keepA, pa), _mm_andnot_si128(keepA, pb)));
    }
    ChoosePlain(a + 4 * x, b + 4 * x, out + 4 * x, width - x, k);
}
#endif

constexpr DissolveRows kPlain{AddPlain, ChoosePlain};
#if defined(__SSE2__)
constexpr DissolveRows kSse2{AddSse2, ChooseSse2};
#endif

}  // namespace

bool UsualGrayTable(const uint8_t* gray) {
    for (uint32_t part = 0; part < 3; ++part)
        for (uint32_t v = 0; v < 256; ++v)
            if (gray[256 * part + v] != v * kGrayWeights[part] / 1000 ||
                gray[256 * part + v] != (v * kGrayMultipliers[part] >> 16))
                return false;
    return true;
}

bool ScalesOfLevelPairs(const uint8_t* pairs, LevelScales* scales) {
    uint32_t found[2];
    for (int side = 0; side < 2; ++side) {
        uint32_t k = 0;
        for (; k <= 256; ++k) {
            uint32_t i = 0;
            while (i < 256 && pairs[2 * i + side] == (i * k >> 8)) ++i;
            if (i == 256) break;
        }
        if (k > 256) return false;
        found[side] = k;
    }
    *scales = {found[0], found[1]};
    return true;
}

const DissolveRows& PlainDissolveRows() {
    return kPlain;
}

const DissolveRows& ChosenDissolveRows() {
#if defined(__SSE2__)
    return kSse2;
#else
    return kPlain;
#endif
}
