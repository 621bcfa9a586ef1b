// Zig-Zag Blocks: cells switch from A to B row by row, alternating direction.
#include <algorithm>

#include "contract/host/tavl.h"
#include "framework/block_grid.h"
#include "framework/core/arith.h"
#include "framework/core/frame_extent.h"
#include "framework/core/unit.h"
#include "framework/dialog/grid_dialog.h"
#include "framework/shapes/region_paths.h"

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

    if (columns <= 0 || rows <= 0)  // a grid without cells stays A
        return tavlStraightCopy(r.sourceA, r.destination), 0;
    // The first n cells of the zig-zag order show B. Each is B copied in place and the cells of a
    // row are contiguous, so their union is drawn instead: the rows already complete as one
    // rectangle, then the run of the row in progress from its starting side. That is the same
    // frame cell by cell would give, with work bounded by the frame, not by the cell count (a
    // stored grid may ask for a billion cells, a progress past the end for more than the grid).
    const int64_t cells = int64_t(columns) * rows;
    const int64_t n = std::min<int64_t>(trunc32(double(columns) * rows * ProgressD(r)), cells);
    if (n <= 0) return tavlStraightCopy(r.sourceA, r.destination), 0;
    RevealedRects revealed(r);
    auto copyB = [&](const Rect& c) { revealed.Add(c); };
    const int32_t complete = int32_t(n / columns), inRow = int32_t(n % columns);
    if (complete > 0) {
        const Rect last = GridCell(width, height, columns, rows, columns - 1, complete - 1);
        copyB({0, 0, last.right, last.bottom});
    }
    if (inRow > 0) {
        // Even rows fill from the left, odd rows from the right.
        const int32_t first = complete % 2 == 0 ? 0 : columns - inRow;
        const Rect a = GridCell(width, height, columns, rows, first, complete);
        const Rect b = GridCell(width, height, columns, rows, first + inRow - 1, complete);
        copyB({a.left, a.top, b.right, b.bottom});
    }
    revealed.Compose();
    return 0;
}

}  // namespace

constexpr TransitionUnit kZigZagBlocksUnit{
    .descriptorId = descriptor_id::kZigZagBlocks,
    .render = Render,
    .setup = GridDialog<kDialog>::Setup,
    .formats = &kTwelveFormats,
};
