// Center Split: the four quarters of A slide out to the corners, uncovering B.
#include "contract/host/tavl.h"
#include "contract/host/utility.h"
#include "framework/arith.h"
#include "framework/frame_extent.h"
#include "framework/unit.h"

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
    const Rect firstQuarter{L + dx, T + dy, cxm, cym};
    if (!xEmptyRect(&firstQuarter)) {
        Copy(r.sourceA, r.destination, firstQuarter, {L, T, cxm - dx, cym - dy});
        Copy(r.sourceA, r.destination, {cxm, T + dy, R - dx, cym}, {cxm + dx, T, R, cym - dy});
        Copy(r.sourceA, r.destination, {L + dx, cym, cxm, Bm - dy}, {L, cym + dy, cxm - dx, Bm});
        Copy(r.sourceA, r.destination, {cxm, cym, R - dx, Bm - dy}, {cxm + dx, cym + dy, R, Bm});
        const Rect upper{cxm - dx, T, cxm + dx, cym - dy}, lower{cxm - dx, cym + dy, cxm + dx, Bm};
        if (!xEmptyRect(&upper)) Copy(r.sourceB, r.destination, upper, upper);
        if (!xEmptyRect(&lower)) Copy(r.sourceB, r.destination, lower, lower);
    } else {
        // The quarters are gone (the end, or a frame too narrow to have them): B everywhere, so
        // no row the final band misses (the last one of an odd height) keeps stale pixels.
        tavlStraightCopy(r.sourceB, r.destination);
    }
    const Rect band{L, cym - dy, R, cym + dy};
    Copy(r.sourceB, r.destination, band, band);
    return 0;
}

}  // namespace

constexpr TransitionUnit kCenterSplitUnit{
    .descriptorId = descriptor_id::kCenterSplit,
    .render = Render,
};
