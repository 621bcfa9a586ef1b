// Iris Box: a rectangle of B grows from the start point to the whole frame, shifted at the end
// by the end point's offset from the centre.
#include "contract/host/suites.h"
#include "contract/host/tavl.h"
#include "contract/shapes/vertex_list.h"
#include "framework/core/arith.h"
#include "framework/core/frame_extent.h"
#include "framework/core/pixel_format.h"
#include "framework/core/unit.h"
#include "framework/shapes/region_paths.h"

namespace {

// No settings.

const TavlSuite* gTavlSuite = nullptr;

// start + (target - start) * t, the difference taken in 64 bits, truncated, held in 16 bits.
int32_t Toward(int64_t start, int64_t target, double t) {
    return hold16(double(start) + double(target - start) * t);
}

int32_t Render(RecordHandle record) {
    const TransitionRecord& r = **record;
    const Rect f = DestinationBounds(r);
    const int32_t W = HeldWidth(f);
    const int32_t H = HeldHeight(f);
    const double t = ProgressD(r);
    // Record points are taken relative to the frame's top-left corner, so the renderer's frame is
    // (0, 0)-(W, H) whatever the origin of the bounds; a record y value v becomes H - v.
    const int64_t startX = int64_t(r.startX) - f.left, startY = int64_t(r.startY) - f.top;
    const int64_t sy = H - startY;
    const int64_t ox = int64_t(r.endX) - r.centerX;
    const int64_t oy = int64_t(r.centerY) - r.endY;
    const int32_t x0 = Toward(startX, 0 + ox, t);
    const int32_t x1 = Toward(startX, W + ox, t);
    const int32_t y0 = Toward(sy, 0 + oy, t);
    const int32_t y1 = Toward(sy, H + oy, t);
    if (x0 == x1) return tavlStraightCopy(r.sourceA, r.destination), 0;
    VertexList box;
    box.Append(x0, y1), box.Append(x1, y1), box.Append(x1, y0), box.Append(x0, y0);
    CopyOutsideInterior(r, r.sourceA, ConvexInterior(box.Data(), box.Size(), f.bottom - f.top));
    DoRenderPolygon(r.destination, r.sourceB, box, DestinationPixelFormat(r, gTavlSuite));
    return 0;
}

}  // namespace

constexpr TransitionUnit kIrisSquareUnit{
    .descriptorId = descriptor_id::kIrisSquare,
    .render = Render,
    .formats = &kFiveFormats,
};
