// Making and combining pixel regions (the layout the host reads is contract/shapes/region.h).
// Every operation costs time in proportion to the bands and spans, never to the pixels, so a
// rectangle far outside any frame costs as little as a small one.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "contract/shapes/region.h"
#include "framework/shapes/int_point.h"
#include "framework/shapes/polygon_scan.h"

// Regions are owned by the call that makes them and destroyed with their owner on every path.
// A null owner is the absent region of a creation that failed.
using RegionPtr = std::unique_ptr<ShapeRegion>;

enum RegionOperation : int32_t {
    kRegionIntersect = 1,
    kRegionUnion = 2,
    kRegionXor = 3,
    kRegionDifference = 4,  // pixels of the first operand not in the second
    kRegionCopy = 5,        // the first operand
};

// An empty region; null when it cannot be made.
RegionPtr NewRegion();
// Pixels x in [left, right), y in [top, bottom); an empty or inverted rectangle gives an empty
// region. Null when it cannot be made.
RegionPtr NewRectRegion(int32_t left, int32_t top, int32_t right, int32_t bottom);
// Pixels whose centres lie inside the outline by the even-odd rule (1) or the non-zero rule (2).
// An axis-aligned rectangular outline (l, t)-(r, b) gives the rectangle region (l, t, r, b).
// Rows more than kRegionRowLimit from row 0 are left out: frames and offsets are held in 16 bits
// and never reach them.
// Null when it cannot be made.
RegionPtr NewPolygonRegion(const IntPoint* points, int32_t count, int32_t rule);
inline constexpr int32_t kRegionRowLimit = 1 << 18;

// target = first (operation) second. target may be the same object as either operand. Returns
// false, leaving target unchanged, when memory runs out or the operation is not one of the five.
bool CombineRegion(ShapeRegion* target, const ShapeRegion* first, const ShapeRegion* second,
                   int32_t operation);
// Every pixel moves by (dx, dy). Pixels pushed past the 32-bit coordinate range are dropped.
void OffsetRegion(ShapeRegion* region, int32_t dx, int32_t dy);
