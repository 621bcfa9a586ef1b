// Random Blocks: cells of a grid switch from A to B one at a time in the order of a feedback
// shift register, so every cell shows up once and in no visible pattern.
#include "contract/host/tavl.h"
#include "framework/block_grid.h"
#include "framework/core/arith.h"
#include "framework/core/frame_extent.h"
#include "framework/core/unit.h"
#include "framework/dialog/grid_dialog.h"
#include "framework/shapes/region_paths.h"
#include "framework/shapes/shape_region.h"

namespace {

constexpr GridDialogSpec kDialog = {
    .templateId = 3100,
    .defaults = {.across = 20, .down = 15},
    .low = 4,
    .high = 128,
    .fieldLength = 3,
    .titleKey = "$$$/Quillon/Transitions/RandomBlocks/Title=Random Blocks Settings",
    .acrossLabelKey = "$$$/Quillon/Transitions/RandomBlocks/WideLabel=Wide:",
    .downLabelKey = "$$$/Quillon/Transitions/RandomBlocks/HighLabel=High:",
    .okKey = "$$$/Quillon/Transitions/RandomBlocks/OK=OK",
    .cancelKey = "$$$/Quillon/Transitions/RandomBlocks/Cancel=Cancel",
};
// Above this many cells the cells are copied one by one instead of collected in a region.
constexpr int32_t kRegionCellLimit = 200;

int32_t Render(RecordHandle record) {
    TransitionRecord& r = **record;
    if (r.part == 0) return tavlStraightCopy(r.sourceA, r.destination), 0;
    if (r.part == r.total) return tavlStraightCopy(r.sourceB, r.destination), 0;

    const GridSettings grid = ReadGridSettings(r, kDialog.defaults);
    const int32_t columns = grid.across, rows = grid.down;
    const int32_t cells = rows * columns;
    const Rect bounds = DestinationBounds(r);
    const int16_t width = HeldWidth(bounds);
    const int16_t height = HeldHeight(bounds);
    const int16_t n = hold16(double(cells) * ProgressD(r));

    if (cells > kRegionCellLimit) {  // direct mode
        RevealedRects revealed(r);
        WalkBlockRegister(columns, rows, n, [&](int32_t x, int32_t y) {
            revealed.Add(GridCell(width, height, columns, rows, x, y));
        });
        revealed.Compose();
        return 0;
    }

    // Region mode: the region starts as pixel (0, 0), which therefore shows B from the start.
    RegionPtr revealed = NewRectRegion(0, 0, 1, 1);
    if (!revealed) return tavlStraightCopy(r.sourceA, r.destination), 0;
    WalkBlockRegister(columns, rows, n, [&](int32_t x, int32_t y) {
        const Rect c = GridCell(width, height, columns, rows, x, y);
        if (RegionPtr cell = NewRectRegion(c.left, c.top, c.right, c.bottom))
            CombineRegion(revealed.get(), revealed.get(), cell.get(), kRegionUnion);
    });
    tavlOneBitMaskRegionComposite(r.sourceB, r.sourceA, r.destination, revealed.get());
    return 0;
}

}  // namespace

constexpr TransitionUnit kRandomBlocksUnit{
    .descriptorId = descriptor_id::kRandomBlocks,
    .render = Render,
    .setup = GridDialog<kDialog>::Setup,
    .formats = &kTwelveFormats,
};
