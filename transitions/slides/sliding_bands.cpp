// Sliding Bands: sixteen thinning bars of B slide across the frame, followed by a solid block of B.
#include "contract/host/tavl.h"
#include "framework/core/arith.h"
#include "framework/core/frame_extent.h"
#include "framework/core/unit.h"
#include "framework/shapes/shape_region.h"

namespace {

constexpr int32_t kBands = 16;

// Adds the rectangle moved by (dx, dy) to the region.
void AddMoved(ShapeRegion* region, Rect r, int32_t dx, int32_t dy) {
    if (RegionPtr piece = NewRectRegion(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy))
        CombineRegion(region, region, piece.get(), kRegionUnion);
}

int32_t Render(RecordHandle record) {
    TransitionRecord& r = **record;
    const double t = ProgressD(r);
    const Rect f = DestinationBounds(r);
    const int16_t W = HeldWidth(f), H = HeldHeight(f);
    const int16_t wD = hold16(W * 2 * t), hD = hold16(H * 2 * t);
    const bool vertical = r.direction == 5;

    // Pixel (0, 0) shows B from the first frame; the bars and the block are added to it.
    RegionPtr bands = NewRectRegion(0, 0, 1, 1);
    RegionPtr outside = NewRectRegion(f.left, f.top, f.right, f.bottom);
    if (!bands || !outside) return tavlStraightCopy(r.sourceA, r.destination), 0;
    const int32_t E = vertical ? H : W;
    for (int32_t k = 0; k < kBands; ++k) {
        const int16_t b0 = hold16(int64_t(k) * E / kBands);
        const int16_t b1 = hold16(int64_t(k + 1) * E / kBands);
        const int16_t end = hold16(int64_t(b1) - (int64_t(b1 - b0) * k) / kBands);  // thinner bars
        if (vertical)
            AddMoved(bands.get(), Rect{f.left, b0, f.right, end}, 0, hD - H);
        else
            AddMoved(bands.get(), Rect{b0, f.top, end, f.bottom}, wD - W, 0);
    }
    if (vertical)
        AddMoved(bands.get(), f, 0, hD - 2 * H);
    else
        AddMoved(bands.get(), f, wD - 2 * W, 0);

    CombineRegion(outside.get(), outside.get(), bands.get(), kRegionDifference);
    tavlCopyRgn(r.sourceA, r.destination, &f, &f, 0, outside.get());
    tavlCopyRgn(r.sourceB, r.destination, &f, &f, 0, bands.get());
    return 0;
}

}  // namespace

constexpr TransitionUnit kSlidingBandsUnit{
    .descriptorId = descriptor_id::kSlidingBands,
    .render = Render,
};
