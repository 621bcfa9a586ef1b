// Grids of cells shared by the grid wipes and Random Invert: the settings form, the cell
// rectangles and the feedback-register walk that visits every cell once in no visible pattern.
#pragma once
#include <cstdint>

#include "contract/record.h"
#include "contract/types.h"
#include "framework/core/settings.h"

// The 4-byte settings block of the grid transitions: cells across and down, signed 16-bit.
struct GridSettings {
    int16_t across;
    int16_t down;
};

// The record's grid, or the unit's defaults when it was never set up.
inline GridSettings ReadGridSettings(const TransitionRecord& r, GridSettings defaults) {
    const uint8_t* bytes = SettingsBytes(r);
    if (!bytes) return defaults;
    return {SettingsI16(bytes, 0), SettingsI16(bytes, 2)};
}

// Feedback masks of right-shifting maximal-length registers: entry k serves a register of k + 1
// bits (entry 0 serves none).
inline constexpr uint32_t BlockDissolveMasks[32] = {
    0x0,       0x3,       0x6,        0xC,        0x14,       0x30,       0x60,       0xB8,
    0x110,     0x240,     0x500,      0xCA0,      0x1B00,     0x3500,     0x6000,     0xB400,
    0x12000,   0x20400,   0x72000,    0x90000,    0x140000,   0x300000,   0x400000,   0xD80000,
    0x1200000, 0x3880000, 0x7200000,  0x9000000,  0x14000000, 0x32800000, 0x48000000, 0xA3000000};

// The number of right shifts that bring v to 0 (its bit length); 0 for 0.
inline int32_t BitLength(uint32_t v) {
    int32_t n = 0;
    for (; v != 0; v >>= 1) ++n;
    return n;
}

// Steps a register of bc + br + 1 bits from 1 and calls visit(column, row) for each value that
// names a cell of the across x down grid, until the register returns to 1 or `limit` cells were
// visited. The register never yields 0, so cell (0, 0) is never visited.
// Counts must be positive: a grid without cells visits nothing.
template <class Visit>
void WalkBlockRegister(int32_t across, int32_t down, int32_t limit, Visit&& visit) {
    if (across <= 0 || down <= 0 || limit <= 0) return;
    const int32_t bc = BitLength(uint32_t(across));
    const int32_t br = BitLength(uint32_t(down));
    const uint32_t mask = BlockDissolveMasks[bc + br];  // bc + br <= 30 for 16-bit counts
    const uint32_t columnMask = (uint32_t(1) << bc) - 1;
    uint32_t seq = 1;
    int32_t count = 0;
    do {
        const uint32_t column = seq & columnMask;
        const uint32_t row = seq >> bc;
        if (column < uint32_t(across) && row < uint32_t(down)) {
            visit(int32_t(column), int32_t(row));
            ++count;
        }
        seq = (seq & 1) ? (seq >> 1) ^ mask : seq >> 1;
    } while (seq != 1 && count < limit);
}

// Calls visit(i), in increasing order, for each i in 0 .. count - 1 whose span from
// i * extent / count to (i + 1) * extent / count (truncating) holds at least one pixel: every i
// when count <= extent, else only the at most `extent` that do, so a stored count far beyond
// the frame costs no more than the frame. Nothing for a count or extent below 1.
template <class Visit>
void ForEachNonEmptySpan(int32_t count, int32_t extent, Visit&& visit) {
    if (count <= 0 || extent <= 0) return;
    if (count <= extent) {
        for (int32_t i = 0; i < count; ++i) visit(i);
        return;
    }
    // Pixel v - 1 (v = 1 .. extent) ends the span of the i with i * extent < v * count <=
    // (i + 1) * extent, that is i = ceil(v * count / extent) - 1; no span holds two such ends.
    for (int64_t v = 1; v <= extent; ++v) visit(int32_t((v * count + extent - 1) / extent - 1));
}

// Cell (x, y) of a columns x rows grid over a width x height frame, laid out from 0:
// from width * x / columns to width * (x + 1) / columns across, the same down.
inline Rect GridCell(int32_t width, int32_t height, int32_t columns, int32_t rows, int32_t x,
                     int32_t y) {
    return {width * x / columns, height * y / rows, width * (x + 1) / columns,
            height * (y + 1) / rows};
}
