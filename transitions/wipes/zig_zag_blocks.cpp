// Zig-Zag Blocks: cells switch from A to B row by row, alternating direction.
#include "contract/host/tavl.h"
#include "framework/arith.h"
#include "framework/block_grid.h"
#include "framework/frame_extent.h"
#include "framework/grid_dialog.h"
#include "framework/unit.h"

namespace {

constexpr GridDialogSpec kDialog = {
    .templateId = 3900,
    .defaults = {.across = 16, .down = 8},
    .low = 2,
    .high = 32,
    .fieldLength = 2,
    .titleKey = "$$$/Quillon/Transitions/ZigZagBlocks/Title=Zag-Zag Blocks Settings",
    .acrossLabelKey = "$$$/Quillon/Transitions/ZigZagBlocks/HorizontalLabel=Horizontal:",
    .downLabelKey = "$$$/Quillon/Transitions/ZigZagBlocks/VerticalLabel=Vertical:",
    .okKey = "$$$/Quillon/Transitions/ZigZagBlocks/OK=OK",
    .cancelKey = "$$$/Quillon/Transitions/ZigZagBlocks/Cancel=Cancel",
};

int32_t Render(RecordHandle record) {
    TransitionRecord& r = **record;
    const GridSettings grid = ReadGridSettings(r, kDialog.defaults);
    const int32_t columns = grid.across, rows = grid.down;
    const Rect bounds = DestinationBounds(r);
    const int16_t width = HeldWidth(bounds);
    const int16_t height = HeldHeight(bounds);

    tavlStraightCopy(r.sourceA, r.destination);
    if (columns <= 0 || rows <= 0) return 0;  // a grid without cells stays A
    const int32_t n = trunc32(double(columns) * rows * ProgressD(r));
    for (int32_t k = 0; k < n; ++k) {
        const int16_t y = hold16(int64_t(k / columns));
        const int32_t along = k % columns;
        const int16_t x = hold16(int64_t(y % 2 == 0 ? along : columns - 1 - along));
        const Rect c = GridCell(width, height, columns, rows, x, y);
        tavlStraightCopyRect(r.sourceB, c.left, c.top, r.destination, c.left, c.top, c.right,
                             c.bottom);
    }
    return 0;
}

}  // namespace

constexpr TransitionUnit kZigZagBlocksUnit{
    .descriptorId = descriptor_id::kZigZagBlocks,
    .render = Render,
    .setup = GridDialog<kDialog>::Setup,
    .formats = &kTwelveFormats,
};
