// Spin Away: image B on a card turning about the centre line toward the viewer, covering A.
#include "contract/host/image_renderer.h"
#include "contract/host/tavl.h"
#include "framework/core/arith.h"
#include "framework/core/frame_extent.h"
#include "framework/core/unit.h"

namespace {

// The card by direction: 8 (and every value other than 1, 2, 4) turns about the vertical centre
// line with the right edge nearer, 2 with the left edge nearer; 1 and 4 turn about the horizontal
// centre line with the bottom or the top edge nearer.
WarpQuad SpinAwayQuad(uint8_t direction, int16_t W, int16_t H, double p) {
    if (direction == kTop || direction == kBottom) {
        const double cy = double(H / 2);
        const double a = cy - cy * p, b = cy + cy * p;
        const double s = (1.0 - p * p) * double(W / 8);
        if (direction == kTop) return WarpQuad{{{s, a}, {W - s, a}, {W + s, b}, {-s, b}}};
        return WarpQuad{{{-s, a}, {W + s, a}, {W - s, b}, {s, b}}};
    }
    const double cx = double(W / 2);
    const double a = cx - cx * p, b = cx + cx * p;
    const double s = (1.0 - p * p) * double(H / 8);
    if (direction == kRight) return WarpQuad{{{a, -s}, {b, s}, {b, H - s}, {a, H + s}}};
    return WarpQuad{{{a, s}, {b, -s}, {b, H + s}, {a, H - s}}};
}

int32_t Render(RecordHandle record) {
    const TransitionRecord& r = **record;
    const Rect frame = (*r.destination)->bounds;
    tavlCopy(r.sourceA, r.destination, &frame, &frame, 0);
    const double p = ProgressD(r);
    const int16_t W = HeldWidth(frame);
    const int16_t H = HeldHeight(frame);
    if (p <= 0 || W <= 0 || H <= 0) return 0;
    const WarpQuad from{{{0, 0}, {double(W), 0}, {double(W), double(H)}, {0, double(H)}}};
    const WarpQuad to = SpinAwayQuad(r.direction, W, H, p);
    Rect sourceBounds, destBounds;
    tavlGetBounds(r.sourceB, &sourceBounds);
    tavlGetBounds(r.destination, &destBounds);
    IR_WarpAffineQuad(W, H, tavlGetPixels(r.sourceB), tavlGetRowbytes(r.sourceB), &sourceBounds,
                      &from, tavlGetPixels(r.destination), tavlGetRowbytes(r.destination),
                      &destBounds, &to, 4, 255, 0, 1, 4, 0, 1, 1, 0.5f);
    return 0;
}

}  // namespace

constexpr TransitionUnit kSpinAwayUnit{
    .descriptorId = descriptor_id::kSpinAway,
    .render = Render,
};
