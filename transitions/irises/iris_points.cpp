// Iris Points: four triangles of B close in from the four frame edges toward the start point.
#include <cstdlib>

#include "contract/host/tavl.h"
#include "framework/core/arith.h"
#include "framework/core/frame_extent.h"
#include "framework/core/unit.h"
#include "framework/owners.h"
#include "framework/shapes/mask_composite.h"
#include "framework/shapes/mask_raster.h"

namespace {

int32_t Render(RecordHandle record) {
    TransitionRecord& r = **record;
    // There is no shortcut at part 0: the degenerate triangles still mark the frame's edge lines.
    if (r.part == r.total) return tavlStraightCopy(r.sourceB, r.destination), 0;
    HostBlock buffer = AllocateHostBlock(r, kVertexScratchBytes);
    if (buffer.IsNull()) return tavlStraightCopy(r.sourceA, r.destination), 0;

    const Rect f = DestinationBounds(r);
    const SizeFlagSteps st = StepsFromSizeFlags(r.sizeFlags);
    const double t = ProgressD(r);
    const int16_t W = HeldWidth(f), H = HeldHeight(f);
    const int16_t dx = hold16(int64_t(r.startX) - r.centerX);
    const int16_t dy = hold16(int64_t(r.startY) - r.centerY);
    const int16_t cx = hold16(int64_t(W / 2) + dx);  // measured from 0, not from the frame's corner
    const int16_t cy = hold16(int64_t(H / 2) + dy);
    // In 64 bits: past the end of the transition (part beyond total) the reach fills 32 bits.
    const int64_t xr =
        int64_t(trunc32((std::abs(dx / st.stepB) + (W / st.stepB) / 2) * t)) * st.stepB;
    const int64_t yr =
        int64_t(trunc32((std::abs(dy / st.stepA) + (H / st.stepA) / 2) * t)) * st.stepA;

    IntPoint* v = buffer.As<IntPoint>();
    auto point = [](int64_t x, int64_t y) { return IntPoint{hold16(x), hold16(y)}; };
    MaskRaster mask = MakeMaskRaster(f);
    const IntPoint triangles[4][4] = {
        {point(0, cy - yr), point(xr, cy), point(0, cy + yr), point(0, cy - yr)},          // left
        {point(cx - xr, 0), point(cx, yr), point(cx + xr, 0), point(cx - xr, 0)},          // top
        {point(W, cy - yr), point(W - xr, cy), point(W, cy + yr), point(W, cy - yr)},      // right
        {point(cx - xr, H), point(cx, H - yr), point(cx + xr, H), point(cx - xr, H)}};     // bottom
    for (const auto& triangle : triangles) {
        for (int32_t k = 0; k < 4; ++k) v[k] = triangle[k];
        MaskFillPolygon(mask, v, 4);
    }
    ComposeBInsideMask(r, mask);
    return 0;
}

}  // namespace

constexpr TransitionUnit kIrisPointsUnit{
    .descriptorId = descriptor_id::kIrisPoints,
    .render = Render,
    .formats = &kTwelveFormats,
};
