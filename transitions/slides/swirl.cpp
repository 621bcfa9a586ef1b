// Swirl: B is cut into a grid of cells that spiral out from the frame centre to their places,
// each spinning at a settable rate while it grows.
#include <algorithm>
#include <cmath>

#include "contract/host/tavl.h"
#include "framework/core/settings.h"
#include "framework/core/unit.h"
#include "framework/dialog/field_dialog.h"
#include "transitions/slides/cell_quads.h"

namespace {

constexpr double kTurn = 6.2831852;  // this constant, not a closer value of 2 pi

// ---- settings: 6 bytes, cells across and down and the spin rate in percent ----
struct SwirlSettings {
    int16_t horizontal = 4;
    int16_t vertical = 3;
    int16_t rate = 100;
};

SwirlSettings ReadSettings(const TransitionRecord& r) {
    SwirlSettings s;
    if (const uint8_t* bytes = SettingsBytes(r)) {
        s.horizontal = SettingsI16(bytes, 0);
        s.vertical = SettingsI16(bytes, 2);
        s.rate = SettingsI16(bytes, 4);
    }
    return s;
}

// The angle of (x, y) clockwise from straight up; an axis halved by its step counts double.
double AngleFromUp(double x, double y, const SizeFlagSteps& st) {
    const double ex = st.stepA == 2 ? 2 * x : x, ey = st.stepB == 2 ? 2 * y : y;
    const double len = std::sqrt(ex * ex + ey * ey);
    if (len == 0) return 0;
    const double a = std::acos(-ey / len);
    return ex >= 0 ? a : kTurn - a;
}

int32_t Render(RecordHandle record) {
    TransitionRecord& r = **record;
    const SwirlSettings s = ReadSettings(r);
    Rect f = (*r.destination)->bounds;
    if (r.part == r.total && (s.rate == 100 || s.rate == -100))
        return tavlCopy(r.sourceB, r.destination, &f, &f, 0), 0;
    if (r.part == 0) return tavlCopy(r.sourceA, r.destination, &f, &f, 0), 0;
    tavlCopy(r.sourceA, r.destination, &f, &f, 0);

    const double t = ProgressD(r);
    const double theta = t * kTurn;
    const double spin = s.rate * theta / -100;  // counter-clockwise for a positive rate
    const SizeFlagSteps st = StepsFromSizeFlags(r.sizeFlags);
    const double ux = 65536 / st.stepA, uy = 65536 / st.stepB;
    const int32_t W = f.right - f.left, H = f.bottom - f.top;
    const int64_t fcx = int64_t(W / 2) * 65536, fcy = int64_t(H / 2) * 65536;

    // A stored grid finer than the frame's pixels is drawn at one cell per pixel (see Multi-Spin).
    const int32_t columns = std::min<int32_t>(s.horizontal, W), rows = std::min<int32_t>(s.vertical, H);
    for (int32_t i = 0; i < columns; ++i) {
        for (int32_t j = 0; j < rows; ++j) {
            const Rect cell = SpinCell(W, H, columns, rows, i, j);
            FixedQuad quad = CellQuad(cell);
            const int64_t cx = SumX(quad) / 4, cy = SumY(quad) / 4;
            // Orbit about the frame centre, clockwise, without turning the cell.
            const double dx = double(cx - fcx), dy = double(cy - fcy);
            const double rho = std::sqrt((dx / ux) * (dx / ux) + (dy / uy) * (dy / uy)) * t;
            const double alpha = rho == 0 ? 0 : AngleFromUp(dx, dy, st);
            const double beta = alpha + theta;
            const int64_t ncx = fcx + trunc32(std::sin(beta) * rho * ux);
            const int64_t ncy = fcy - trunc32(std::cos(beta) * rho * uy);
            // Spin about the cell's centre and grow, then move to the new centre.
            for (auto& corner : quad.corner) {
                const double ddx = double(corner.x - cx), ddy = double(corner.y - cy);
                const double radius =
                    std::sqrt((ddx / ux) * (ddx / ux) + (ddy / uy) * (ddy / uy)) * t;
                const double gamma = AngleFromUp(ddx, ddy, st) + spin;
                corner = {int32_t(cx + trunc32(std::sin(gamma) * radius * ux) + (ncx - cx)),
                          int32_t(cy - trunc32(std::cos(gamma) * radius * uy) + (ncy - cy))};
            }
            DrawCell(r, cell, quad);
        }
    }
    return 0;
}

// ---- settings dialog (template 3700), placed on the screen by the dialog itself ----
constexpr DialogField kFields[] = {
    {.controlId = 10, .offset = 0, .lo = 1, .hi = 32, .defaultValue = 4, .textLimit = 2},
    {.controlId = 11, .offset = 2, .lo = 1, .hi = 32, .defaultValue = 3, .textLimit = 2},
    {
        .controlId = 12,
        .offset = 4,
        .lo = -500,
        .hi = 500,
        .defaultValue = 100,
        .textLimit = 4,
        .isSigned = true,
    },
};
constexpr DialogText kTexts[] = {
    {.controlId = 1000, .key = "$$$/Quillon/Transitions/Swirl/HorizontalLabel=Horizontal:"},
    {.controlId = 1001, .key = "$$$/Quillon/Transitions/Swirl/VerticalLabel=Vertical:"},
    {.controlId = 1002, .key = "$$$/Quillon/Transitions/Swirl/Rate=Rate(%):"},
};
constexpr DialogSpec kDialog = {
    .titleKey = "$$$/Quillon/Transitions/Swirl/Title=Swirl Setttings",
    .texts = kTexts,
    .textCount = 3,
    .cancelKey = "$$$/Quillon/Transitions/Swirl/Cancel=Cancel",
    .okKey = "$$$/Quillon/Transitions/Swirl/OK=OK",
    .fields = kFields,
    .fieldCount = 3,
    .settingsSize = int32_t(sizeof(SwirlSettings)),
    .placement = DialogPlacement::kScreen,
    .refusal = RefusalFocus::kField,
};
using Dialog = FieldDialog<kDialog, 3700>;
}  // namespace

constexpr TransitionUnit kSwirlUnit{
    .descriptorId = descriptor_id::kSwirl,
    .render = Render,
    .setup = Dialog::Setup,
};
