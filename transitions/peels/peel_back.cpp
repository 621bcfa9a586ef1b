// Peel Back: image A opened one quarter at a time, clockwise from the upper left: in the current
// quarter a triangle of image B grows from the centre with one shaded flap folded back over A;
// the quarters already finished show B.
#include <cstdint>

#include "contract/host/tavl.h"
#include "framework/core/arith.h"
#include "framework/core/unit.h"
#include "framework/owners.h"
#include "framework/shapes/int_point.h"
#include "framework/shapes/shape_region.h"
#include "transitions/peels/peel_curl.h"

namespace {

constexpr int32_t kPointBufferBytes = 400;  // four IntPoint used
constexpr int kPointBufferRoom = kPointBufferBytes / int(sizeof(IntPoint));

struct PointBuffer {
    IntPoint* points;
    int32_t count = 0;
    void Append(QkPoint p) {
        if (count < kPointBufferRoom) points[count] = {p.x, p.y};
        ++count;
    }
};

int32_t Render(RecordHandle record) {
    const TransitionRecord& r = **record;
    const SizeFlagSteps steps = StepsFromSizeFlags(r.sizeFlags);
    const Rect D = (*r.destination)->bounds;
    // stepA scales horizontal distances, stepB vertical ones.
    const int32_t Wp = (D.right - D.left) * steps.stepA, Hp = (D.bottom - D.top) * steps.stepB;
    const PeelMapping m{{D.left, D.top, D.left + Wp, D.top + Hp}, D};
    const int32_t cx = Wp / 2, cy = Hp / 2;
    const int32_t t = trunc32(double(2 * (Wp + Hp) - 1) * ProgressD(r));
    const int32_t Q = (Wp + Hp) / 2;  // the run of one quarter
    // A frame of one pixel or none has no quarters to run through: A, then B at the end.
    if (Q <= 0) {
        tavlCopy(r.part < r.total ? r.sourceA : r.sourceB, r.destination, &D, &D, 0);
        return 0;
    }
    const int32_t phase = t / Q, mLeg = t % Q;
    // With W' + H' odd the count runs past the fourth quarter at the very end: every quarter is
    // finished then, so the frame shows B.
    if (phase > 3) {
        tavlCopy(r.sourceB, r.destination, &D, &D, 0);
        return 0;
    }

    {
        HostBlock block = AllocateHostBlock(r, kPointBufferBytes);
        IntPoint fallback[kPointBufferRoom];  // used when the host has no block to give
        PointBuffer buffer{block.IsNull() ? fallback : block.As<IntPoint>()};
        tavlCopy(r.sourceA, r.destination, &D, &D, 0);

        // The finished quarters, copied from B in place; then the current quarter's triangle.
        const auto copyB = [&](Rect s) {
            const Rect d = m.Bounds(s);
            tavlCopy(r.sourceB, r.destination, &d, &d, 0);
        };
        const auto triangle = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
            buffer.Append(m.Bounds(cx, cy));
            buffer.Append(m.Bounds(x1, y1));
            buffer.Append(m.Bounds(x2, y2));
            buffer.Append(m.Bounds(cx, cy));
        };
        switch (phase) {
            case 0:
                triangle(cx - mLeg, cy, cx, cy - mLeg);
                break;
            case 1:
                copyB({0, 0, cx, cy});
                triangle(cx + mLeg, cy, cx, cy - mLeg);
                break;
            case 2:
                copyB({0, 0, Wp, cy});
                triangle(cx + mLeg, cy, cx, cy + mLeg);
                break;
            default:
                copyB({0, 0, Wp, cy});
                copyB({cx, cy, Wp, Hp});
                triangle(cx - mLeg, cy, cx, cy + mLeg);
                break;
        }
        // A triangle region that cannot be made leaves the current quarter unrevealed.
        if (RegionPtr region = NewPolygonRegion(buffer.points, buffer.count, kAlternate))
            tavlCopyRgn(r.sourceB, r.destination, &D, &D, 0, region.get());
    }

    TavlHeader* frame = *r.destination;
    constexpr int kInOrder[4] = {1, 2, 3, 4};
    constexpr int kLastQuarterOrder[4] = {3, 1, 2, 4};
    const PeelQuarter quarter = static_cast<PeelQuarter>(phase);
    for (int32_t i = 0; i < mLeg; ++i)
        DrawQuarterFlapLine(frame, m, cx, cy, quarter, i, mLeg, CurlLineAt(i, mLeg, 6),
                            phase == 3 ? kLastQuarterOrder : kInOrder);
    return 0;
}

}  // namespace

constexpr TransitionUnit kPeelBackUnit{
    .descriptorId = descriptor_id::kPeelBack,
    .render = Render,
};
