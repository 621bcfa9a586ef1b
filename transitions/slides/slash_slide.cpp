// Slash Slide: B is cut into straight or diagonal slices that slide in on their own schedules,
// each delayed by a value from a fixed table, so they arrive one after another.
#include <algorithm>

#include "contract/host/tavl.h"
#include "contract/host/utility.h"
#include "framework/core/arith.h"
#include "framework/core/frame_extent.h"
#include "framework/core/settings.h"
#include "framework/core/unit.h"
#include "framework/dialog/number_dialog.h"
#include "framework/owners.h"
#include "framework/shapes/mask_raster.h"
#include "framework/shapes/shape_region.h"
#include "transitions/slides/masked_shift_copy.h"

namespace {

constexpr NumberDialogSpec kDialog = {
    .templateId = 3300,
    .defaultValue = 32,
    .low = 2,
    .high = 50,
    .fieldLength = 2,
    .refusal = RefusalFocus::kField,
    .titleKey = "$$$/Quillon/Transitions/SlashSlide/Title=Slash Slide Settings",
    .labelKey = "$$$/Quillon/Transitions/SlashSlide/NumberOfSlices=Number of slices:",
    .okKey = "$$$/Quillon/Transitions/SlashSlide/OK=OK",
    .cancelKey = "$$$/Quillon/Transitions/SlashSlide/Cancel=Cancel",
};

int16_t NumberOfSlices(const TransitionRecord& r) {
    const uint8_t* bytes = SettingsBytes(r);
    return bytes ? SettingsI16(bytes, 0) : kDialog.defaultValue;
}

// A slice with delay d arrives at t = (d + 5) / 15.
constexpr int16_t kDelays[32] = {6, 8, 0, 2, 5, 9, 1, 6, 3, 10, 1, 5, 2, 9, 7, 3,
                                 5, 8, 0, 7, 4, 9, 1, 5, 8, 2, 9, 3, 5, 6, 9, 2};

}  // namespace

// Slice k's delay: up to 32 slices use a window centred on the middle of the table, more wrap.
int16_t SlashSliceDelay(int32_t slices, int32_t k) {
    return slices <= 32 ? kDelays[16 - slices / 2 + k] : kDelays[k % 32];
}

namespace {

struct Geometry {
    Rect f;
    int32_t W, H, D;
    SizeFlagSteps st;
    double t;
};

// How far slice k still is from its place along an extent E. Never more than the 3 E of the
// longest delay at the start: a slice moved E or more lies wholly outside the frame, so a progress
// before the start shows the same, and the slice geometry stays far from 32-bit overflow.
int32_t SliceOffset(int32_t slices, int32_t k, int32_t E, double t) {
    const int32_t reach = (SlashSliceDelay(slices, k) + 5) * E / 5;
    return std::max(std::min<int32_t>(trunc32(reach - 3.0 * E * t), 3 * E), 0);
}

Rect Moved(Rect r, int32_t dx, int32_t dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// Columns (directions 1 and 4) or rows (2 and 8) through regions.
void RenderEdgeSlices(TransitionRecord& r, const Geometry& g, int32_t N, const ShapeRegion& frame) {
    const bool columns = r.direction == kTop || r.direction == kBottom;
    const int32_t E = columns ? g.H : g.W;
    for (int32_t k = 0; k < N; ++k) {
        const int32_t off = SliceOffset(N, k, E, g.t);
        Rect slice;
        int32_t dx = 0, dy = 0;
        if (columns) {
            slice = {g.f.left + hold16(int64_t(k) * g.W / N), g.f.top,
                     g.f.left + hold16(int64_t(k + 1) * g.W / N), g.f.bottom};
            dy = r.direction == kTop ? -off : off;
        } else {
            slice = {g.f.left, g.f.top + hold16(int64_t(k) * g.H / N), g.f.right,
                     g.f.top + hold16(int64_t(k + 1) * g.H / N)};
            dx = r.direction == kRight ? off : -off;
        }
        const IntPoint outline[5] = {{slice.left, slice.top}, {slice.right, slice.top},
                                     {slice.right, slice.bottom}, {slice.left, slice.bottom},
                                     {slice.left, slice.top}};
        RegionPtr region = NewPolygonRegion(outline, 5, kAlternate);
        if (!region) continue;
        CombineRegion(region.get(), region.get(), &frame, kRegionIntersect);
        OffsetRegion(region.get(), dx, dy);
        CombineRegion(region.get(), region.get(), &frame, kRegionIntersect);
        if (EmptyRgn(region.get())) continue;
        const Rect moved = Moved(g.f, dx, dy);
        tavlCopyRgn(r.sourceB, r.destination, &g.f, &moved, 0, region.get());
    }
}

// Diagonal slices (corner directions) through a mask and a shifted copy.
void RenderCornerSlices(TransitionRecord& r, const Geometry& g, int32_t N) {
    HostBlock vertices = AllocateHostBlock(r, 5 * int32_t(sizeof(IntPoint)));
    if (vertices.IsNull()) return;
    IntPoint* v = vertices.As<IntPoint>();
    const int32_t sa = g.st.stepA, sb = g.st.stepB;
    const int32_t cx = g.f.left + g.W / 2, cy = g.f.top + g.H / 2;
    const int32_t Lx = g.f.left - (g.H * sb / sa) / 2;
    const int32_t Ty = g.f.top - (g.W * sa / sb) / 2;
    const int32_t Rx = g.f.right + (g.H * sb / sa) / 2;
    const bool rising = r.direction == kTopRight || r.direction == kBottomLeft;
    MaskRaster mask = MakeMaskRaster(g.f);
    for (int32_t k = 0; k < N; ++k) {
        const int32_t off = SliceOffset(N, k, g.D, g.t);
        const int32_t sigma = (r.direction == kTopRight || r.direction == kBottomRight) ? off : -off;
        const int32_t s0 = hold16(int64_t(k) * g.D / N), s1 = hold16(int64_t(k + 1) * g.D / N);
        int32_t dx, dy;
        if (rising) {
            dx = sigma * sb, dy = -sigma * sa;
            v[0] = {Lx + (s0 + sigma) * sb, cy + (s0 - sigma) * sa};
            v[1] = {Lx + (s1 + sigma) * sb, cy + (s1 - sigma) * sa};
            v[2] = {cx + (s1 + sigma) * sb, Ty + (s1 - sigma) * sa};
            v[3] = {cx + (s0 + sigma) * sb, Ty + (s0 - sigma) * sa};
        } else {
            dx = sigma * sb, dy = sigma * sa;
            v[0] = {cx + (sigma - s0) * sb, Ty + (sigma + s0) * sa};
            v[1] = {cx + (sigma - s1) * sb, Ty + (sigma + s1) * sa};
            v[2] = {Rx + (sigma - s1) * sb, cy + (sigma + s1) * sa};
            v[3] = {Rx + (sigma - s0) * sb, cy + (sigma + s0) * sa};
        }
        v[4] = v[0];
        // The mask covers the frame from its top-left corner.
        for (int i = 0; i < 5; ++i) v[i] = {v[i].x - g.f.left, v[i].y - g.f.top};
        MaskClearRect(mask, Rect{0, 0, mask.width, mask.height});
        MaskFillPolygon(mask, v, 5);
        HostBlock bits = HandOutMaskBits(mask, r);
        if (!bits.IsNull())
            MaskedShiftCopy(r.sourceB, r.destination, g.f, Moved(g.f, dx, dy), bits.As<uint8_t>());
    }
}

int32_t Render(RecordHandle record) {
    TransitionRecord& r = **record;
    const int32_t N = NumberOfSlices(r);
    Geometry g;
    g.f = DestinationBounds(r);
    g.W = g.f.right - g.f.left;
    g.H = g.f.bottom - g.f.top;
    g.st = StepsFromSizeFlags(r.sizeFlags);
    g.D = (g.H / g.st.stepA) / 2 + (g.W / g.st.stepB) / 2;
    g.t = ProgressD(r);

    tavlCopy(r.sourceA, r.destination, &g.f, &g.f, 0);
    if (N <= 0) return 0;
    // A stored count beyond one slice per pixel along the slicing extent (the dialog offers 2 to
    // 50) is drawn at that many slices: each slice is a pass over the whole frame, so a damaged
    // block could otherwise ask for tens of thousands of them.
    const bool corner = r.direction == kTopRight || r.direction == kBottomRight ||
                        r.direction == kBottomLeft || r.direction == kTopLeft;
    const int32_t extent = corner                                            ? g.D
                           : (r.direction == kTop || r.direction == kBottom) ? g.W
                                                                             : g.H;
    const int32_t slices = std::min(N, std::max<int32_t>(kDialog.high, extent));
    switch (r.direction) {
        case kTop: case kBottom: case kRight: case kLeft: {
            RegionPtr frame = NewRectRegion(g.f.left, g.f.top, g.f.right, g.f.bottom);
            if (frame) RenderEdgeSlices(r, g, slices, *frame);
            break;
        }
        case kTopRight: case kBottomRight: case kBottomLeft: case kTopLeft:
            RenderCornerSlices(r, g, slices);
            break;
        default:
            break;  // any other direction leaves the frame as A
    }
    return 0;
}

}  // namespace

constexpr TransitionUnit kSlashSlideUnit{
    .descriptorId = descriptor_id::kSlashSlide,
    .render = Render,
    .setup = NumberDialog<kDialog>::Setup,
};
