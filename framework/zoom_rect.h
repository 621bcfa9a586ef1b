// The zoom rectangle: each edge moving in a straight line from a start point to the matching edge
// of a final rectangle, shared by the zooms.
#pragma once
#include <cstdint>

#include "contract/types.h"
#include "framework/core/arith.h"

// start + (edge - start) * f: the difference in 32 bits, the sum in double, truncated toward
// zero and held as a signed 16-bit value.
inline int16_t ZoomEdge(int32_t start, int32_t edge, double f) {
    return hold16(double(start) + double(hold32(int64_t(edge) - start)) * f);
}

inline Rect ZoomRect(int32_t startX, int32_t startY, const Rect& final, double f) {
    return {ZoomEdge(startX, final.left, f), ZoomEdge(startY, final.top, f),
            ZoomEdge(startX, final.right, f), ZoomEdge(startY, final.bottom, f)};
}
