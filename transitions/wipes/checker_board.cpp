// CheckerBoard: whole cells of a checkerboard switch from A to B one after another, first the
// cells of one colour row by row, then those of the other.
#include <algorithm>

#include "contract/host/tavl.h"
#include "framework/block_grid.h"
#include "framework/core/arith.h"
#include "framework/core/frame_extent.h"
#include "framework/core/unit.h"
#include "framework/dialog/grid_dialog.h"
#include "framework/shapes/shape_region.h"

namespace {

constexpr GridDialogSpec kDialog = {
    .templateId = 2200,
    .defaults = {.across = 8, .down = 6},
    .low = 2,
    .high = 32,
    .fieldLength = 2,
    .titleKey = "$$$/Quillon/Transitions/CheckerBoard/Title=Checkerboard Settings",
    .acrossLabelKey =
        "$$$/Quillon/Transitions/CheckerBoard/HorizontalSlicesLabel=Horizontal slices:",
    .downLabelKey = "$$$/Quillon/Transitions/CheckerBoard/VerticalSlicesLabel=Vertical slices:",
    .okKey = "$$$/Quillon/Transitions/CheckerBoard/OK=OK",
    .cancelKey = "$$$/Quillon/Transitions/CheckerBoard/Cancel=Cancel",
};

int32_t Render(RecordHandle record) {
    TransitionRecord& r = **record;
    const GridSettings grid = ReadGridSettings(r, kDialog.defaults);
    // A stored grid below 2 x 2 (which the dialog never writes) would divide by zero below: it is
    // drawn as the smallest board, 2 cells across or down.
    const int32_t columns = std::max<int32_t>(grid.across, 2);
    const int32_t rows = std::max<int32_t>(grid.down, 2);
    const int32_t cells = rows * columns;
    const int32_t evenColumns = columns & ~1, evenRows = rows & ~1;

    const Rect bounds = DestinationBounds(r);
    const int16_t W = HeldWidth(bounds);
    const int16_t H = HeldHeight(bounds);

    // Pixel (0, 0) shows B from the first frame.
    RegionPtr revealed = NewRectRegion(0, 0, 1, 1);
    if (!revealed) return tavlStraightCopy(r.sourceA, r.destination), 0;
    const int16_t n = hold16(ProgressD(r) * cells);
    for (int32_t k = 0; k < n; ++k) {
        const int32_t phase = k / (cells / 2);
        const int32_t rest = k % (cells / 2);
        const int32_t row = rest / (evenColumns / 2);
        const int32_t m = k % (evenColumns / 2);  // from k, not rest: odd counts shift the second half
        const int32_t col = ((row % 2) ^ phase) + 2 * m;
        RegionPtr cell = NewRectRegion(hold16(int64_t(W) * col / evenColumns),
                                       hold16(int64_t(H) * row / evenRows),
                                       hold16(int64_t(W) * (col + 1) / evenColumns),
                                       hold16(int64_t(H) * (row + 1) / evenRows));
        if (cell) CombineRegion(revealed.get(), revealed.get(), cell.get(), kRegionUnion);
    }
    tavlOneBitMaskRegionComposite(r.sourceB, r.sourceA, r.destination, revealed.get());
    return 0;
}

}  // namespace

constexpr TransitionUnit kCheckerBoardUnit{
    .descriptorId = descriptor_id::kCheckerBoard,
    .render = Render,
    .setup = GridDialog<kDialog>::Setup,
    .formats = &kTwelveFormats,
};
