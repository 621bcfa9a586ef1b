// Cross Zoom: image A magnified toward the start point, then B shrinking back from the end point.
#include "contract/host/tavl.h"
#include "framework/arith.h"
#include "framework/frame_extent.h"
#include "framework/unit.h"

namespace {

FixedQuad QuadOfRect(const Rect& r) {
    return FixedQuad{{{ToFixed(r.left), ToFixed(r.top)},
                      {ToFixed(r.right), ToFixed(r.top)},
                      {ToFixed(r.right), ToFixed(r.bottom)},
                      {ToFixed(r.left), ToFixed(r.bottom)}}};
}

// The 2 x 2 box about the focus point, pushed into the frame (tested against 0, not the bounds).
Rect FocusBox(int32_t fx, int32_t fy, const Rect& frame) {
    Rect r = {fx - 1, fy - 1, fx + 1, fy + 1};
    if (r.left < 0) {
        const int32_t under = -r.left;
        r.left += under, r.right += under;
    }
    if (r.right > frame.right) {
        const int32_t over = r.right - frame.right;
        r.left -= over, r.right -= over;
    }
    if (r.top < 0) {
        const int32_t under = -r.top;
        r.top += under, r.bottom += under;
    }
    if (r.bottom > frame.bottom) {
        const int32_t over = r.bottom - frame.bottom;
        r.top -= over, r.bottom -= over;
    }
    return r;
}

// O[i] = F[i] + (Q[i] - F[i]) * t / half, the product in 64 bits.
int32_t Toward(int32_t from, int32_t to, int32_t t, int32_t half) {
    return hold32(int64_t(from) + int64_t(hold32(int64_t(to) - from)) * t / half);
}

int32_t Render(RecordHandle record) {
    const TransitionRecord& r = **record;
    int32_t half = r.total / 2;
    if (half < 1) half = 1;
    const bool first = r.part < half;
    const TavlHand image = first ? r.sourceA : r.sourceB;
    const int32_t fx = first ? r.startX : r.endX, fy = first ? r.startY : r.endY;
    const int32_t t = first ? r.part : r.total - r.part;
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
