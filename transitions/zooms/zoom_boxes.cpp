// Zoom Boxes: the frame is a grid of boxes, and the matching box of B grows out of the centre of
// each until B covers A. The dialog previews the grid.
#include <algorithm>

#include "contract/host/tavl.h"
#include "framework/core/arith.h"
#include "framework/core/settings.h"
#include "framework/core/unit.h"
#include "framework/dialog/dialog.h"
#include "framework/dialog/preview.h"

namespace {

// ---- settings: 4 bytes, boxes across and down ----
struct ZoomBoxesSettings {
    int16_t wide = 4;
    int16_t high = 3;
};

ZoomBoxesSettings ReadSettings(const uint8_t* bytes) {
    ZoomBoxesSettings s;
    if (bytes) s = {SettingsI16(bytes, 0), SettingsI16(bytes, 2)};
    return s;
}

int32_t Render(RecordHandle record) {
    TransitionRecord& r = **record;
    const Rect f = (*r.destination)->bounds;
    if (int64_t(r.part) == int64_t(r.total)) return tavlCopy(r.sourceB, r.destination, &f, &f, 0), 0;
    tavlCopy(r.sourceA, r.destination, &f, &f, 0);
    if (r.part == 0 || !r.drawProcs || !r.drawProcs->stretchRectToFixedQuad) return 0;

    const ZoomBoxesSettings s = ReadSettings(SettingsBytes(r));
    // One more than the frame's width and height.
    const int32_t W1 = f.right - f.left + 1, H1 = f.bottom - f.top + 1;
    const double p = double(int64_t(r.part)) / double(int64_t(r.total));
    // A stored grid finer than the frame's pixels (the dialog offers 1 to 8) is drawn at one box
    // per pixel.
    const int32_t wide = std::min<int32_t>(s.wide, W1), high = std::min<int32_t>(s.high, H1);
    for (int32_t i = 0; i < wide; ++i) {
        for (int32_t j = 0; j < high; ++j) {
            const int32_t hx = (W1 / wide) / 2, cx = (i * W1) / wide + hx;
            const int32_t hy = (H1 / high) / 2, cy = (j * H1) / high + hy;
            const Rect box = {hold16(int64_t(cx) - hx), hold16(int64_t(cy) - hy),
                              hold16(int64_t(cx) + hx), hold16(int64_t(cy) + hy)};
            const int32_t kx = (box.right - box.left) / 2, ky = (box.bottom - box.top) / 2;
            // In 64 bits, held in 32: past the end of the transition (part beyond total) the
            // growth reaches the 32-bit range.
            const int64_t sx = trunc32(kx * p), sy = trunc32(ky * p);
            const int32_t left = hold32(box.left + kx - sx), right = hold32(box.right + sx - kx);
            const int32_t top = hold32(box.top + ky - sy), bottom = hold32(box.bottom + sy - ky);
            // The box shrunk about its centre to the fraction p.
            FixedQuad quad;
            quad.corner[0] = {ToFixed(left), ToFixed(top)};
            quad.corner[1] = {ToFixed(right), ToFixed(top)};
            quad.corner[2] = {ToFixed(right), ToFixed(bottom)};
            quad.corner[3] = {ToFixed(left), ToFixed(bottom)};
            r.drawProcs->stretchRectToFixedQuad(r.sourceB, r.destination, &box, &quad);
        }
    }
    return 0;
}

// ---- settings dialog (template 4000): two trackbars and a preview of the grid ----
constexpr int kWideSlider = 10, kHighSlider = 11, kPreview = 100;
constexpr DialogText kTexts[] = {
    {.controlId = 1000, .key = "$$$/Quillon/Transitions/ZoomBoxes/WideLabel=Wide"},
    {.controlId = 1001, .key = "$$$/Quillon/Transitions/ZoomBoxes/HighLabel=High"},
    {
        .controlId = 1002,
        .key = "$$$/Quillon/Transitions/ZoomBoxes/NumberOfShapesLabel=Number of shapes:",
    },
};

void ShowSliders(HWND dialog, const uint8_t* settings) {
    const ZoomBoxesSettings s = ReadSettings(settings);
    for (int id : {kWideSlider, kHighSlider})
        SendDlgItemMessageW(dialog, id, TBM_SETRANGE, TRUE, MAKELPARAM(0, 7));
    SendDlgItemMessageW(dialog, kWideSlider, TBM_SETPOS, TRUE, LPARAM(s.wide - 1));
    SendDlgItemMessageW(dialog, kHighSlider, TBM_SETPOS, TRUE, LPARAM(s.high - 1));
}

ZoomBoxesSettings Choices(HWND dialog) {
    return {int16_t(SendDlgItemMessageW(dialog, kWideSlider, TBM_GETPOS, 0, 0) + 1),
            int16_t(SendDlgItemMessageW(dialog, kHighSlider, TBM_GETPOS, 0, 0) + 1)};
}

void StoreSliders(HWND dialog, uint8_t* block) {
    const ZoomBoxesSettings s = Choices(dialog);
    SetSettingsI16(block, 0, s.wide);
    SetSettingsI16(block, 2, s.high);
}

// A cyan box at half its cell's size in every cell, on yellow.
void DrawPreview(HWND dialog) {
    const ZoomBoxesSettings s = Choices(dialog);
    DrawCyanOnYellowPreview(dialog, kPreview, [&](HDC dc, int Wp, int Hp) {
        for (int i = 0; i < s.wide; ++i) {
            for (int j = 0; j < s.high; ++j) {
                const int cx = (Wp / s.wide) / 2 + (i * Wp) / s.wide;
                const int cy = (j * Hp) / s.high + (Hp / s.high) / 2;
                const double hx = Wp * 0.5 / s.wide * 0.5, hy = Hp * 0.5 / s.high * 0.5;
                Rectangle(dc, hold16(cx - hx), hold16(cy - hy), hold16(cx + hx), hold16(cy + hy));
            }
        }
    });
}

constexpr DialogSpec kDialog = {
    .titleKey = "$$$/Quillon/Transitions/ZoomBoxes/Title=Zoom Boxes Settings",
    .texts = kTexts,
    .textCount = 3,
    .cancelKey = "$$$/Quillon/Transitions/ZoomBoxes/Cancel=Cancel",
    .okKey = "$$$/Quillon/Transitions/ZoomBoxes/OK=OK",
    .fields = nullptr,
    .fieldCount = 0,
    .settingsSize = int32_t(sizeof(ZoomBoxesSettings)),
    .placement = DialogPlacement::kHost,
    .refusal = RefusalFocus::kStay,
    .initExtra = ShowSliders,
    .storeExtra = StoreSliders,
};
RecordHandle g_dialogRecord = nullptr;

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_HSCROLL) {
        DrawPreview(dialog);
        return 1;
    }
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        BeginPaint(dialog, &paint);
        EndPaint(dialog, &paint);
        DrawPreview(dialog);
        return 1;
    }
    return FieldDialogProc(dialog, message, wParam, lParam, kDialog, g_dialogRecord);
}

int32_t Setup(RecordHandle record) {
    return RunSettingsDialog(record, 4000, DialogProc, g_dialogRecord);
}

}  // namespace

constexpr TransitionUnit kZoomBoxesUnit{
    .descriptorId = descriptor_id::kZoomBoxes,
    .render = Render,
    .setup = Setup,
};
