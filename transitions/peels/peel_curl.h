// Pieces the page peels share: geometry worked out in a scaled rectangle S and mapped into the
// frame D, the triangle of image B at a corner, and the fan of grey lines of a curled flap.
#pragma once
#include <cstdint>

#include "contract/host/suites.h"
#include "contract/record.h"
#include "contract/types.h"

// The scaled rectangle S (the frame's extents multiplied by the size-flag steps, from the frame's
// top-left corner) and the frame D. Geometry is worked out in S measured from its top-left corner
// and mapped into D with MapPoint and MapRect. The polygon renderer takes picture coordinates,
// counted from the frame's top-left pixel; lines, regions and copies take the frame's bounds
// coordinates. Both agree when the bounds start at (0, 0); keeping them apart keeps the shapes,
// the lines and the copies on one picture whatever the bounds' origin.
struct PeelMapping {
    Rect S, D;
    QkPoint Bounds(int32_t x, int32_t y) const;   // in D's bounds coordinates
    QkPoint Picture(int32_t x, int32_t y) const;  // from D's top-left pixel
    Rect Bounds(Rect r) const;
};

// A line of a curl, in S.
struct CurlSegment {
    int32_t x1, y1, x2, y2;
};

// The bow and shade of curl line i of a flap of size n: f = (n / divisor) * sin(3.1415926 i / n)
// with the integer quotient, g the same in double precision, G+ = g + 0.9 and G- = g - 0.9
// (each truncated and held in 16 bits), k = 3f / 2, and the grey colour.
struct CurlLine {
    int32_t f, Gp, Gm, k;
    uint32_t colour;  // 0xFF then the grey level in each lower byte
};
CurlLine CurlLineAt(int32_t i, int32_t n, int32_t divisor);

// Grey level of curl line i of n: rising from 100 over the first half, about 252 falling to 240
// over the second.
uint8_t CurlGrey(int32_t i, int32_t n);

// One host line between the mapped ends of the segment, on the frame (bounds coordinates, rows
// counted downward).
void MappedLine(TavlHeader* frame, const CurlSegment& s, uint32_t colour, int32_t mode,
                const PeelMapping& m);
// The mapped line and the same line one row lower.
void MappedDoubleLine(TavlHeader* frame, const CurlSegment& s, uint32_t colour, int32_t mode,
                      const PeelMapping& m);

// A copied into the destination, then B inside the right-angled triangle with legs n at the corner
// of S named by `direction` (16 top-right, 32 bottom-right, 128 top-left, any other bottom-left,
// in the renderer's upward y convention: the mapped corner coordinates passed unchanged, so S's
// bottom row is the frame's top edge). The point buffer comes from
// the record's memoryFuncs and the vertex list is released before the call returns. `suiteCache`
// is the calling unit's cached frame suite, used for the destination's pixel format.
void RevealCornerTriangle(const TransitionRecord& r, const PeelMapping& m, int32_t n,
                          const TavlSuite*& suiteCache);

// The quarters of a frame opened from its centre, in the order the flaps are drawn.
enum class PeelQuarter { kUpperLeft, kUpperRight, kLowerRight, kLowerLeft };

// Flap line i of size e folded back across the line X' + Y' = e of the quarter, X' and Y'
// counted from the centre (cx, cy) of S toward the quarter's own sides: its segments drawn with
// one mapped line each, in the order given (numbers 1 to 4): 1 to 3 the grey lines of the fan, 4
// the shadow edge along the row Y' = i. `line` is CurlLineAt(i, e, 6), the same for every quarter.
void DrawQuarterFlapLine(TavlHeader* frame, const PeelMapping& m, int32_t cx, int32_t cy,
                         PeelQuarter quarter, int32_t i, int32_t e, const CurlLine& line,
                         const int (&order)[4]);
