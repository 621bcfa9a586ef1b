// Swing Out: image B hinged on an edge swings out over image A, its free edge turned toward the
// viewer and reaching beyond the frame.
#include "contract/host/tavl.h"
#include "framework/core/arith.h"
#include "framework/core/unit.h"
#include "transitions/motions3d/swing_card.h"

namespace {

// The hinge's ends are the frame's own coordinates; positions across it are measured from 0.
IntQuad SwingOutQuad(const SwingCard& c, const Rect& f, int32_t d) {
    const int32_t W = c.W, H = c.H, n = c.n;
    const int32_t L = f.left, R = f.right, T = f.top, Bo = f.bottom;
    switch (c.hinge) {
        case SwingHinge::kTop:
            return IntQuad{{{L, 0}, {R, 0}, {R + d, n}, {L - d, n}}};
        case SwingHinge::kRight:
            return IntQuad{{{W - n, T - d}, {W, T}, {W, Bo}, {W - n, Bo + d}}};
        case SwingHinge::kBottom:
            return IntQuad{{{L - d, H - n}, {R + d, H - n}, {R, H}, {L, H}}};
        default:
            return IntQuad{{{0, T}, {n, T - d}, {n, Bo + d}, {0, Bo}}};
    }
}

int32_t Render(RecordHandle record) {
    const TransitionRecord& r = **record;
    const Rect frame = (*r.destination)->bounds;
    tavlCopy(r.sourceA, r.destination, &frame, &frame, 0);
    const SwingCard card = ComputeSwingCard(r, 9, 20);
    if (card.n == 0) return 0;
    const bool sideHinge = card.hinge == SwingHinge::kLeft || card.hinge == SwingHinge::kRight;
    const int32_t ext = sideHinge ? card.H : card.W;
    const double D =
        sideHinge ? double(frame.bottom - frame.top) : double(frame.right - frame.left);
    // The outward stretch, from the same extent taken from the rectangle as a 32-bit value.
    const int32_t d = trunc32(D * ((1.0 - double(ext - 2 * card.e) / D) * 0.5));
    const IntQuad quad = SwingOutQuad(card, frame, d);
    r.drawProcs->stretchRectToQuad(r.sourceB, r.destination, &frame, &quad);
    return 0;
}

}  // namespace

constexpr TransitionUnit kSwingOutUnit{
    .descriptorId = descriptor_id::kSwingOut,
    .render = Render,
};
