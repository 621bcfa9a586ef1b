// Iris Diamond: a diamond of B centred on the start point opens to cover the frame.
#include <cstdlib>

#include "contract/host/suites.h"
#include "contract/host/tavl.h"
#include "contract/shapes/vertex_list.h"
#include "framework/core/arith.h"
#include "framework/core/frame_extent.h"
#include "framework/core/pixel_format.h"
#include "framework/core/unit.h"
#include "framework/shapes/region_paths.h"

namespace {

// No settings.

const TavlSuite* gTavlSuite = nullptr;

int32_t Render(RecordHandle record) {
    const TransitionRecord& r = **record;
    const Rect f = DestinationBounds(r);
    const int32_t W = HeldWidth(f);
    const int32_t H = HeldHeight(f);
    const double t = ProgressD(r);
    // Here stepA scales the horizontal extent and stepB the vertical one.
    const SizeFlagSteps steps = StepsFromSizeFlags(r.sizeFlags);
    const int32_t dx = hold16(int64_t(r.startX) - r.centerX);
    const int32_t dy = hold16(int64_t(r.centerY) - r.startY);  // upward
    const int32_t cx = hold16(int64_t(W / 2 + dx)), cy = hold16(int64_t(H / 2 + dy));
    // Twice the distance to the farthest edge at t = 1, so the diamond then covers the frame.
    const int32_t hx =
        hold16((std::abs(dx / steps.stepA) + (W / steps.stepA) / 2) * t * 2.0) * steps.stepA;
    const int32_t hy =
        hold16((std::abs(dy / steps.stepB) + (H / steps.stepB) / 2) * t * 2.0) * steps.stepB;
    if (hx == 0) return tavlStraightCopy(r.sourceA, r.destination), 0;
    VertexList diamond;
    diamond.Append(cx - hx, cy), diamond.Append(cx, cy - hy);
    diamond.Append(cx + hx, cy), diamond.Append(cx, cy + hy);
    CopyOutsideInterior(r, r.sourceA,
                        ConvexInterior(diamond.Data(), diamond.Size(), f.bottom - f.top));
    DoRenderPolygon(r.destination, r.sourceB, diamond, DestinationPixelFormat(r, gTavlSuite));
    return 0;
}

}  // namespace

constexpr TransitionUnit kIrisDiamondUnit{
    .descriptorId = descriptor_id::kIrisDiamond,
    .render = Render,
    .formats = &kFiveFormats,
};
