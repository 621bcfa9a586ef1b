// Iris Round: a circle of B centred on the start point, corrected for the pixel aspect ratio,
// opens until it reaches the farthest corner.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "contract/host/suites.h"
#include "contract/host/tavl.h"
#include "contract/host/utility.h"
#include "contract/shapes/vertex_list.h"
#include "framework/core/arith.h"
#include "framework/core/frame_extent.h"
#include "framework/core/pixel_format.h"
#include "framework/core/unit.h"
#include "framework/shapes/region_paths.h"

namespace {

// No settings.

const TavlSuite* gTavlSuite = nullptr;

constexpr double kKappa = 0.5522847498;  // control distance of a quarter circle as cubics

int32_t Render(RecordHandle record) {
    const TransitionRecord& r = **record;
    if (r.part == 0) {
        tavlStraightCopy(r.sourceA, r.destination);
        return 0;
    }
    if (r.part == r.total) {
        tavlStraightCopy(r.sourceB, r.destination);
        return 0;
    }
    const Rect f = DestinationBounds(r);
    const double t = ProgressD(r);
    // Here stepA scales the horizontal extent and stepB the vertical one.
    const SizeFlagSteps steps = StepsFromSizeFlags(r.sizeFlags);
    const uint32_t par = tavlGetPixelAspectRatio(r.destination);
    // Full 32-bit offsets, taken in 64 bits so points far outside cannot overflow.
    const int64_t dx = int64_t(r.startX) - r.centerX;
    const int64_t dy = int64_t(r.centerY) - r.startY;  // upward
    const int64_t width = int64_t(f.right) - f.left, height = int64_t(f.bottom) - f.top;
    // Distances to the farthest corner, in square pixels.
    const int64_t rx =
        (int64_t(QkPixelWidthScale(par, int32_t(width / 2 + 1))) + std::llabs(dx)) * steps.stepA;
    const int64_t ry = (std::llabs(dy) + height / 2 + 1) * steps.stepB;
    const int32_t r0 = hold16(std::sqrt(double(rx) * double(rx) + double(ry) * double(ry)));
    const int32_t radius = hold16(r0 * t);
    const double rxp = QkPixelWidthUnscale(par, radius / steps.stepA);
    const double ryp = radius / steps.stepB;
    // The renderer's frame is (0, 0)-(width, height), y up, whatever the origin of the bounds.
    const double cx = double(width / 2 + dx), cy = double(height / 2 + dy);
    const double k = kKappa;
    const double path[13][2] = {
        {cx + rxp, cy}, {cx + rxp, cy - ryp * k}, {cx + rxp * k, cy - ryp},
        {cx, cy - ryp}, {cx - rxp * k, cy - ryp}, {cx - rxp, cy - ryp * k},
        {cx - rxp, cy}, {cx - rxp, cy + ryp * k}, {cx - rxp * k, cy + ryp},
        {cx, cy + ryp}, {cx + rxp * k, cy + ryp}, {cx + rxp, cy + ryp * k},
        {cx + rxp, cy},
    };
    VertexList circle;
    for (const auto& v : path) circle.Append(float(v[0]), float(v[1]));  // rounded to float
    // The path lies on or just outside the ellipse and the host draws it as straight pieces
    // within about 1/64 pixel of it: two pixels inside the ellipse are surely covered.
    const double margin = 2.0 + 1e-3 * std::max(std::fabs(rxp), std::fabs(ryp));
    CopyOutsideInterior(
        r, r.sourceA,
        EllipseInterior(cx, cy, std::fabs(rxp), std::fabs(ryp), margin, int32_t(height)));
    DoRenderPolyBezier(r.destination, r.sourceB, circle, DestinationPixelFormat(r, gTavlSuite));
    return 0;
}

}  // namespace

constexpr TransitionUnit kIrisRoundUnit{
    .descriptorId = descriptor_id::kIrisRound,
    .render = Render,
    .formats = &kFiveFormats,
};
