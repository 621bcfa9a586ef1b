// Center Split: the four quarters of A slide out to the corners, uncovering B.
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
    // The shifts in 64 bits and every edge held in 32: past the end of the transition (part
    // beyond total) a shift can reach the 32-bit range, and an edge beyond it.
    const int64_t dx = trunc32((int64_t(cxm) - L) * t), dy = trunc32((int64_t(cym) - T) * t);
    auto box = [](int64_t left, int64_t top, int64_t right, int64_t bottom) {
        return Rect{hold32(left), hold32(top), hold32(right), hold32(bottom)};
    };
    const Rect firstQuarter = box(L + dx, T + dy, cxm, cym);
    if (!xEmptyRect(&firstQuarter)) {
        Copy(r.sourceA, r.destination, firstQuarter, box(L, T, cxm - dx, cym - dy));
        Copy(r.sourceA, r.destination, box(cxm, T + dy, R - dx, cym),
             box(cxm + dx, T, R, cym - dy));
        Copy(r.sourceA, r.destination, box(L + dx, cym, cxm, Bm - dy),
             box(L, cym + dy, cxm - dx, Bm));
        Copy(r.sourceA, r.destination, box(cxm, cym, R - dx, Bm - dy),
             box(cxm + dx, cym + dy, R, Bm));
        const Rect upper = box(cxm - dx, T, cxm + dx, cym - dy),
                   lower = box(cxm - dx, cym + dy, cxm + dx, Bm);
        if (!xEmptyRect(&upper)) Copy(r.sourceB, r.destination, upper, upper);
        if (!xEmptyRect(&lower)) Copy(r.sourceB, r.destination, lower, lower);
    } else {
        // The quarters are gone (the end, or a frame too narrow to have them): B everywhere, so
        // no row the final band misses (the last one of an odd height) keeps stale pixels.
        tavlStraightCopy(r.sourceB, r.destination);
    }
    const Rect band = box(L, cym - dy, R, cym + dy);
    Copy(r.sourceB, r.destination, band, band);
    return 0;
}

}  // namespace

constexpr TransitionUnit kCenterSplitUnit{
    .descriptorId = descriptor_id::kCenterSplit,
    .render = Render,
};
