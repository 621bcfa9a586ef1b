// Iris Star: a five-pointed star of B opens about the start point, through a mask.
#include <algorithm>
#include <cstdlib>

#include "contract/host/tavl.h"
#include "contract/host/utility.h"
#include "framework/angle_arc.h"
#include "framework/core/frame_extent.h"
#include "framework/core/unit.h"
#include "framework/owners.h"
#include "framework/shapes/mask_composite.h"
#include "framework/shapes/mask_raster.h"

namespace {

// Ten points of 36 degrees: sine and cosine scaled by 32000.
constexpr uint16_t kSineTable = 2850, kCosineTable = 2851;
LookupTableSlot g_tables(kSineTable, kCosineTable);

int32_t Render(RecordHandle record) {
    TransitionRecord& r = **record;
    if (r.part == 0) return tavlStraightCopy(r.sourceA, r.destination), 0;
    if (r.part == r.total) return tavlStraightCopy(r.sourceB, r.destination), 0;
    const auto* sine = static_cast<const uint8_t*>(LoadLookupTable(g_tables, kSineTable));
    const auto* cosine = static_cast<const uint8_t*>(LoadLookupTable(g_tables, kCosineTable));
    HostBlock buffer = AllocateHostBlock(r, kVertexScratchBytes);
    if (!sine || !cosine || buffer.IsNull()) return tavlStraightCopy(r.sourceA, r.destination), 0;

    const Rect f = DestinationBounds(r);
    const SizeFlagSteps st = StepsFromSizeFlags(r.sizeFlags);
    const double t = ProgressD(r);
    const uint32_t par = tavlGetPixelAspectRatio(r.destination);
    const int32_t sw = uint16_t(QkPixelWidthScale(par, HeldWidth(f)));
    const int32_t h = HeldHeight(f);
    const int16_t dx = hold16(int64_t(int16_t(r.startX)) - int16_t(r.centerX));
    const int16_t dy = hold16(int64_t(int16_t(r.startY)) - int16_t(r.centerY));
    const int16_t cx = hold16((int64_t(f.left) + f.right) / 2 + dx);
    const int16_t cy = hold16((int64_t(f.top) + f.bottom) / 2 + dy);
    const int32_t radius = trunc32(
        (std::max(std::abs(dx) / st.stepB, std::abs(dy) / st.stepA) +
         std::max(sw / st.stepB, h / st.stepA) / 2) * t);
    const int32_t ru = QkPixelWidthUnscale(par, radius);  // horizontal radius in frame pixels

    // Outer points at three times the inner radius, the first straight up; clockwise.
    IntPoint* v = buffer.As<IntPoint>();
    // Products in 64 bits: the same values as 32-bit ones for every star a frame can show, and no
    // overflow for a start point far outside the frame.
    v[0] = {cx, hold16(int64_t(cy) - 3 * int64_t(radius) * st.stepA)};
    for (int32_t k = 1; k <= 9; ++k) {
        const int32_t s = AngleTableValue(sine, k), c = AngleTableValue(cosine, k);
        const int32_t m = k % 2 == 1 ? 1 : 3;
        v[k] = {hold16(int64_t(cx) + (int64_t(m) * s * ru / 32000) * st.stepB),
                hold16(int64_t(cy) - (int64_t(m) * c * radius / 32000) * st.stepA)};
    }
    v[10] = v[0];
    // Mask coordinates count from the frame's top-left corner.
    for (int32_t k = 0; k < 11; ++k) v[k] = {v[k].x - f.left, v[k].y - f.top};

    MaskRaster mask = MakeMaskRaster(f);
    MaskFillPolygon(mask, v, 11);
    ComposeBInsideMask(r, mask);
    return 0;
}

}  // namespace

constexpr TransitionUnit kIrisStarUnit{
    .descriptorId = descriptor_id::kIrisStar,
    .render = Render,
    .formats = &kTwelveFormats,
};
