// Cross Stretch: image A squeezed into a shrinking rectangle while B stretches in beside it.
#include "contract/host/tavl.h"
#include "framework/core/arith.h"
#include "framework/core/unit.h"

namespace {

// Both images are scaled whole, since the frame f is the source of both copies. One offset d
// divides the frame between a and b, which share an edge and together cover it, so no background
// is laid first.
int32_t Render(RecordHandle record) {
    const TransitionRecord& r = **record;
    const Rect f = (*r.destination)->bounds;
    // Directions other than top and bottom measure the width, in step with the default case below,
    // which also takes the corners.
    const bool vertical = r.direction == kTop || r.direction == kBottom;
    const int16_t extent = hold16(vertical ? int64_t(f.bottom) - f.top : int64_t(f.right) - f.left);
    // For a frame 640 wide at t = 0.25, d is 160; from the left, B gets 0 to 160 and A 160 to 640.
    const int16_t d = hold16(double(extent) * ProgressD(r));
    Rect a, b;
    switch (r.direction) {
        case kTop:
            a = {f.left, f.top + d, f.right, f.bottom};
            b = {f.left, f.top, f.right, f.top + d};
            break;
        case kRight:
            a = {f.left, f.top, f.right - d, f.bottom};
            b = {f.right - d, f.top, f.right, f.bottom};
            break;
        case kBottom:
            a = {f.left, f.top, f.right, f.bottom - d};
            b = {f.left, f.bottom - d, f.right, f.bottom};
            break;
        default:  // B enters at the left edge
            a = {f.left + d, f.top, f.right, f.bottom};
            b = {f.left, f.top, f.left + d, f.bottom};
            break;
    }
    tavlCopy(r.sourceA, r.destination, &f, &a, 0);
    tavlCopy(r.sourceB, r.destination, &f, &b, 0);
    return 0;
}

}  // namespace

constexpr TransitionUnit kCrossStretchUnit{
    .descriptorId = descriptor_id::kCrossStretch,
    .render = Render,
};
