// The common start of a render: the destination's bounds and their extent, each held in 16 bits.
//   const Rect f = DestinationBounds(r);
//   const int32_t W = HeldWidth(f), H = HeldHeight(f);
//   const double p = ProgressD(r);
#pragma once
#include <cstdint>

#include "contract/host/tavl.h"
#include "contract/record.h"
#include "framework/core/arith.h"

// A frame's width and height, each held as a signed 16-bit value.
inline int16_t HeldWidth(const Rect& f) {
    return hold16(int64_t(f.right) - f.left);
}
inline int16_t HeldHeight(const Rect& f) {
    return hold16(int64_t(f.bottom) - f.top);
}

// The destination frame's bounds.
inline Rect DestinationBounds(const TransitionRecord& r) {
    Rect f;
    tavlGetBounds(r.destination, &f);
    return f;
}
