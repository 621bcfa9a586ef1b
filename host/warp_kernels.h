// The 8-bit fast path's inner loops: fully covered spans whose every position lies where both
// neighbours exist (PackedLevel::Inside, or InsideAtLevel for both levels), as rows of a table:
// the portable one a pixel at a time, SSE2 two pixels at a time. Every row computes the same
// integer arithmetic, so their bytes are equal (tests compare every row with the portable one);
// the last row the build has is used. (Four pixels at a time in AVX2 measured slower than SSE2
// on this machine's processors and was left out.)
#pragma once
#include <cstdint>

#include "host/warp_sampling.h"

namespace warp {

struct SpanKernels {
    const char* name;
    // n pixels from position (u, v) stepping (du, dv), in 1/65536 pixel less 128 (rounded to
    // 1/256 by the shifts), sampled at level 0.
    void (*level0)(const PackedLevel& level, uint8_t* out, int64_t u, int64_t v, int64_t du,
                   int64_t dv, int32_t n);
    // The same between levels l0 and l0 + 1, the coarser weighted frac / 256.
    void (*between)(const PackedLevel& finer, const PackedLevel& coarser, int l0, uint32_t frac,
                    uint8_t* out, int64_t u, int64_t v, int64_t du, int64_t dv, int32_t n);
};

// The rows this processor can run, the portable one first and the fastest last.
const SpanKernels* const* AvailableSpanKernels(int* count);
// The fastest row, or the row of that name when it is available.
const SpanKernels& ChooseSpanKernels(const char* name = nullptr);

}  // namespace warp
