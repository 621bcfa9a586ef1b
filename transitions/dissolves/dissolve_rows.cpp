#include "transitions/dissolves/dissolve_rows.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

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
#endif

constexpr DissolveRows kPlain{AddPlain};
#if defined(__SSE2__)
constexpr DissolveRows kSse2{AddSse2};
#endif

}  // namespace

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
