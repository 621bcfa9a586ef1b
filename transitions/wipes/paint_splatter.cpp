// Paint Splatter: one of nine splatter images, chosen by the progress and scaled to the frame,
// shows B where it is dark and A where it is light.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "contract/host/tavl.h"
#include "framework/core/arith.h"
#include "framework/core/frame_extent.h"
#include "framework/core/resources.h"
#include "framework/core/unit.h"

namespace {

// No settings.

constexpr uint16_t kFirstSplatter = 2980;  // 2980 ... 2988, growing black share
constexpr int32_t kScaledCopy = 0x4000;

// Sums of the three colour bytes below this take B (dark paint), the others A.
constexpr uint32_t kPaintThreshold = 385;

uint32_t LowBytesSum(uint32_t v) {
    return (v & 0xff) + (v >> 8 & 0xff) + (v >> 16 & 0xff);
}

// One row: every splatter pixel of d replaced by a's or b's pixel, chosen without a branch so
// that the compiler vectorises the loop.
void PaintRow(uint8_t* __restrict d, const uint8_t* __restrict a, const uint8_t* __restrict b,
              int32_t w) {
    for (int32_t x = 0; x < w; ++x) {
        uint32_t v, va, vb;
        std::memcpy(&v, d + 4 * x, 4);
        std::memcpy(&va, a + 4 * x, 4);
        std::memcpy(&vb, b + 4 * x, 4);
        const uint32_t takeB = -uint32_t(LowBytesSum(v) < kPaintThreshold);
        v = (vb & takeB) | (va & ~takeB);
        std::memcpy(d + 4 * x, &v, 4);
    }
}

int32_t Render(RecordHandle record) {
    const TransitionRecord& r = **record;
    const Rect f = DestinationBounds(r);
    const int32_t W = HeldWidth(f);
    const int32_t H = HeldHeight(f);
    if (r.part == 0) return tavlCopy(r.sourceA, r.destination, &f, &f, 0), 0;
    if (r.part == r.total) return tavlCopy(r.sourceB, r.destination, &f, &f, 0), 0;

    // trunc(p * -9) rounds toward zero, so this is 2980 + floor(9 p).
    const int16_t id = hold16(int64_t(kFirstSplatter) - hold16(ProgressD(r) * -9.0));
    TavlHand image = Bmp2Tavl(uint16_t(id), ModuleInstance());
    if (!image) return 0;
    Rect imageBounds;
    tavlGetBounds(image, &imageBounds);
    tavlCopy(image, r.destination, &imageBounds, &f, kScaledCopy);
    tavlDispose(image);

    // Each frame is stepped by its own row bytes (rounded down to whole pixels) over the area
    // all three share: the same stride for all three would run past a smaller A or B. The full
    // row bytes: held in 16 bits they would wrap from 32768 on.
    auto pixels = [&](TavlHand frame, int32_t* stride, int32_t* width, int32_t* height) {
        Rect b;
        tavlGetBounds(frame, &b);
        *stride = tavlGetRowbytes(frame) / 4 * 4;
        *width = b.right - b.left, *height = b.bottom - b.top;
        return static_cast<uint8_t*>(tavlGetPixels(frame));
    };
    int32_t sd, sa, sb, wa, ha, wb, hb, wd, hd;
    uint8_t* d = pixels(r.destination, &sd, &wd, &hd);
    const uint8_t* a = pixels(r.sourceA, &sa, &wa, &ha);
    const uint8_t* b = pixels(r.sourceB, &sb, &wb, &hb);
    if (!d || !a || !b) return 0;
    // Never more 4-byte pixels than a row holds (frames of 2-byte packed pixels).
    const int32_t w =
        std::min({W, wa, wb, wd, std::abs(sd) / 4, std::abs(sa) / 4, std::abs(sb) / 4});
    const int32_t h = std::min({H, ha, hb, hd});
    // Rows are walked from the first row in memory, the bottom picture row of every frame.
    for (int32_t y = 0; y < h; ++y, d += sd, a += sa, b += sb) {
        PaintRow(d, a, b, w);
    }
    return 0;
}

// Paint Splatter answers 0 to every selector and takes no part in format negotiation.
}  // namespace

constexpr TransitionUnit kPaintSplatterUnit{
    .descriptorId = descriptor_id::kPaintSplatter,
    .render = Render,
};
