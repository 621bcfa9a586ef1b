// Slide: B slides in over a still A from one of eight edges or corners.
#include "contract/host/tavl.h"
#include "framework/core/arith.h"
#include "framework/core/unit.h"

namespace {

// No settings.

int32_t Render(RecordHandle record) {
    const TransitionRecord& r = **record;
    const Rect f = (*r.destination)->bounds;
    const int32_t L = f.left, T = f.top, R = f.right, Bm = f.bottom;
    const double t = ProgressD(r);
    const int32_t w = hold16((int64_t(R) - L) * t), h = hold16((int64_t(Bm) - T) * t);
    // The edge cases reach from the frame's left or top edge across its width or height. With
    // bounds at the origin that is (0, W) and (0, H); elsewhere the bounds themselves are used,
    // so B lands on the frame and not beside it.
    Rect d;
    int32_t sx, sy;
    switch (r.direction) {
        case kTop:
            d = {L, T, R, T + h}, sx = L, sy = Bm - h;
            break;
        case kRight:
            d = {R - w, T, R, Bm}, sx = L, sy = T;
            break;
        case kBottom:
            d = {L, Bm - h, R, Bm}, sx = L, sy = T;
            break;
        case kTopRight:
            d = {R - w, T, R, T + h}, sx = L, sy = Bm - h;
            break;
        case kBottomRight:
            d = {R - w, Bm - h, R, Bm}, sx = L, sy = T;
            break;
        case kBottomLeft:
            d = {L, Bm - h, L + w, Bm}, sx = R - w, sy = T;
            break;
        case kTopLeft:
            d = {L, T, L + w, T + h}, sx = R - w, sy = Bm - h;
            break;
        default:
            d = {L, T, L + w, Bm}, sx = R - w, sy = T;
            break;  // from the left
    }
    tavlStraightCopy(r.sourceA, r.destination);
    tavlStraightCopyRect(r.sourceB, sx, sy, r.destination, d.left, d.top, d.right, d.bottom);
    return 0;
}

}  // namespace

constexpr TransitionUnit kSlideUnit{
    .descriptorId = descriptor_id::kSlide,
    .render = Render,
};
