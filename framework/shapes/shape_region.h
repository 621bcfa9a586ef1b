// Pixel regions: sets of integer pixel positions, in the coordinates of the frames' bounds
// (y downward), read directly by the host's tavlCopyRgn and tavlOneBitMaskRegionComposite.
//
// A region is a list of bands sorted from top to bottom, each a run of rows sharing one sorted
// list of disjoint, non-adjacent spans; no band is empty and no two touching bands have the same
// spans. Every operation costs time in proportion to the bands and spans, never to the pixels, so
// a rectangle far outside any frame costs as little as a small one.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/shapes/int_point.h"
#include "framework/shapes/polygon_scan.h"

struct RegionBand {
    int32_t top;     // first row
    int32_t bottom;  // one past the last row
    uint32_t first;  // index of the band's first span in ShapeRegion::spans
    uint32_t count;  // number of spans, at least 1
};

struct ShapeRegion {
    std::vector<RegionBand> bands;
    std::vector<PixelSpan> spans;

    bool IsEmpty() const { return bands.empty(); }
    const PixelSpan* SpansOf(const RegionBand& band) const { return spans.data() + band.first; }
    // The band holding row y, or null.
    const RegionBand* BandAt(int32_t y) const {
        size_t lo = 0, hi = bands.size();
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            if (bands[mid].bottom <= y)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo < bands.size() && bands[lo].top <= y ? &bands[lo] : nullptr;
    }
    bool Contains(int32_t x, int32_t y) const {
        const RegionBand* band = BandAt(y);
        if (!band) return false;
        const PixelSpan* s = SpansOf(*band);
        for (uint32_t i = 0; i < band->count; ++i)
            if (x >= s[i].left && x < s[i].right) return true;
        return false;
    }
};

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
