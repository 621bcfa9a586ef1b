// One-bit masks of the destination frame as the host reads them (tavlOneBitMaskComposite).
// Rows top-down; within a row the leftmost pixel is the most significant bit of the first byte.
// Pixel (x, y) is frame point (x, y) counted from the top-left corner of the frame's bounds.
#pragma once
#include <cstdint>

inline constexpr uint8_t maskInk = 1;

// Bytes per mask row: every row padded to a whole number of 16-bit words, held as a signed
// 16-bit value (the product with the height is taken from that value).
inline int16_t MaskStride(int32_t width) {
    return int16_t(uint16_t(((width - 1) >> 4) * 2 + 2));
}
