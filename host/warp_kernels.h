// The 8-bit fast path's inner loops, as rows of a table: locating a row's pixel centres, and
// drawing fully covered spans whose every position lies where both neighbours exist
// (PackedLevel::Inside, or InsideAtLevel for both levels). The portable row works a pixel at a
// time, SSE2 two at a time, AVX2 four centres and eight pixels at a time (taken when the
// processor has it; the AVX2 code keeps its vectors out of lambdas, which would not inherit its
// target). Every row computes the same doubles and the same integer arithmetic, so their results
// are equal (tests compare every row with the portable one); the last row available is used.
#pragma once
#include <cstdint>

#include "host/warp_sampling.h"

namespace warp {

// One row of a projective map, for locating the pixel centres of one picture row y: each of
// U, V, W is (a * x + by) + c with by = m[r][1] * y (the order Drawer::Locate adds in); u = U / W
// - ox and v = V / W - oy, clamped to [-1, 1e7].
struct RowMap {
    double a[3], by[3], c[3];
    double ox, oy;
};

// Where located pixel centres go: Drawer::Locate's u and v, and U / W, V / W and 1 / W for their
// levels (LevelOf), element i for the centre x0 + i + 0.5. A row may go on to locate up to
// kCentresPast centres after the last asked for (the arrays have room for them).
constexpr int32_t kCentresPast = 3;
struct LocatedRow {
    double *u, *v, *uw, *vw, *inv;
    LocatedRow From(int32_t i) const { return {u + i, v + i, uw + i, vw + i, inv + i}; }
};

struct SpanKernels {
    const char* name;
    // The pixel centres x0 + 0.5 .. x0 + n - 0.5, bit for bit as Drawer::Locate computes them.
    void (*centres)(const RowMap& map, int32_t x0, int32_t n, const LocatedRow& out);
    // n pixels from position (u, v) stepping (du, dv), in 1/65536 pixel less 128 (rounded to
    // 1/256 by the shifts), sampled at level 0.
    void (*level0)(const PackedLevel& level, uint8_t* out, int64_t u, int64_t v, int64_t du,
                   int64_t dv, int32_t n);
    // The same between levels l0 and l0 + 1, the coarser weighted frac / 256.
    void (*between)(const PackedLevel& finer, const PackedLevel& coarser, int l0, uint32_t frac,
                    uint8_t* out, int64_t u, int64_t v, int64_t du, int64_t dv, int32_t n);
    // Rows of the next pyramid level (BuildLevel): HalveRowPortable's sums.
    HalveRow halve;
    // The first half of a bilinear sample along one level-0 row: n pixels from position u
    // stepping du (as level0 takes them, every position with both neighbours in the row), each
    // LerpPacked(texel, next texel, fraction).
    void (*across)(const uint8_t* row, uint8_t* out, int64_t u, int64_t du, int32_t n);
    // The second half: n pixels LerpPacked(a, b, w), w in 0 .. 255.
    void (*down)(const uint8_t* a, const uint8_t* b, uint32_t w, uint8_t* out, int32_t n);
};

// The rows this processor can run, the portable one first and the fastest last.
const SpanKernels* const* AvailableSpanKernels(int* count);
// The fastest row, or the row of that name when it is available.
const SpanKernels& ChooseSpanKernels(const char* name = nullptr);

}  // namespace warp
