// Iris Cross: B inside a plus-shaped cross that widens from the start point; A in the corners.
#include <cstdlib>

#include "contract/host/suites.h"
#include "contract/host/tavl.h"
#include "contract/shapes/vertex_list.h"
#include "framework/core/arith.h"
#include "framework/core/frame_extent.h"
#include "framework/core/pixel_format.h"
#include "framework/core/unit.h"

namespace {

// No settings.

const TavlSuite* gTavlSuite = nullptr;

int32_t Render(RecordHandle record) {
    const TransitionRecord& r = **record;
    const Rect f = DestinationBounds(r);
    const int32_t W = HeldWidth(f);
    const int32_t H = HeldHeight(f);
    const double t = ProgressD(r);
    const int32_t dx = hold16(int64_t(r.startX) - r.centerX);
    const int32_t dy = hold16(int64_t(r.centerY) - r.startY);  // upward
    const int32_t cx = hold16(int64_t(W / 2 + dx)), cy = hold16(int64_t(H / 2 + dy));
    // Half-widths of the two bars, held in 32 bits.
    const int32_t hx = trunc32((std::abs(dx) + W / 2) * t);
    const int32_t hy = trunc32((std::abs(dy) + H / 2) * t);
    const uint32_t format = DestinationPixelFormat(r, gTavlSuite);
    tavlStraightCopy(r.sourceB, r.destination);
    // The four corners of A, each its own polygon; past the frame edges they draw nothing.
    // The bars' edges summed in 64 bits and held in 32: past the end of the transition (part
    // beyond total) a half-width reaches the 32-bit range.
    const int32_t x0 = hold32(int64_t(cx) - hx), x1 = hold32(int64_t(cx) + hx);
    const int32_t y0 = hold32(int64_t(cy) - hy), y1 = hold32(int64_t(cy) + hy);
    const int32_t corners[4][4][2] = {
        {{0, 0}, {x0, 0}, {x0, y0}, {0, y0}},
        {{x1, 0}, {W, 0}, {W, y0}, {x1, y0}},
        {{x1, y1}, {W, y1}, {W, H}, {x1, H}},
        {{0, y1}, {x0, y1}, {x0, H}, {0, H}},
    };
    VertexList corner;
    for (const auto& c : corners) {
        for (const auto& v : c) corner.Append(v[0], v[1]);
        DoRenderPolygon(r.destination, r.sourceA, corner, format);
        corner.Empty();
    }
    return 0;
}

}  // namespace

constexpr TransitionUnit kIrisCrossUnit{
    .descriptorId = descriptor_id::kIrisCross,
    .render = Render,
    .formats = &kFiveFormats,
};
