// Radial Wipe: a line turning about a frame corner sweeps clockwise across the frame; B fills the
// side it has passed.
#include "contract/host/tavl.h"
#include "contract/host/utility.h"
#include "framework/core/arith.h"
#include "framework/core/frame_extent.h"
#include "framework/core/unit.h"
#include "framework/shapes/shape_region.h"

namespace {

// The outline for the pivot corner: the line's far end has travelled d along the two edges
// opposite the pivot, first the one of length `first`.
int32_t Outline(uint8_t direction, const Rect& f, int16_t W, int16_t H, int16_t d, IntPoint* v) {
    const int32_t l = f.left, t = f.top, r = f.right, b = f.bottom;
    int32_t n = 0;
    auto put = [&](int32_t x, int32_t y) { v[n++] = {x, y}; };
    switch (direction) {
        case kTopRight:  // bottom edge leftwards, then left edge upwards
            if (d <= W) put(r - d, b), put(r, t), put(r, b), put(r - d, b);
            else put(l, b), put(l, b - (d - W)), put(r, t), put(r, b), put(l, b);
            break;
        case kBottomRight:  // left edge upwards, then top edge rightwards
            if (d <= H) put(l, b - d), put(r, b), put(l, b), put(l, b - d);
            else put(l, t), put(l + (d - H), t), put(r, b), put(l, b), put(l, t);
            break;
        case kBottomLeft:  // top edge rightwards, then right edge downwards
            if (d <= W) put(l, b), put(l, t), put(l + d, t), put(l, b);
            else put(l, b), put(l, t), put(r, t), put(r, t + (d - W)), put(l, b);
            break;
        default:  // top-left and every other value: right edge downwards, then bottom leftwards
            if (d <= H) put(l, t), put(r, t), put(r, t + d), put(l, t);
            else put(l, t), put(r, t), put(r, b), put(r - (d - H), b), put(l, t);
            break;
    }
    return n;
}

int32_t Render(RecordHandle record) {
    TransitionRecord& r = **record;
    const Rect bounds = DestinationBounds(r);
    const int16_t W = HeldWidth(bounds);
    const int16_t H = HeldHeight(bounds);
    const int16_t d = hold16(ProgressD(r) * (int32_t(W) + H));

    IntPoint outline[5];
    const int32_t count = Outline(r.direction, bounds, W, H, d, outline);
    RegionPtr passed = NewPolygonRegion(outline, count, kWinding);
    if (!passed || EmptyRgn(passed.get()))
        tavlStraightCopy(r.sourceA, r.destination);
    else
        tavlOneBitMaskRegionComposite(r.sourceB, r.sourceA, r.destination, passed.get());
    return 0;
}

}  // namespace

constexpr TransitionUnit kRadialWipeUnit{
    .descriptorId = descriptor_id::kRadialWipe,
    .render = Render,
    .formats = &kTwelveFormats,
};
