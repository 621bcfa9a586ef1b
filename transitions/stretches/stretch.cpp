// Stretch: the whole of image B scaled into a rectangle that grows from an edge or corner over A.
#include "contract/host/tavl.h"
#include "framework/core/arith.h"
#include "framework/core/frame_extent.h"
#include "framework/core/unit.h"

namespace {

// The rectangle B is scaled into, by the edge or corner it grows from; the top-left corner is the
// default.
Rect StretchTarget(const Rect& f, uint8_t direction, int16_t w, int16_t h) {
    switch (direction) {
        case kTop:
            return {f.left, f.top, f.right, f.top + h};
        case kRight:
            return {f.right - w, f.top, f.right, f.bottom};
        case kBottom:
            return {f.left, f.bottom - h, f.right, f.bottom};
        case kLeft:
            return {f.left, f.top, f.left + w, f.bottom};
        case kTopRight:
            return {f.right - w, f.top, f.right, f.top + h};
        case kBottomRight:
            return {f.right - w, f.bottom - h, f.right, f.bottom};
        case kBottomLeft:
            return {f.left, f.bottom - h, f.left + w, f.bottom};
        default:
            return {f.left, f.top, f.left + w, f.top + h};
    }
}

int32_t Render(RecordHandle record) {
    const TransitionRecord& r = **record;
    const Rect frame = (*r.destination)->bounds;
    const double t = ProgressD(r);
    const int16_t w = hold16(double(HeldWidth(frame)) * t);
    const int16_t h = hold16(double(HeldHeight(frame)) * t);
    const Rect target = StretchTarget(frame, r.direction, w, h);
    tavlCopy(r.sourceA, r.destination, &frame, &frame, 0);
    tavlCopy(r.sourceB, r.destination, &frame, &target, 0x4000);
    return 0;
}

}  // namespace

constexpr TransitionUnit kStretchUnit{
    .descriptorId = descriptor_id::kStretch,
    .render = Render,
};
