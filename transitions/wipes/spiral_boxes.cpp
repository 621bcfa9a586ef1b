// Spiral Boxes: cells switch from A to B along a clockwise spiral from the top-left corner inwards.
#include "contract/host/tavl.h"
#include "framework/block_grid.h"
#include "framework/core/arith.h"
#include "framework/core/frame_extent.h"
#include "framework/core/unit.h"
#include "framework/dialog/grid_dialog.h"
#include "framework/owners.h"
#include "framework/shapes/region_paths.h"

namespace {

constexpr GridDialogSpec kDialog = {
    .templateId = 3500,
    .defaults = {.across = 16, .down = 8},
    .low = 2,
    .high = 32,
    .fieldLength = 2,
    .titleKey = "$$$/Quillon/Transitions/SpiralBoxes/Title=Spiral Boxes Settings",
    .acrossLabelKey = "$$$/Quillon/Transitions/SpiralBoxes/HorizontalLabel=Horizontal:",
    .downLabelKey = "$$$/Quillon/Transitions/SpiralBoxes/VerticalLabel=Vertical:",
    .okKey = "$$$/Quillon/Transitions/SpiralBoxes/OK=OK",
    .cancelKey = "$$$/Quillon/Transitions/SpiralBoxes/Cancel=Cancel",
};

int32_t Render(RecordHandle record) {
    TransitionRecord& r = **record;
    const GridSettings grid = ReadGridSettings(r, kDialog.defaults);
    const int32_t columns = grid.across, rows = grid.down;
    const int32_t cells = columns * rows;
    const Rect bounds = DestinationBounds(r);
    const int16_t width = HeldWidth(bounds);
    const int16_t height = HeldHeight(bounds);

    if (columns <= 0 || rows <= 0)  // a grid without cells stays A
        return tavlStraightCopy(r.sourceA, r.destination), 0;
    // The cells visited so far are the outer rings and the part of the current ring behind the
    // walk, so the unvisited cells are the rectangle left .. right x top .. bottom less the
    // current side's cells already passed: a step is blocked exactly when it would leave that
    // rectangle, and each turn gives up the side just finished. No mark per cell is needed (a
    // stored grid may have a billion cells).
    int32_t left = 0, right = columns - 1, top = 0, bottom = rows - 1;

    const int16_t n = hold16(double(cells) * ProgressD(r));
    RevealedRects revealed(r);
    int32_t x = 0, y = 0, dx = 1, dy = 0;
    for (int32_t k = 0; k < n && k < cells; ++k) {  // a spiral covers every cell once in N steps
        if (x < 0 || x >= columns || y < 0 || y >= rows) break;
        revealed.Add(GridCell(width, height, columns, rows, x, y));
        if (dx != 0) {
            if (dx > 0 ? x + 1 > right : x - 1 < left) {
                (dx > 0 ? top : bottom) += dx;  // the row just finished
                dy = dx > 0 ? 1 : -1;           // right turns down, left turns up
                dx = 0;
            }
        } else if (dy > 0 ? y + 1 > bottom : y - 1 < top) {
            (dy > 0 ? right : left) -= dy;  // the column just finished
            dx = dy > 0 ? -1 : 1;           // down turns left, up turns right
            dy = 0;
        }
        x += dx;
        y += dy;
    }
    revealed.Compose();
    return 0;
}

}  // namespace

constexpr TransitionUnit kSpiralBoxesUnit{
    .descriptorId = descriptor_id::kSpiralBoxes,
    .render = Render,
    .setup = GridDialog<kDialog>::Setup,
    .formats = &kTwelveFormats,
};
