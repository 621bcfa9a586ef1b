#include "host/warp_kernels.h"

#include <cstring>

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

struct Table {
    const SpanKernels* rows[2];
    int count = 0;
    Table() {
        rows[count++] = &kPortable;
#if defined(__SSE2__)
        rows[count++] = &kSse2;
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
