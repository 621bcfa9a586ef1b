// A copy of 4-byte pixels through a one-bit mask with a shift between source and destination,
// reading the frames' headers directly (bounds, row stride, pixel rows stored bottom row first).
#pragma once
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "contract/types.h"

// For every pixel (x, y) of destination rectangle b whose mask bit is 1, the destination pixel
// becomes source pixel (x + a.left - b.left, y + a.top - b.top). Nothing happens unless a and b
// are non-empty, of the same size, and each touches its frame; both are clipped to their frames
// edge by edge, each clip moving the other rectangle's matching edge too. The mask covers the
// destination's bounds (stride from its width), pixel (x, y) at bit (x - left, y - top).
void MaskedShiftCopy(TavlHand source, TavlHand destination, Rect a, Rect b, const uint8_t* mask);

// The pieces of MaskedShiftCopy, for callers that order the row copies of several masks
// themselves.

// The destination pixels a shifted copy of a onto b may write (within both frames), and the
// shift: destination (x, y) takes source (x + dx, y + dy). False when it writes none.
struct ShiftedArea {
    Rect to;
    int32_t dx, dy;
};
bool ClipShiftedCopy(const Rect& sourceFrame, const Rect& destinationFrame, Rect a, Rect b,
                     ShiftedArea& area);

// Pixel (x, y) of a frame of 4-byte pixels, (x, y) within its bounds.
inline uint8_t* PixelAt(const TavlHeader& frame, int32_t x, int32_t y) {
    return static_cast<uint8_t*>(frame.pixels) +
           int64_t(frame.rowBytes) * (frame.bounds.bottom - 1 - y) +
           4 * (int64_t(x) - frame.bounds.left);
}

namespace mask_runs {

// The first bit index in [x, end) of a mask row whose bit is `set`, or end. Reads only the bytes
// holding bits of [x, end); whole bytes, and whole eight-byte words where they fit, are skipped
// at once.
inline int32_t NextBit(const uint8_t* bits, int32_t x, int32_t end, bool set) {
    const uint8_t flip = set ? 0x00 : 0xFF;
    const uint64_t flipWord = set ? 0 : ~uint64_t(0);
    while (x < end) {
        // The bits from x to the end of its byte, moved to the top of the byte.
        const auto from = uint8_t(uint8_t(bits[x >> 3] ^ flip) << (x & 7));
        if (from) return std::min(end, x + std::countl_zero(from));
        x = (x | 7) + 1;
        while (end - x >= 64) {
            uint64_t word;
            std::memcpy(&word, bits + (x >> 3), 8);
            if (word != flipWord) break;
            x += 64;
        }
    }
    return end;
}

}  // namespace mask_runs

// Calls run(x0, x1) for each run [x0, x1) of 1 bits of a mask row (bit i of byte i / 8 counted
// from the top bit) within [first, end), left to right.
template <class Run>
void ForEachMaskRun(const uint8_t* bits, int32_t first, int32_t end, Run&& run) {
    using mask_runs::NextBit;
    for (int32_t x = NextBit(bits, first, end, true); x < end;) {
        const int32_t stop = NextBit(bits, x, end, false);
        run(x, stop);
        x = NextBit(bits, stop, end, true);
    }
}
