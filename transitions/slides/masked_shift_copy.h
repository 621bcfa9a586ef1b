// A copy of 4-byte pixels through a one-bit mask with a shift between source and destination,
// reading the frames' headers directly (bounds, row stride, pixel rows stored bottom row first).
#pragma once
#include <cstdint>

#include "contract/types.h"

// For every pixel (x, y) of destination rectangle b whose mask bit is 1, the destination pixel
// becomes source pixel (x + a.left - b.left, y + a.top - b.top). Nothing happens unless a and b
// are non-empty, of the same size, and each touches its frame; both are clipped to their frames
// edge by edge, each clip moving the other rectangle's matching edge too. The mask covers the
// destination's bounds (stride from its width), pixel (x, y) at bit (x - left, y - top).
void MaskedShiftCopy(TavlHand source, TavlHand destination, Rect a, Rect b, const uint8_t* mask);
