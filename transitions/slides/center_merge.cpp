// Center Merge: the four quarters of A slide toward the centre and vanish there, uncovering B.
#include "contract/host/tavl.h"
#include "contract/host/utility.h"
#include "framework/core/arith.h"
#include "framework/core/frame_extent.h"
#include "framework/core/unit.h"

namespace {

// No settings.

void Copy(TavlHand source, TavlHand destination, const Rect& from, const Rect& to) {
    tavlCopy(source, destination, &from, &to, 0);
}

int32_t Render(RecordHandle record) {
    const TransitionRecord& r = **record;
    const Rect f = DestinationBounds(r);
    const int32_t L = f.left, T = f.top, R = f.right, Bm = f.bottom;
    const double t = ProgressD(r);
    const int32_t cxm = int32_t((int64_t(L) + R) / 2), cym = int32_t((int64_t(T) + Bm) / 2);
    const int32_t dx = trunc32((int64_t(cxm) - L) * t), dy = trunc32((int64_t(cym) - T) * t);
    const Rect firstQuarter{L, T, cxm - dx, cym - dy};
    if (!xEmptyRect(&firstQuarter)) {
        Copy(r.sourceA, r.destination, firstQuarter, {L + dx, T + dy, cxm, cym});
        Copy(r.sourceA, r.destination, {cxm + dx, T, R, cym - dy}, {cxm, T + dy, R - dx, cym});
        Copy(r.sourceA, r.destination, {L, cym + dy, cxm - dx, Bm}, {L + dx, cym, cxm, Bm - dy});
        Copy(r.sourceA, r.destination, {cxm + dx, cym + dy, R, Bm}, {cxm, cym, R - dx, Bm - dy});
        const Rect left{L, T + dy, L + dx, Bm - dy}, right{R - dx, T + dy, R, Bm - dy};
        if (!xEmptyRect(&left)) Copy(r.sourceB, r.destination, left, left);
        if (!xEmptyRect(&right)) Copy(r.sourceB, r.destination, right, right);
    } else {
        // The quarters are gone: B everywhere, so the middle row of an odd height, which the two
        // final bands miss, keeps no stale pixels.
        tavlStraightCopy(r.sourceB, r.destination);
    }
    const Rect top{L, T, R, T + dy}, bottom{L, Bm - dy, R, Bm};
    Copy(r.sourceB, r.destination, top, top);
    Copy(r.sourceB, r.destination, bottom, bottom);
    return 0;
}

}  // namespace

constexpr TransitionUnit kCenterMergeUnit{
    .descriptorId = descriptor_id::kCenterMerge,
    .render = Render,
};
