// Wipe: a band of B grows from one edge, or a triangle of B from one corner, over A.
#include "contract/host/tavl.h"
#include "contract/shapes/vertex_list.h"
#include "framework/core/arith.h"
#include "framework/core/frame_extent.h"
#include "framework/core/unit.h"
#include "framework/shapes/region_paths.h"

namespace {

// No settings.

int32_t Render(RecordHandle record) {
    const TransitionRecord& r = **record;
    const Rect f = DestinationBounds(r);
    const int32_t W = HeldWidth(f);
    const int32_t H = HeldHeight(f);
    const double p = ProgressD(r);
    const SizeFlagSteps steps =
        StepsFromSizeFlags(r.sizeFlags);  // stepB horizontal, stepA vertical
    const int32_t wP = hold16(W * p);
    const int32_t hP = hold16(H * p);
    // Both divisions truncate before the progress is applied.
    const int32_t d = hold16((W / steps.stepB + H / steps.stepA) * p);
    if (d == 0) return tavlStraightCopy(r.sourceA, r.destination), 0;
    // The outline in the renderer's coordinates: x from the left edge, y up from the bottom edge,
    // so the frame is (0, 0)-(W, H) whatever the origin of its bounds.
    const int32_t l = 0, t = 0, rt = W, b = H;
    const int32_t legX = d * steps.stepB, legY = d * steps.stepA;
    VertexList outline;
    auto add = [&](int32_t x, int32_t y) { outline.Append(x, y); };
    switch (r.direction) {
        case kTop:
            add(l, b - hP), add(rt, b - hP), add(rt, b), add(l, b);
            break;
        case kRight:
            add(rt - wP, t), add(rt, t), add(rt, b), add(rt - wP, b);
            break;
        case kBottom:
            add(l, t), add(rt, t), add(rt, t + hP), add(l, t + hP);
            break;
        case kTopRight:
            add(rt, b), add(rt - legX, b), add(rt, b - legY);
            break;
        case kBottomRight:
            add(rt, t), add(rt - legX, t), add(rt, t + legY);
            break;
        case kBottomLeft:
            add(l, t), add(l + legX, t), add(l, t + legY);
            break;
        case kTopLeft:
            add(l, b), add(l + legX, b), add(l, b - legY);
            break;
        default:
            add(l, t), add(l + wP, t), add(l + wP, b), add(l, b);
            break;  // left edge
    }
    // A only where B's outline does not wholly cover the pixels, then B with its edges.
    CopyOutsideInterior(r, r.sourceA,
                        ConvexInterior(outline.Data(), outline.Size(), f.bottom - f.top));
    DoRenderPolygon(r.destination, r.sourceB, outline, r.pixelFormat);
    return 0;
}

}  // namespace

constexpr TransitionUnit kWipeUnit{
    .descriptorId = descriptor_id::kWipe,
    .render = Render,
    .formats = &kFiveFormats,
};
