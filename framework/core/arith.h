// The arithmetic forms the transitions share, written once and named: progress, truncation,
// 16-bit holding, 16.16 fixed point and 64-bit products.
#pragma once
#include <cstdint>

#include "contract/record.h"

// p = part / total in double precision.
inline double ProgressD(const TransitionRecord& r) { return double(r.part) / double(r.total); }
// p = part / total in 32-bit float.
inline float ProgressF(const TransitionRecord& r) { return float(r.part) / float(r.total); }

// Truncation toward zero of a double to a 32-bit integer (saturating instead of overflowing).
inline int32_t trunc32(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return int32_t(v);
}
// Keeps the low 16 bits of a value as a signed number.
inline int16_t hold16(int64_t v) { return int16_t(uint16_t(uint64_t(v))); }
// Keeps the low 32 bits of a value as a signed number (32-bit wrap-around without overflow).
inline int32_t hold32(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }
// e * p truncated toward zero, then held as a signed 16-bit value.
inline int16_t hold16(double v) { return hold16(int64_t(trunc32(v))); }

// 16.16 fixed point.
inline int32_t ToFixed(int32_t v) { return int32_t(uint32_t(v) << 16); }
inline int32_t FixedFromDouble(double v) { return trunc32(v * 65536.0); }
inline int32_t FixedTrunc(int32_t f) { return f / 65536; }  // toward zero

// e * part / total with a 64-bit product, truncating toward zero.
inline int64_t MulDiv64(int64_t e, int64_t part, int64_t total) { return e * part / total; }

// The two steps derived from sizeFlags: stepA from bit 0x0400, stepB from the bits 0x0b00.
struct SizeFlagSteps {
    int32_t stepA;
    int32_t stepB;
};
inline SizeFlagSteps StepsFromSizeFlags(uint16_t flags) {
    const bool a = (flags & 0x0400) != 0;
    const bool b = (flags & 0x0b00) != 0;
    return {a && !b ? 2 : 1, b && !a ? 2 : 1};
}
