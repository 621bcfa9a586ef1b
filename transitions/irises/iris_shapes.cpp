// Iris Shapes: a grid of rectangles, ovals or diamonds of B opens at once, each growing from the
// centre of its cell. The dialog previews the pattern at half progress.
#include <algorithm>

#include "contract/host/tavl.h"
#include "framework/core/arith.h"
#include "framework/core/frame_extent.h"
#include "framework/core/settings.h"
#include "framework/core/unit.h"
#include "framework/dialog/dialog.h"
#include "framework/dialog/preview.h"
#include "framework/shapes/mask_composite.h"
#include "framework/shapes/mask_raster.h"

namespace {

// ---- settings: 6 bytes ----
struct IrisShapesSettings {
    uint16_t shapeType = 2;  // 0 rectangle, 1 oval, 2 diamond
    uint16_t wide = 3;       // shapes across
    uint16_t high = 1;       // shapes down
};

// Null bytes give the defaults, three diamonds in one row. A negative stored count turns into a
// large unsigned one, -1 into 65535, which DrawShapes then limits to the frame.
IrisShapesSettings ReadSettings(const uint8_t* bytes) {
    IrisShapesSettings s;
    if (bytes) {
        s.shapeType = uint16_t(SettingsI16(bytes, 0));
        s.wide = uint16_t(SettingsI16(bytes, 2));
        s.high = uint16_t(SettingsI16(bytes, 4));
    }
    return s;
}

// ---- the shapes, on any surface with FillRect, FillEllipse and FillPolygon (outline included) ----
template <class Surface>
void DrawShapes(Surface& surface, int32_t w, int32_t h, int32_t p, int32_t n,
                const IrisShapesSettings& s) {
    const double t = double(p) / double(n);
    // A stored count beyond the frame's pixels (the dialog offers 1 to 8) is drawn as one shape
    // per pixel, so a damaged block cannot make the loop run for billions of cells.
    const int32_t wide = std::min<int32_t>(s.wide, w), high = std::min<int32_t>(s.high, h);
    // A count of zero skips the loops, so the divisions by wide and high inside them never see
    // zero.
    for (int32_t i = 0; i < wide; ++i) {
        for (int32_t j = 0; j < high; ++j) {
            // Multiplying before dividing keeps rounding errors from adding up across the grid.
            // With w 101 and wide 3 the half cell is 16 and the centres are 16, 49 and 83;
            // stepping by a whole cell of 33 would put the last at 82.
            const int32_t cx = (w / wide) / 2 + (i * w) / wide;
            const int32_t cy = (j * h) / high + (h / high) / 2;
            switch (s.shapeType) {
                case 0: {
                    // Half a cell each way at t = 1, so neighbours meet just as the transition
                    // ends. With w 300, wide 3 and t 0.5, hx is 25 and the first rectangle runs
                    // from 25 to 75.
                    const int16_t hx = hold16(w * t / wide * 0.5), hy = hold16(h * t / high * 0.5);
                    surface.FillRect(hold16(int64_t(cx) - hx), hold16(int64_t(cy) - hy),
                                     hold16(int64_t(cx) + hx), hold16(int64_t(cy) + hy));
                    break;
                }
                case 1: {
                    // The radii grow to two thirds of a cell, so ovals overlap their neighbours
                    // late on. Even at t = 1 a cell's corner stays just outside, since 0.75
                    // squared twice is 1.125, and Render's copy of B at the last part fills the
                    // gaps.
                    const int16_t rx = hold16(2.0 * w * t / wide / 3.0);
                    const int16_t ry = hold16(2.0 * h * t / high / 3.0);
                    surface.FillEllipse(hold16(int64_t(cx) - rx), hold16(int64_t(cy) - ry),
                                        hold16(int64_t(cx) + rx), hold16(int64_t(cy) + ry));
                    break;
                }
                case 2: {
                    // The points reach a whole cell from the centre at t = 1, which is what it
                    // takes for the slanted sides to pass through the cell's corners. At t = 0.5
                    // the points only touch the cell's edges.
                    const int16_t dx = hold16(w * t / wide), dy = hold16(h * t / high);
                    // The first point is repeated to close the outline.
                    const IntPoint diamond[5] = {{cx, hold16(int64_t(cy) - dy)},
                                                 {hold16(int64_t(cx) + dx), cy},
                                                 {cx, hold16(int64_t(cy) + dy)},
                                                 {hold16(int64_t(cx) - dx), cy},
                                                 {cx, hold16(int64_t(cy) - dy)}};
                    surface.FillPolygon(diamond, 5);
                    break;
                }
                default:
                    break;  // an unknown shape draws nothing
            }
        }
    }
}

// Lets DrawShapes add to a mask. It holds only a reference, so the mask must outlive it.
struct MaskSurface {
    MaskRaster& mask;
    void FillRect(int32_t l, int32_t t, int32_t r, int32_t b) { MaskFillRect(mask, Rect{l, t, r, b}); }
    void FillEllipse(int32_t l, int32_t t, int32_t r, int32_t b) {
        MaskFillEllipse(mask, Rect{l, t, r, b});
    }
    void FillPolygon(const IntPoint* v, int32_t n) { MaskFillPolygon(mask, v, n); }
};

// ---- render ----
int32_t Render(RecordHandle record) {
    TransitionRecord& r = **record;
    // Testing the end first means a record with part and total both 0 shows B and never reaches
    // the division by total in DrawShapes.
    if (r.part == r.total) return tavlStraightCopy(r.sourceB, r.destination), 0;
    if (r.part == 0) return tavlStraightCopy(r.sourceA, r.destination), 0;
    const Rect f = DestinationBounds(r);
    MaskRaster mask = MakeMaskRaster(f);
    MaskSurface surface{mask};
    // All the shapes gather in one mask before the single composite, so overlapping ovals or
    // diamonds simply merge.
    DrawShapes(surface, mask.width + 1, mask.height + 1, r.part, r.total,
               ReadSettings(SettingsBytes(r)));
    ComposeBInsideMask(r, mask);
    return 0;
}

// ---- settings dialog (template 2800): two sliders, three radio buttons, a live preview ----
constexpr uint16_t kDialogTemplate = 2800;
// The radio buttons follow the order of shapeType, so a button's id less kFirstShape is the stored
// value.
constexpr int kWideSlider = 10, kHighSlider = 11, kFirstShape = 12, kLastShape = 14;
constexpr int kPreview = 100;
constexpr DialogText kTexts[] = {
    {.controlId = 15, .key = "$$$/Quillon/Transitions/IrisShapes/WideLabel=Wide"},
    {.controlId = 16, .key = "$$$/Quillon/Transitions/IrisShapes/HighLabel=High"},
    {
        .controlId = 17,
        .key = "$$$/Quillon/Transitions/IrisShapes/NumberOfShapesLabel=Number of shapes:",
    },
    {.controlId = 12, .key = "$$$/Quillon/Transitions/IrisShapes/Rectangle=Rectangle"},
    {.controlId = 13, .key = "$$$/Quillon/Transitions/IrisShapes/Oval=Oval"},
    {.controlId = 14, .key = "$$$/Quillon/Transitions/IrisShapes/Diamond=Diamond"},
    {.controlId = 18, .key = "$$$/Quillon/Transitions/IrisShapes/ShapeTypeLabel=Shape Type:"},
};

// Slider positions 0 to 7 stand for counts 1 to 8, so a stored 3 shows as position 2 and Choices
// adds the 1 back. The trackbar limits positions to its range: a stored 20 shows as 8, and storing
// the controls then writes 8.
void ShowControls(HWND dialog, const uint8_t* settings) {
    const IrisShapesSettings s = ReadSettings(settings);
    for (int id : {kWideSlider, kHighSlider})
        SendDlgItemMessageW(dialog, id, TBM_SETRANGE, TRUE, MAKELPARAM(0, 7));
    SendDlgItemMessageW(dialog, kWideSlider, TBM_SETPOS, TRUE, LPARAM(int32_t(s.wide) - 1));
    SendDlgItemMessageW(dialog, kHighSlider, TBM_SETPOS, TRUE, LPARAM(int32_t(s.high) - 1));
    CheckRadioButton(dialog, kFirstShape, kLastShape, kFirstShape + s.shapeType);
}

// The dialog's current choices, read from its controls.
IrisShapesSettings Choices(HWND dialog) {
    IrisShapesSettings s;
    s.wide = uint16_t(SendDlgItemMessageW(dialog, kWideSlider, TBM_GETPOS, 0, 0) + 1);
    s.high = uint16_t(SendDlgItemMessageW(dialog, kHighSlider, TBM_GETPOS, 0, 0) + 1);
    // Replaces the struct's default of 2, so that with no button checked the choice is a
    // rectangle, not a diamond.
    s.shapeType = 0;
    for (int id = kFirstShape; id <= kLastShape; ++id)  // a later checked button overrides
        if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) s.shapeType = uint16_t(id - kFirstShape);
    return s;
}

// The offsets must stay the same as those in ReadSettings.
void StoreControls(HWND dialog, uint8_t* block) {
    const IrisShapesSettings s = Choices(dialog);
    SetSettingsI16(block, 0, int16_t(s.shapeType));
    SetSettingsI16(block, 2, int16_t(s.wide));
    SetSettingsI16(block, 4, int16_t(s.high));
}

// Lets DrawShapes draw with GDI, using the pen and brush selected in dc. Rectangle and Ellipse
// leave out the right and bottom edges, so a rectangle from 25 to 75 ends at pixel 74.
struct DcSurface {
    HDC dc;
    void FillRect(int32_t l, int32_t t, int32_t r, int32_t b) { Rectangle(dc, l, t, r, b); }
    void FillEllipse(int32_t l, int32_t t, int32_t r, int32_t b) { Ellipse(dc, l, t, r, b); }
    void FillPolygon(const IntPoint* v, int32_t n) {
        // Points past the eighth would be dropped; DrawShapes passes five.
        POINT points[8];
        for (int32_t k = 0; k < n && k < 8; ++k) points[k] = {v[k].x, v[k].y};
        Polygon(dc, points, n < 8 ? n : 8);
    }
};

// Cyan shapes at half progress on yellow, whatever the transition's position.
void DrawPreview(HWND dialog) {
    // Read from the controls, not the record, so the preview follows choices that are not stored
    // yet.
    const IrisShapesSettings choices = Choices(dialog);
    DrawCyanOnYellowPreview(dialog, kPreview, [&](HDC dc, int w, int h) {
        DcSurface surface{dc};
        DrawShapes(surface, w, h, 5, 10, choices);
    });
}

// There are no numeric fields: ShowControls and StoreControls carry all three settings between the
// block and the controls. textCount has to follow the number of entries in kTexts.
constexpr DialogSpec kDialog = {
    .titleKey = "$$$/Quillon/Transitions/IrisShapes/Title=Iris Shapes Settings",
    .texts = kTexts,
    .textCount = 7,
    .cancelKey = "$$$/Quillon/Transitions/IrisShapes/Cancel=Cancel",
    .okKey = "$$$/Quillon/Transitions/IrisShapes/OK=OK",
    .fields = nullptr,
    .fieldCount = 0,
    .settingsSize = int32_t(sizeof(IrisShapesSettings)),
    .placement = DialogPlacement::kHost,
    .refusal = RefusalFocus::kStay,
    .initExtra = ShowControls,
    .storeExtra = StoreControls,
};
// A dialog procedure receives no record, so Setup and DialogProc share it here, which allows for
// one open dialog at a time.
RecordHandle g_dialogRecord = nullptr;

// Handles what changes or uncovers the preview; other messages, OK and Cancel among them, go on to
// FieldDialogProc.
INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            if (id < kFirstShape || id > kLastShape) break;
            // The button must be checked before the redraw, because DrawPreview reads the shape
            // back from the buttons.
            CheckRadioButton(dialog, kFirstShape, kLastShape, id);
            DrawPreview(dialog);
            return 1;
        }
        case WM_HSCROLL:
            DrawPreview(dialog);
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            // This pair clears the update region; without it Windows would keep sending WM_PAINT.
            // The preview comes afterwards so that the background erased by BeginPaint cannot wipe
            // it.
            BeginPaint(dialog, &paint);
            EndPaint(dialog, &paint);
            DrawPreview(dialog);
            return 1;
        }
        default:
            break;
    }
    return FieldDialogProc(dialog, message, wParam, lParam, kDialog, g_dialogRecord);
}

int32_t Setup(RecordHandle record) {
    return RunSettingsDialog(record, kDialogTemplate, DialogProc, g_dialogRecord);
}

}  // namespace

constexpr TransitionUnit kIrisShapesUnit{
    .descriptorId = descriptor_id::kIrisShapes,
    .render = Render,
    .setup = Setup,
    .formats = &kTwelveFormats,
};
