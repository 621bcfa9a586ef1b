// Spiral Boxes: cells switch from A to B along a clockwise spiral from the top-left corner inwards.
#include "contract/host/tavl.h"
#include "framework/arith.h"
#include "framework/block_grid.h"
#include "framework/frame_extent.h"
#include "framework/grid_dialog.h"
#include "framework/shapes/host_block.h"
#include "framework/unit.h"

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

    tavlStraightCopy(r.sourceA, r.destination);
    if (columns <= 0 || rows <= 0) return 0;  // a grid without cells stays A
    // One byte per cell, row-major; the walk relies on the host's zero fill.
    HostBlock visited = AllocateHostBlock(r, cells, /*zeroFilled=*/true);
    if (visited.IsNull()) return 0;
    uint8_t* marks = visited.As<uint8_t>();
    auto marked = [&](int32_t x, int32_t y) { return marks[y * columns + x] != 0; };

    const int16_t n = hold16(double(cells) * ProgressD(r));
    int32_t x = 0, y = 0, dx = 1, dy = 0;
    for (int32_t k = 0; k < n && k < cells; ++k) {  // a spiral covers every cell once in N steps
        if (x < 0 || x >= columns || y < 0 || y >= rows) break;
        const Rect c = GridCell(width, height, columns, rows, x, y);
        tavlStraightCopyRect(r.sourceB, c.left, c.top, r.destination, c.left, c.top, c.right,
                             c.bottom);
        marks[y * columns + x] = 1;
        if (dx != 0) {
            if (x + dx < 0 || x + dx >= columns || marked(x + dx, y)) {
                dy = dx > 0 ? 1 : -1;  // right turns down, left turns up
                dx = 0;
            }
        } else if (y + dy < 0 || y + dy >= rows || marked(x, y + dy)) {
            dx = dy > 0 ? -1 : 1;  // down turns left, up turns right
            dy = 0;
        }
        x += dx;
        y += dy;
    }
    return 0;
}

}  // namespace

constexpr TransitionUnit kSpiralBoxesUnit{
    .descriptorId = descriptor_id::kSpiralBoxes,
    .render = Render,
    .setup = GridDialog<kDialog>::Setup,
    .formats = &kTwelveFormats,
};
