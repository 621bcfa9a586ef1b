// Tumble Away: image A shrinks toward the end point while tumbling twice, revealing image B.
#include "contract/host/tavl.h"
#include "framework/core/arith.h"
#include "framework/core/unit.h"
#include "framework/zoom_rect.h"

namespace {

// An edge moved from the frame edge toward the end point: the share r of the way left.
int16_t Shrunk(int32_t end, int32_t edge, double r) { return ZoomEdge(end, edge, r); }

int32_t Trunc(double v) {
    return trunc32(v);
}

// The shrinking card in 16.16, its corners moved for the tumble phase (4 first, 1 last).
FixedQuad TumbleCard(const TransitionRecord& r, const Rect& f, int64_t t) {
    const double share = double(t) / double(r.total);
    const int16_t x0 = Shrunk(r.endX, f.left, share), x1 = Shrunk(r.endX, f.right, share);
    const int16_t y0 = Shrunk(r.endY, f.top, share), y1 = Shrunk(r.endY, f.bottom, share);
    const int32_t X0 = ToFixed(x0), X1 = ToFixed(x1), Y0 = ToFixed(y0), Y1 = ToFixed(y1);
    FixedQuad card{{{X0, Y0}, {X1, Y0}, {X1, Y1}, {X0, Y1}}};

    const int32_t q = r.total / 4;
    if (q < 1) return card;  // too few frames to tumble: the card only shrinks
    const int64_t phase = t / q + 1;
    const int64_t rem = t - (phase - 1) * q;
    const uint8_t dir = r.direction;
    if (phase < 1 || phase > 4) return card;
    if (dir != kTop && dir != kRight && dir != kBottom && dir != kLeft) return card;
    const double F = double(rem) / q, G = double(q - rem) / q;
    const int32_t hh = hold32(int64_t(y1 - y0) * 32768), hw = hold32(int64_t(x1 - x0) * 32768);
    const bool aboutHorizontal = dir == kTop || dir == kBottom;
    const int32_t ext = aboutHorizontal ? hh : hw, oth = aboutHorizontal ? hw : hh;
    // 16.16 sums wrap at 32 bits like the rest of the fixed-point arithmetic.
    int64_t u = 0, w = 0;
    switch (phase) {
        case 4:
            u = int64_t(ext) - Trunc(ext * F), w = -int64_t(Trunc((oth >> 1) * G));
            break;
        case 3:
            u = 2 * int64_t(ext) - Trunc(ext * F), w = -int64_t(Trunc((oth >> 2) * F));
            break;
        case 2:
            u = int64_t(ext) + Trunc(ext * F), w = Trunc((oth >> 3) * G);
            break;
        default:
            u = Trunc(ext * F), w = Trunc((oth >> 3) * F);
            break;
    }
    const int64_t sw = (dir == kTop || dir == kRight) ? w : -w;  // sigma * w
    const auto set = [&card](int i, int64_t x, int64_t y) {
        card.corner[i].x = hold32(x);
        card.corner[i].y = hold32(y);
    };
    if (aboutHorizontal) {
        set(0, X0 - sw, Y0 + u);
        set(1, X1 + sw, Y0 + u);
        set(2, X1 - sw, Y1 - u);
        set(3, X0 + sw, Y1 - u);
    } else {
        set(0, X0 + u, Y0 + sw);
        set(1, X1 - u, Y0 - sw);
        set(2, X1 - u, Y1 + sw);
        set(3, X0 + u, Y1 - sw);
    }
    return card;
}

int32_t Render(RecordHandle record) {
    const TransitionRecord& r = **record;
    const Rect frame = (*r.destination)->bounds;
    // Frames still to come, in 64 bits: a part outside 0 .. total can put it past 32 bits.
    const int64_t t = int64_t(r.total) - r.part;
    if (t == 0) {
        tavlCopy(r.sourceB, r.destination, &frame, &frame, 0);
        return 0;
    }
    if (t == r.total) {
        tavlCopy(r.sourceA, r.destination, &frame, &frame, 0);
        return 0;
    }
    const FixedQuad card = TumbleCard(r, frame, t);
    tavlCopy(r.sourceB, r.destination, &frame, &frame, 0);
    r.drawProcs->stretchRectToFixedQuad(r.sourceA, r.destination, &frame, &card);
    return 0;
}

}  // namespace

constexpr TransitionUnit kTumbleAwayUnit{
    .descriptorId = descriptor_id::kTumbleAway,
    .render = Render,
};
