// Barn Doors: B opens from the centre line outwards between two doors of A.
#include <algorithm>

#include "contract/host/tavl.h"
#include "framework/core/arith.h"
#include "framework/core/frame_extent.h"
#include "framework/core/unit.h"

namespace {

// No settings.

void CopyIfNotEmpty(TavlHand source, TavlHand destination, const Rect& rc) {
    if (rc.right > rc.left && rc.bottom > rc.top)
        tavlStraightCopyRect(source, rc.left, rc.top, destination, rc.left, rc.top, rc.right,
                             rc.bottom);
}

int32_t Render(RecordHandle record) {
    const TransitionRecord& r = **record;
    const Rect f = DestinationBounds(r);
    const double p = ProgressD(r);
    // Only bit 0x01 is looked at: set, the split runs across the frame (rows); clear, columns.
    const bool rows = (r.direction & kTop) != 0;
    const int32_t lo = rows ? f.top : f.left, hi = rows ? f.bottom : f.right;
    const int32_t mid = int32_t((int64_t(lo) + hi) / 2);
    const int32_t n = trunc32(double(int64_t(mid) - lo) * p);
    const int64_t m =
        (n != 0 && mid % 2 == 0) ? int64_t(n) + 1 : n;  // the extra line when mid is even
    auto clampTo = [&](int64_t v) { return int32_t(std::clamp<int64_t>(v, lo, hi)); };
    const int32_t open0 = clampTo(int64_t(mid) - n), open1 = clampTo(int64_t(mid) + m);
    Rect first, middle, last;
    if (rows) {
        first = {f.left, f.top, f.right, open0};
        middle = {f.left, open0, f.right, open1};
        last = {f.left, open1, f.right, f.bottom};
    } else {
        first = {f.left, f.top, open0, f.bottom};
        middle = {open0, f.top, open1, f.bottom};
        last = {open1, f.top, f.right, f.bottom};
    }
    // The three rectangles tile the frame: no clearing beforehand.
    CopyIfNotEmpty(r.sourceA, r.destination, first);
    CopyIfNotEmpty(r.sourceA, r.destination, last);
    CopyIfNotEmpty(r.sourceB, r.destination, middle);
    return 0;
}

}  // namespace

constexpr TransitionUnit kBarnDoorsUnit{
    .descriptorId = descriptor_id::kBarnDoors,
    .render = Render,
    .formats = &kTwelveFormats,
};
