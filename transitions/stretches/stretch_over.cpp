// Stretch Over: image B opens out of a line through the middle of the frame, over A.
#include "contract/host/tavl.h"
#include "contract/host/utility.h"
#include "framework/core/arith.h"
#include "framework/core/unit.h"

namespace {

constexpr int32_t kFixedTwo = 0x20000;

// The quad B is drawn onto, in 16.16: a line through the middle at part 0, the frame at the end.
FixedQuad StretchOverQuad(const Rect& f, uint8_t direction, int32_t part, int32_t total) {
    int32_t p = part, n = total;
    while (n > 16000) {  // keeps n * 65536 within 32 bits
        p /= 2;
        n /= 2;
    }
    const int32_t W = ToFixed(f.right - f.left), H = ToFixed(f.bottom - f.top);
    const int32_t L = ToFixed(f.left), R = ToFixed(f.right);
    const int32_t T = ToFixed(f.top), Bm = ToFixed(f.bottom);
    const int64_t nF = int64_t(n) * 65536;
    int32_t xw = 0, yh = 0;
    if (nF != 0) {
        // W * (p * 65536) / (n * 65536) is W * p / n, whose product fits 64 bits for every part.
        xw = hold32(int64_t(W) * p / n);
        yh = hold32(int64_t(H) * p / n);
    }
    const auto twice = [](int32_t v) { return FixedMul(v, kFixedTwo); };
    const auto half = [](int32_t v) { return FixedDiv(v, kFixedTwo); };
    int32_t x0, x1, y0, y1;
    if ((direction & 1) == 0) {  // a horizontal line widening downward and upward
        x0 = hold32(int64_t(L) - twice(W) + twice(xw));
        x1 = hold32(int64_t(R) - twice(xw) + twice(W));
        y0 = hold32(int64_t(half(H)) - half(yh));  // the middle measured from 0, not from T
        y1 = hold32(int64_t(half(H)) + half(yh));
    } else {  // a vertical line widening sideways
        x0 = hold32(int64_t(half(W)) - half(xw));
        x1 = hold32(int64_t(half(W)) + half(xw));
        y0 = hold32(int64_t(T) - twice(H) + twice(yh));
        y1 = hold32(int64_t(Bm) - twice(yh) + twice(H));
    }
    return FixedQuad{{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}};
}

int32_t Render(RecordHandle record) {
    const TransitionRecord& r = **record;
    const Rect frame = (*r.destination)->bounds;
    const FixedQuad quad = StretchOverQuad(frame, r.direction, r.part, r.total);
    tavlCopy(r.sourceA, r.destination, &frame, &frame, 0);
    r.drawProcs->stretchRectToFixedQuad(r.sourceB, r.destination, &frame, &quad);
    return 0;
}

}  // namespace

constexpr TransitionUnit kStretchOverUnit{
    .descriptorId = descriptor_id::kStretchOver,
    .render = Render,
};
