// Multi-Spin: B is cut into a grid of cells, each spinning once about its own centre while it grows
// from a point to its full size.
#include <algorithm>
#include <cmath>

#include "contract/host/tavl.h"
#include "contract/host/utility.h"
#include "framework/core/frame_extent.h"
#include "framework/core/settings.h"
#include "framework/core/unit.h"
#include "framework/dialog/field_dialog.h"
#include "transitions/slides/cell_quads.h"

namespace {

constexpr uint32_t kSquarePixels = 0x10001;

// ---- settings: 4 bytes, cells across and down ----
constexpr int16_t kDefaultHorizontal = 4, kDefaultVertical = 3;

int32_t Render(RecordHandle record) {
    TransitionRecord& r = **record;
    const Rect f = DestinationBounds(r);
    if (r.part == 0) return tavlCopy(r.sourceA, r.destination, &f, &f, 0), 0;
    if (r.part == r.total) return tavlCopy(r.sourceB, r.destination, &f, &f, 0), 0;
    tavlCopy(r.sourceA, r.destination, &f, &f, 0);

    const uint8_t* bytes = SettingsBytes(r);
    const int32_t W = f.right - f.left, H = f.bottom - f.top;
    // A stored grid finer than the frame's pixels (the dialog offers 1 to 32) is drawn at one cell
    // per pixel, so a damaged block cannot ask for billions of cells.
    const int32_t columns = std::min<int32_t>(bytes ? SettingsI16(bytes, 0) : kDefaultHorizontal, W);
    const int32_t rows = std::min<int32_t>(bytes ? SettingsI16(bytes, 2) : kDefaultVertical, H);
    uint32_t par = tavlGetPixelAspectRatio(r.destination);
    if (par == 0 || par == 1) par = kSquarePixels;
    const double t = ProgressD(r);
    const double theta = t * 6.283185307179586;  // one full turn over the transition
    const double scale = t;
    // Here stepA goes with the horizontal axis and stepB with the vertical one.
    const SizeFlagSteps st = StepsFromSizeFlags(r.sizeFlags);
    const double ux = 65536 / st.stepA, uy = 65536 / st.stepB;

    for (int32_t i = 0; i < columns; ++i) {
        for (int32_t j = 0; j < rows; ++j) {
            const Rect cell = SpinCell(W, H, columns, rows, i, j);
            FixedQuad quad = CellQuad(cell);
            const int32_t cx = int32_t(SumX(quad) >> 2), cy = int32_t(SumY(quad) >> 2);
            for (auto& corner : quad.corner) {
                int32_t dx = corner.x - cx;
                const int32_t dy = corner.y - cy;
                if (par != kSquarePixels) dx = QkPixelWidthScale(par, dx);
                const double fx = dx / ux, fy = dy / uy;
                const double radius = std::hypot(fx, fy);
                const double phi = radius > 0 ? std::atan2(fy, fx) + theta : theta;
                int32_t ndx = trunc32(std::cos(phi) * radius * scale * ux);
                if (par != kSquarePixels) ndx = QkPixelWidthUnscale(par, ndx);
                const int32_t ndy = trunc32(std::sin(phi) * radius * scale * uy);
                corner = {hold32(int64_t(cx) + ndx),
                          hold32(int64_t(cy) + ndy)};  // ndx may fill 32 bits
            }
            DrawCell(r, cell, quad);
        }
    }
    return 0;
}

// ---- settings dialog (template 2900) ----
constexpr DialogField kFields[] = {
    {
        .controlId = 10,
        .offset = 0,
        .lo = 1,
        .hi = 32,
        .defaultValue = kDefaultHorizontal,
        .textLimit = 2,
    },
    {
        .controlId = 11,
        .offset = 2,
        .lo = 1,
        .hi = 32,
        .defaultValue = kDefaultVertical,
        .textLimit = 2,
    },
};
constexpr DialogText kTexts[] = {
    {.controlId = 1000, .key = "$$$/Quillon/Transitions/MultiSpin/HorizontalLabel=Horizontal:"},
    {.controlId = 1001, .key = "$$$/Quillon/Transitions/MultiSpin/VerticalLabel=Vertical:"},
};
constexpr DialogSpec kDialog = {
    .titleKey = "$$$/Quillon/Transitions/MultiSpin/Title=Multi-Spin Settings",
    .texts = kTexts,
    .textCount = 2,
    .cancelKey = "$$$/Quillon/Transitions/MultiSpin/Cancel=Cancel",
    .okKey = "$$$/Quillon/Transitions/MultiSpin/OK=OK",
    .fields = kFields,
    .fieldCount = 2,
    .settingsSize = 4,
    .placement = DialogPlacement::kHost,
    .refusal = RefusalFocus::kField,
};
using Dialog = FieldDialog<kDialog, 2900>;
}  // namespace

constexpr TransitionUnit kMultiSpinUnit{
    .descriptorId = descriptor_id::kMultiSpin,
    .render = Render,
    .setup = Dialog::Setup,
};
