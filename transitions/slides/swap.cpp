// Swap: A and B move apart, then back together with B in front.
#include <algorithm>

#include "contract/host/tavl.h"
#include "framework/core/arith.h"
#include "framework/core/unit.h"

namespace {

// No settings.

bool NotInverted(const Rect& rc) {
    return rc.right >= rc.left && rc.bottom >= rc.top;
}

int32_t Render(RecordHandle record) {
    const TransitionRecord& r = **record;
    const Rect f = (*r.destination)->bounds;
    const int32_t L = f.left, T = f.top, R = f.right, Bm = f.bottom;
    // The first and last frames are the images themselves. (With total = 1 the rule below would
    // put part 0 in the second half and copy nothing over the whole frame.)
    if (r.part == 0 || r.part == r.total) {
        tavlStraightCopy(r.part == 0 ? r.sourceA : r.sourceB, r.destination);
        return 0;
    }
    const double t = ProgressD(r);
    const int32_t W = hold16(int64_t(R) - L), H = hold16(int64_t(Bm) - T);
    const int32_t w = hold16(W * t), h = hold16(H * t);
    const bool second = r.part >= r.total / 2;
    // The offset grows to about half the frame at the midpoint and shrinks back to 0. With an
    // odd total the second half starts before t = 0.5, where W - w passes W / 2 and A's strip
    // would be taken from beyond its frame, leaving pixels unwritten: it is held to W / 2.
    const int32_t ex = hold16(int64_t(second ? std::min(W - w, W / 2) : w));
    const int32_t ey = hold16(int64_t(second ? std::min(H - h, H / 2) : h));
    Rect aFrom, aTo, bFrom, bTo;
    switch (r.direction) {
        case kTop:
            if (!second) {
                aFrom = {L, T, R, Bm - ey}, aTo = {L, T + ey, R, Bm};
                bFrom = {L, T + ey, R, T + 2 * ey}, bTo = {L, T, R, T + ey};
            } else {
                aFrom = {L, Bm - 2 * ey, R, Bm - ey}, aTo = {L, Bm - ey, R, Bm};
                bFrom = {L, T + ey, R, Bm}, bTo = {L, T, R, Bm - ey};
            }
            break;
        case kRight:
            if (!second) {
                aFrom = {L, T, R - ex, Bm}, aTo = {L + ex, T, R, Bm};
                bFrom = {L + ex, T, L + 2 * ex, Bm}, bTo = {L, T, L + ex, Bm};
            } else {
                aFrom = {R - 2 * ex, T, R - ex, Bm}, aTo = {R - ex, T, R, Bm};
                bFrom = {L + ex, T, R, Bm}, bTo = {L, T, R - ex, Bm};
            }
            break;
        case kBottom:
            if (!second) {
                aFrom = {L, T + ey, R, Bm}, aTo = {L, T, R, Bm - ey};
                bFrom = {L, Bm - 2 * ey, R, Bm - ey}, bTo = {L, Bm - ey, R, Bm};
            } else {
                aFrom = {L, T + ey, R, T + 2 * ey}, aTo = {L, T, R, T + ey};
                bFrom = {L, T, R, Bm - ey}, bTo = {L, T + ey, R, Bm};
            }
            break;
        default:
            if (!second) {
                aFrom = {L + ex, T, R, Bm}, aTo = {L, T, R - ex, Bm};
                bFrom = {R - 2 * ex, T, R - ex, Bm}, bTo = {R - ex, T, R, Bm};
            } else {
                aFrom = {L + ex, T, L + 2 * ex, Bm}, aTo = {L, T, L + ex, Bm};
                bFrom = {L, T, R - ex, Bm}, bTo = {L + ex, T, R, Bm};
            }
            break;
    }
    if (NotInverted(aFrom)) tavlCopy(r.sourceA, r.destination, &aFrom, &aTo, 0);
    if (NotInverted(bFrom)) tavlCopy(r.sourceB, r.destination, &bFrom, &bTo, 0);
    return 0;
}

}  // namespace

constexpr TransitionUnit kSwapUnit{
    .descriptorId = descriptor_id::kSwap,
    .render = Render,
};
