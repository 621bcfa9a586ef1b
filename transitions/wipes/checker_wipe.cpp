// Checker Wipe: the frame is a checkerboard of cells; B is wiped into the cells of one colour in
// the first half and into the others in the second, each cell wiped by a band or a corner triangle.
#include <algorithm>

#include "contract/host/tavl.h"
#include "framework/block_grid.h"
#include "framework/core/arith.h"
#include "framework/core/frame_extent.h"
#include "framework/core/unit.h"
#include "framework/dialog/grid_dialog.h"
#include "framework/shapes/mask_composite.h"
#include "framework/shapes/mask_raster.h"

namespace {

constexpr GridDialogSpec kDialog = {
    .templateId = 2300,
    .defaults = {.across = 4, .down = 3},
    .low = 2,
    .high = 32,
    .fieldLength = 2,
    .titleKey = "$$$/Quillon/Transitions/CheckerWipe/Title=Checker Wipe Settings",
    .acrossLabelKey =
        "$$$/Quillon/Transitions/CheckerWipe/HorizontalSlicesLabel=Horizontal slices:",
    .downLabelKey = "$$$/Quillon/Transitions/CheckerWipe/VerticalSlicesLabel=Vertical slices:",
    .okKey = "$$$/Quillon/Transitions/CheckerWipe/OK=OK",
    .cancelKey = "$$$/Quillon/Transitions/CheckerWipe/Cancel=Cancel",
};

// Draws a triangle with its outline into the mask, keeping only the pixels of the cell.
void FillTriangleInCell(MaskRaster& mask, const Rect& cell, IntPoint a, IntPoint b, IntPoint c) {
    const int32_t w = cell.right - cell.left, h = cell.bottom - cell.top;
    if (w <= 0 || h <= 0) return;
    MaskRaster local = MakeMaskRaster(Rect{0, 0, w, h});
    const IntPoint corners[3] = {{a.x - cell.left, a.y - cell.top},
                                 {b.x - cell.left, b.y - cell.top},
                                 {c.x - cell.left, c.y - cell.top}};
    MaskFillPolygon(local, corners, 3);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            if (local.Bit(x, y))
                MaskFillRect(mask, Rect{cell.left + x, cell.top + y, cell.left + x + 1,
                                        cell.top + y + 1});
        }
    }
}

// The growing shape of one cell for the direction, at q of its wipe.
void DrawGrowingShape(MaskRaster& mask, const Rect& cell, uint8_t direction, double q) {
    const int32_t L = cell.left, T = cell.top, Rt = cell.right, Bt = cell.bottom;
    const int16_t d = hold16(double((Rt - L) + (Bt - T)) * q);
    // In 64 bits: past the end of the transition (q beyond 1) the growth reaches the 32-bit range.
    const int64_t gx = trunc32(double(Rt - L) * q), gy = trunc32(double(Bt - T) * q);
    auto band = [&](int64_t l, int64_t t, int64_t r, int64_t b) {
        auto x = [&](int64_t v) { return int32_t(std::max<int64_t>(L, std::min<int64_t>(v, Rt))); };
        auto y = [&](int64_t v) { return int32_t(std::max<int64_t>(T, std::min<int64_t>(v, Bt))); };
        MaskFillRect(mask, Rect{x(l), y(t), x(r), y(b)});  // clipped to the cell
    };
    switch (direction) {
        case kTop: band(L, T, Rt, T + gy); break;
        case kRight: band(Rt - gx, T, Rt, Bt); break;
        case kBottom: band(L, Bt - gy, Rt, Bt); break;
        case kTopRight: FillTriangleInCell(mask, cell, {Rt, T}, {Rt - d, T}, {Rt, T + d}); break;
        case kBottomRight: FillTriangleInCell(mask, cell, {Rt, Bt}, {Rt - d, Bt}, {Rt, Bt - d}); break;
        case kBottomLeft: FillTriangleInCell(mask, cell, {L, Bt}, {L + d, Bt}, {L, Bt - d}); break;
        case kTopLeft: FillTriangleInCell(mask, cell, {L, T}, {L + d, T}, {L, T + d}); break;
        default: band(L, T, L + gx, Bt); break;  // left, and every other value
    }
}

int32_t Render(RecordHandle record) {
    TransitionRecord& r = **record;
    if (int64_t(r.part) == int64_t(r.total)) return tavlStraightCopy(r.sourceB, r.destination), 0;
    if (r.part == 0) return tavlStraightCopy(r.sourceA, r.destination), 0;

    const GridSettings grid = ReadGridSettings(r, kDialog.defaults);
    const int32_t columns = grid.across, rows = grid.down;
    const int32_t half = r.total / 2;
    const int32_t phase = r.part < half ? 0 : 1;
    const double q = phase == 0 ? double(r.part) / half : double(r.part - half) / half;

    const Rect bounds = DestinationBounds(r);
    const int32_t W = bounds.right - bounds.left, H = bounds.bottom - bounds.top;
    MaskRaster mask = MakeMaskRaster(bounds);
    // A cell with no pixels draws nothing, so only the rows and columns that hold pixels are
    // visited: a stored grid of a billion cells costs no more than the frame.
    ForEachNonEmptySpan(rows, H + 1, [&](int32_t j) {
        ForEachNonEmptySpan(columns, W + 1, [&](int32_t i) {
            // Cells span W + 1 and H + 1, so the last one reaches one past the frame.
            const Rect cell = {hold16(int64_t(i) * (W + 1) / columns),
                               hold16(int64_t(j) * (H + 1) / rows),
                               hold16(int64_t(i + 1) * (W + 1) / columns),
                               hold16(int64_t(j + 1) * (H + 1) / rows)};
            const int32_t parity = (j % 2) + phase + i;
            if (parity % 2 != 0) {
                if (phase == 1) MaskFillRect(mask, cell);
            } else {
                DrawGrowingShape(mask, cell, r.direction, q);
            }
        });
    });
    ComposeBInsideMask(r, mask);
    return 0;
}

}  // namespace

constexpr TransitionUnit kCheckerWipeUnit{
    .descriptorId = descriptor_id::kCheckerWipe,
    .render = Render,
    .setup = GridDialog<kDialog>::Setup,
    .formats = &kTwelveFormats,
};
