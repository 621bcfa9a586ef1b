// Split: the two halves of A slide apart along the middle, uncovering B.
#include "contract/host/tavl.h"
#include "framework/core/arith.h"
#include "framework/core/unit.h"

namespace {

// No settings.

void Copy(TavlHand source, TavlHand destination, const Rect& from, const Rect& to) {
    tavlCopy(source, destination, &from, &to, 0);
}

// Each half of A loses at its outer edge the strip it has moved by, so source and target sizes
// match and nothing is scaled.
int32_t Render(RecordHandle record) {
    const TransitionRecord& r = **record;
    const Rect f = (*r.destination)->bounds;
    const int32_t L = f.left, T = f.top, R = f.right, Bm = f.bottom;
    const double t = ProgressD(r);
    const int32_t cxm = hold16((int64_t(L) + R) / 2), cym = hold16((int64_t(T) + Bm) / 2);
    if (r.direction & 0x01) {  // only bit 0 selects the horizontal seam
        // With T = 0, Bm = 480 and t = 0.5, dy is 120: rows 120 to 240 of A go to 0 to 120, rows
        // 240 to 360 go to 360 to 480, and B fills 120 to 360.
        const int32_t dy = hold16(hold16(int64_t(cym) - T) * t);
        Copy(r.sourceA, r.destination, {L, T + dy, R, cym}, {L, T, R, cym - dy});
        Copy(r.sourceA, r.destination, {L, cym, R, Bm - dy}, {L, cym + dy, R, Bm});
        // One rectangle serves as source and target, so B stays still while the opening grows.
        const Rect b{L, cym - dy, R, cym + dy};
        Copy(r.sourceB, r.destination, b, b);
    } else {
        const int32_t dx = hold16(hold16(int64_t(cxm) - L) * t);
        Copy(r.sourceA, r.destination, {L + dx, T, cxm, Bm}, {L, T, cxm - dx, Bm});
        Copy(r.sourceA, r.destination, {cxm, T, R - dx, Bm}, {cxm + dx, T, R, Bm});
        const Rect b{cxm - dx, T, cxm + dx, Bm};
        Copy(r.sourceB, r.destination, b, b);
    }
    return 0;
}

}  // namespace

constexpr TransitionUnit kSplitUnit{
    .descriptorId = descriptor_id::kSplit,
    .render = Render,
};
