// Grids of cells handed to the host's rectangle-to-quadrilateral callback as 16.16 quads, shared by
// the spinning slides.
#pragma once
#include <cstdint>

#include "contract/record.h"
#include "contract/types.h"
#include "framework/core/arith.h"

// Cell (i, j) of a columns x rows grid over width x height, measured from 0; edges held to 16 bits.
inline Rect SpinCell(int32_t width, int32_t height, int32_t columns, int32_t rows, int32_t i,
                     int32_t j) {
    return {hold16(int64_t(i) * width / columns), hold16(int64_t(j) * height / rows),
            hold16(int64_t(i + 1) * width / columns), hold16(int64_t(j + 1) * height / rows)};
}

// The cell's corners (top-left, top-right, bottom-right, bottom-left) times 65536.
inline FixedQuad CellQuad(const Rect& c) {
    FixedQuad q;
    q.corner[0] = {ToFixed(c.left), ToFixed(c.top)};
    q.corner[1] = {ToFixed(c.right), ToFixed(c.top)};
    q.corner[2] = {ToFixed(c.right), ToFixed(c.bottom)};
    q.corner[3] = {ToFixed(c.left), ToFixed(c.bottom)};
    return q;
}

// Sums of the four corners' coordinates, without overflow.
inline int64_t SumX(const FixedQuad& q) {
    return int64_t(q.corner[0].x) + q.corner[1].x + q.corner[2].x + q.corner[3].x;
}
inline int64_t SumY(const FixedQuad& q) {
    return int64_t(q.corner[0].y) + q.corner[1].y + q.corner[2].y + q.corner[3].y;
}

// The host's StretchRectToFixedQuad, when the record has one.
inline void DrawCell(const TransitionRecord& r, const Rect& cell, const FixedQuad& quad) {
    if (r.drawProcs && r.drawProcs->stretchRectToFixedQuad)
        r.drawProcs->stretchRectToFixedQuad(r.sourceB, r.destination, &cell, &quad);
}
