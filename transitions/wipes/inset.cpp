// Inset: a rectangle of B grows from one corner over A.
#include "contract/host/tavl.h"
#include "framework/core/arith.h"
#include "framework/core/frame_extent.h"
#include "framework/core/unit.h"

namespace {

// No settings.

int32_t Render(RecordHandle record) {
    const TransitionRecord& r = **record;
    const Rect f = DestinationBounds(r);
    const int32_t W = HeldWidth(f);
    const int32_t H = HeldHeight(f);
    const double p = ProgressD(r);
    tavlStraightCopy(r.sourceA, r.destination);
    const int32_t w = hold16(W * p), h = hold16(H * p);
    Rect b;
    switch (r.direction) {
        case kTopRight:
            b = {f.right - w, f.top, f.right, f.top + h};
            break;
        case kBottomRight:
            b = {f.right - w, f.bottom - h, f.right, f.bottom};
            break;
        case kBottomLeft:
            b = {f.left, f.bottom - h, f.left + w, f.bottom};
            break;
        default:
            b = {f.left, f.top, f.left + w, f.top + h};
            break;  // top-left
    }
    // Made even when the rectangle is empty; the host draws nothing then.
    tavlStraightCopyRect(r.sourceB, b.left, b.top, r.destination, b.left, b.top, b.right, b.bottom);
    return 0;
}

}  // namespace

constexpr TransitionUnit kInsetUnit{
    .descriptorId = descriptor_id::kInset,
    .render = Render,
    .formats = &kTwelveFormats,
};
