// Spin: image B squeezed into a band about the centre line that widens to the full frame.
#include "contract/host/tavl.h"
#include "framework/core/arith.h"
#include "framework/core/unit.h"

namespace {

int32_t Render(RecordHandle record) {
    const TransitionRecord& r = **record;
    const Rect f = (*r.destination)->bounds;
    const double p = ProgressD(r);
    const int16_t halfW = hold16((int64_t(f.right) - f.left) / 2);
    const int16_t halfH = hold16((int64_t(f.bottom) - f.top) / 2);
    // The half extents are measured from 0 and the frame's left and top taken off, as 16 bits.
    const int16_t a = hold16(double(hold16(int64_t(halfW) - f.left)) * p);
    const int16_t b = hold16(double(hold16(int64_t(halfH) - f.top)) * p);
    Rect band, first, second;
    if (r.direction & kTop) {  // vertical spin
        band = {f.left, halfH - b, f.right, halfH + b};
        first = {f.left, f.top, f.right, halfH - b};
        second = {f.left, halfH + b, f.right, f.bottom};
    } else {
        band = {halfW - a, f.top, halfW + a, f.bottom};
        first = {f.left, f.top, halfW - a, f.bottom};
        second = {halfW + a, f.top, f.right, f.bottom};
    }
    tavlCopy(r.sourceA, r.destination, &first, &first, 0);
    tavlCopy(r.sourceA, r.destination, &second, &second, 0);
    tavlCopy(r.sourceB, r.destination, &f, &band, 0);
    return 0;
}

}  // namespace

constexpr TransitionUnit kSpinUnit{
    .descriptorId = descriptor_id::kSpin,
    .render = Render,
};
