// Cross Zoom: image A magnified toward the start point, then B shrinking back from the end point.
#include "contract/host/tavl.h"
#include "framework/core/arith.h"
#include "framework/core/frame_extent.h"
#include "framework/core/unit.h"

namespace {

FixedQuad QuadOfRect(const Rect& r) {
    return FixedQuad{{{ToFixed(r.left), ToFixed(r.top)},
                      {ToFixed(r.right), ToFixed(r.top)},
                      {ToFixed(r.right), ToFixed(r.bottom)},
                      {ToFixed(r.left), ToFixed(r.bottom)}}};
}

// The 2 x 2 box about the focus point, pushed into the frame (tested against 0, not the bounds).
// Worked in 64 bits: a point at either end of the 32-bit range is pushed in without overflow.
Rect FocusBox(int32_t fx, int32_t fy, const Rect& frame) {
    int64_t left = int64_t(fx) - 1, top = int64_t(fy) - 1, right = left + 2, bottom = top + 2;
    if (left < 0) {
        const int64_t under = -left;
        left += under, right += under;
    }
    if (right > frame.right) {
        const int64_t over = right - frame.right;
        left -= over, right -= over;
    }
    if (top < 0) {
        const int64_t under = -top;
        top += under, bottom += under;
    }
    if (bottom > frame.bottom) {
        const int64_t over = bottom - frame.bottom;
        top -= over, bottom -= over;
    }
    return {hold32(left), hold32(top), hold32(right), hold32(bottom)};
}

// O[i] = F[i] + (Q[i] - F[i]) * t / half, the product in 64 bits (|t| < 2^32 even out of range).
int32_t Toward(int32_t from, int32_t to, int64_t t, int32_t half) {
    return hold32(int64_t(from) + int64_t(hold32(int64_t(to) - from)) * t / half);
}

int32_t Render(RecordHandle record) {
    const TransitionRecord& r = **record;
    int32_t half = r.total / 2;
    if (half < 1) half = 1;
    const bool first = r.part < half;
    const TavlHand image = first ? r.sourceA : r.sourceB;
    const int32_t fx = first ? r.startX : r.endX, fy = first ? r.startY : r.endY;
    const int64_t t = first ? int64_t(r.part) : int64_t(r.total) - r.part;
    const Rect frame = DestinationBounds(r);
    const FixedQuad f = QuadOfRect(frame);
    const FixedQuad q = QuadOfRect(FocusBox(fx, fy, frame));
    FixedQuad o;
    for (int i = 0; i < 4; ++i) {
        o.corner[i].x = Toward(f.corner[i].x, q.corner[i].x, t, half);
        o.corner[i].y = Toward(f.corner[i].y, q.corner[i].y, t, half);
    }
    r.drawProcs->mapQuadToQuad(image, r.destination, &o, &f);
    return 0;
}

}  // namespace

constexpr TransitionUnit kCrossZoomUnit{
    .descriptorId = descriptor_id::kCrossZoom,
    .render = Render,
};
