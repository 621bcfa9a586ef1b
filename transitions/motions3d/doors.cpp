// Doors: image B in two halves hinged on opposite edges, closing over image A like a pair of doors.
#include "contract/host/image_renderer.h"
#include "contract/host/tavl.h"
#include "framework/core/arith.h"
#include "framework/core/unit.h"

namespace {

constexpr uint8_t kVerticalDoors = 5;  // hinged on the top and bottom edges

WarpQuad Quad(double x0, double y0, double x1, double y1, double x2, double y2, double x3,
              double y3) {
    return WarpQuad{{{x0, y0}, {x1, y1}, {x2, y2}, {x3, y3}}};
}

// One door: the source quad of B warped onto the destination quad, over what the frame holds.
void DrawDoor(const TransitionRecord& r, const WarpQuad& from, const WarpQuad& to) {
    Rect sourceBounds, destBounds;
    tavlGetBounds(r.sourceB, &sourceBounds);
    tavlGetBounds(r.destination, &destBounds);
    IR_WarpAffineQuad(sourceBounds.right - sourceBounds.left,
                      sourceBounds.bottom - sourceBounds.top, tavlGetPixels(r.sourceB),
                      tavlGetRowbytes(r.sourceB), &sourceBounds, &from,
                      tavlGetPixels(r.destination), tavlGetRowbytes(r.destination), &destBounds,
                      &to, 4, 255, 0, 1, 4, 0, 1, 1, 0.5f);
}

int32_t Render(RecordHandle record) {
    const TransitionRecord& r = **record;
    const Rect frame = (*r.destination)->bounds;
    const int32_t W = frame.right - frame.left, H = frame.bottom - frame.top;
    const double p = ProgressD(r);
    tavlCopy(r.sourceA, r.destination, &frame, &frame, 0);
    if (r.direction == kVerticalDoors) {
        if (trunc32(H * p * 0.5) == 0) return 0;
        const double cy = double(H / 2);
        const double s = (1.0 - p * p) * double(W / 4);
        const double a = cy - (1.0 - p) * cy, b = cy + (1.0 - p) * cy;
        DrawDoor(r, Quad(0, 0, W, 0, W, cy, 0, cy), Quad(0, 0, W, 0, W - s, a, s, a));
        DrawDoor(r, Quad(0, cy, W, cy, W, H, 0, H), Quad(s, b, W - s, b, W, H, 0, H));
    } else {
        if (trunc32(W * p * 0.5) == 0) return 0;
        const double cx = double(W / 2);
        const double s = (1.0 - p * p) * double(H / 4);
        const double a = cx - (1.0 - p) * cx, b = cx + (1.0 - p) * cx;
        DrawDoor(r, Quad(0, 0, cx, 0, cx, H, 0, H), Quad(0, 0, a, s, a, H - s, 0, H));
        DrawDoor(r, Quad(cx, 0, W, 0, W, H, cx, H), Quad(b, s, W, 0, W, H, b, H - s));
    }
    return 0;
}

}  // namespace

constexpr TransitionUnit kDoorsUnit{
    .descriptorId = descriptor_id::kDoors,
    .render = Render,
};
