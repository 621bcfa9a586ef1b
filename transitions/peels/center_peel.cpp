// Center Peel: a diamond of image B growing from the centre of image A, each of its edges folded
// back outward as a shaded flap.
#include <cstdint>

#include "contract/host/tavl.h"
#include "framework/core/arith.h"
#include "framework/core/unit.h"
#include "framework/owners.h"
#include "framework/shapes/int_point.h"
#include "framework/shapes/shape_region.h"
#include "transitions/peels/peel_curl.h"

namespace {

constexpr int32_t kPointBufferBytes = 100;  // five IntPoint used
constexpr int kPointBufferRoom = kPointBufferBytes / int(sizeof(IntPoint));

// B inside the diamond (clipped to the frame), A outside it. A diamond region that cannot be
// made leaves A over the whole frame.
void RevealDiamond(const TransitionRecord& r, const Rect& D, const IntPoint* points, int count) {
    RegionPtr diamond = NewPolygonRegion(points, count, kAlternate);
    if (!diamond) {
        tavlCopy(r.sourceA, r.destination, &D, &D, 0);
        return;
    }
    RegionPtr outside = NewRectRegion(D.left, D.top, D.right, D.bottom);
    if (outside) {
        CombineRegion(diamond.get(), outside.get(), diamond.get(), kRegionIntersect);
        CombineRegion(outside.get(), outside.get(), diamond.get(), kRegionDifference);
        tavlCopyRgn(r.sourceA, r.destination, &D, &D, 0, outside.get());
    } else {
        tavlCopy(r.sourceA, r.destination, &D, &D, 0);  // no frame region: A under the diamond
    }
    tavlCopyRgn(r.sourceB, r.destination, &D, &D, 0, diamond.get());
    diamond.reset();
    outside.reset();
}

int32_t Render(RecordHandle record) {
    const TransitionRecord& r = **record;
    const SizeFlagSteps steps = StepsFromSizeFlags(r.sizeFlags);
    const Rect D = (*r.destination)->bounds;
    // stepA scales horizontal distances, stepB vertical ones.
    const int32_t Wp = (D.right - D.left) * steps.stepA, Hp = (D.bottom - D.top) * steps.stepB;
    const PeelMapping m{{D.left, D.top, D.left + Wp, D.top + Hp}, D};
    const int32_t cx = Wp / 2, cy = Hp / 2;
    const int16_t n = hold16(ProgressD(r) * 0.5 * double(Wp + Hp));  // centre to diamond corner

    {
        HostBlock block = AllocateHostBlock(r, kPointBufferBytes);
        IntPoint fallback[kPointBufferRoom];  // used when the host has no block to give
        IntPoint* points = block.IsNull() ? fallback : block.As<IntPoint>();
        const int32_t corners[5][2] = {{cx - n, cy},
                                       {cx, cy - n},
                                       {cx + n, cy},
                                       {cx, cy + n},
                                       {cx - n, cy}};  // the fifth repeats the first
        for (int j = 0; j < 5; ++j) {
            const QkPoint p = m.Bounds(corners[j][0], corners[j][1]);
            points[j] = {p.x, p.y};
        }
        RevealDiamond(r, D, points, 5);
    }

    TavlHeader* frame = *r.destination;
    constexpr int kInOrder[4] = {1, 2, 3, 4};
    for (int32_t i = 0; i < n; ++i) {
        const CurlLine line = CurlLineAt(i, n, 6);
        for (const PeelQuarter q : {PeelQuarter::kUpperLeft, PeelQuarter::kUpperRight,
                                    PeelQuarter::kLowerRight, PeelQuarter::kLowerLeft})
            DrawQuarterFlapLine(frame, m, cx, cy, q, i, n, line, kInOrder);
    }
    return 0;
}

}  // namespace

constexpr TransitionUnit kCenterPeelUnit{
    .descriptorId = descriptor_id::kCenterPeel,
    .render = Render,
};
