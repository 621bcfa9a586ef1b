// Stretch: the whole of image B scaled into a rectangle that grows from an edge or corner over A.
#include "contract/host/tavl.h"
#include "framework/core/arith.h"
#include "framework/core/frame_extent.h"
#include "framework/core/unit.h"
#include "transitions/zooms/rect_parts.h"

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
    // B's scaled copy writes every pixel of the target in the frame when B covers the frame: A
    // goes down only outside it then (and over it after all should B's copy fail).
    Rect parts[4], bounds;
    tavlGetBounds(r.sourceB, &bounds);
    const bool whole = SameRect(Intersection(frame, bounds), frame);
    const int32_t n = PartsOutside(frame, whole ? target : Rect{}, parts);
    for (int32_t i = 0; i < n; ++i) tavlCopy(r.sourceA, r.destination, &parts[i], &parts[i], 0);
    if (tavlCopy(r.sourceB, r.destination, &frame, &target, 0x4000) != 0) {
        const Rect under = Intersection(frame, target);
        tavlCopy(r.sourceA, r.destination, &under, &under, 0);
    }
    return 0;
}

}  // namespace

constexpr TransitionUnit kStretchUnit{
    .descriptorId = descriptor_id::kStretch,
    .render = Render,
};
