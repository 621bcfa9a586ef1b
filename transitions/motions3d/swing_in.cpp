// Swing In: image B hinged on an edge swings in over image A, its free edge turned away.
#include "contract/host/tavl.h"
#include "framework/core/arith.h"
#include "framework/core/unit.h"
#include "transitions/motions3d/swing_card.h"

namespace {

// The free edge is inset by e at both ends; corners measured from 0.
IntQuad SwingInQuad(const SwingCard& c) {
    const int32_t W = c.W, H = c.H, n = c.n, e = c.e;
    switch (c.hinge) {
        case SwingHinge::kTop:
            return IntQuad{{{0, 0}, {W, 0}, {W - e, n}, {e, n}}};
        case SwingHinge::kRight:
            return IntQuad{{{W - n, e}, {W, 0}, {W, H}, {W - n, H - e}}};
        case SwingHinge::kBottom:
            return IntQuad{{{e, H - n}, {W - e, H - n}, {W, H}, {0, H}}};
        default:
            return IntQuad{{{0, 0}, {n, e}, {n, H - e}, {0, H}}};
    }
}

int32_t Render(RecordHandle record) {
    const TransitionRecord& r = **record;
    const Rect frame = (*r.destination)->bounds;
    tavlCopy(r.sourceA, r.destination, &frame, &frame, 0);
    const SwingCard card = ComputeSwingCard(r, 1, 4);
    if (card.n == 0) return 0;
    const IntQuad quad = SwingInQuad(card);
    r.drawProcs->stretchRectToQuad(r.sourceB, r.destination, &frame, &quad);
    return 0;
}

}  // namespace

constexpr TransitionUnit kSwingInUnit{
    .descriptorId = descriptor_id::kSwingIn,
    .render = Render,
};
