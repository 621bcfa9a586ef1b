// Push: B enters across one edge and pushes A out across the opposite one.
#include "contract/host/tavl.h"
#include "framework/core/arith.h"
#include "framework/core/unit.h"

namespace {

// No settings.

int32_t Render(RecordHandle record) {
    const TransitionRecord& r = **record;
    const Rect f = (*r.destination)->bounds;
    const int32_t L = f.left, T = f.top, R = f.right, Bm = f.bottom;
    // Corner directions count as horizontal here, which matches the switch below, where they fall
    // to the default case.
    const bool vertical = r.direction == kTop || r.direction == kBottom;
    const int32_t extent = hold16(vertical ? int64_t(Bm) - T : int64_t(R) - L);
    const int32_t d = hold16(extent * ProgressD(r));
    Rect aFrom, aTo, bFrom, bTo;
    // The direction names the edge B enters by. Each source strip has the size of its target, and
    // the two targets meet at one line, so while d lies within the extent they cover the frame
    // without overlap. For kRight with L = 0, R = 720 and progress 0.25, d is 180: A's columns 180
    // to 720 go to 0 to 540, B's first 180 to 540 to 720.
    switch (r.direction) {
        case kTop:
            aFrom = {L, T, R, Bm - d}, aTo = {L, T + d, R, Bm};
            bFrom = {L, Bm - d, R, Bm}, bTo = {L, T, R, T + d};
            break;
        case kRight:
            aFrom = {L + d, T, R, Bm}, aTo = {L, T, R - d, Bm};
            bFrom = {L, T, L + d, Bm}, bTo = {R - d, T, R, Bm};
            break;
        case kBottom:
            aFrom = {L, T + d, R, Bm}, aTo = {L, T, R, Bm - d};
            bFrom = {L, T, R, T + d}, bTo = {L, Bm - d, R, Bm};
            break;
        default:  // from the left
            aFrom = {L, T, R - d, Bm}, aTo = {L + d, T, R, Bm};
            bFrom = {R - d, T, R, Bm}, bTo = {L, T, L + d, Bm};
            break;
    }
    tavlCopy(r.sourceA, r.destination, &aFrom, &aTo, 0);
    tavlCopy(r.sourceB, r.destination, &bFrom, &bTo, 0);
    return 0;
}

}  // namespace

constexpr TransitionUnit kPushUnit{
    .descriptorId = descriptor_id::kPush,
    .render = Render,
};
