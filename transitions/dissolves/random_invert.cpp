// Random Invert: blocks of A turn one by one into the colour-inverted image during the first half,
// and blocks of the inverted image give way to B in the same order during the second half.
#include <algorithm>
#include <cstring>

#include "contract/host/tavl.h"
#include "contract/host/utility.h"
#include "framework/block_grid.h"
#include "framework/core/arith.h"
#include "framework/core/frame_extent.h"
#include "framework/core/settings.h"
#include "framework/core/unit.h"
#include "framework/dialog/dialog.h"

namespace {

// The 6-byte settings block: block columns, block rows, and which image is inverted.
struct RandomInvertSettings {
    int16_t wide = 20;
    int16_t high = 15;
    int16_t invertSource = 0;  // 0 inverts A, non-zero inverts B
};

RandomInvertSettings ReadSettings(const TransitionRecord& r) {
    RandomInvertSettings s;
    if (const uint8_t* bytes = SettingsBytes(r)) {
        s.wide = SettingsI16(bytes, 0);
        s.high = SettingsI16(bytes, 2);
        s.invertSource = SettingsI16(bytes, 4);
    }
    return s;
}

// 255 - v is ~v on a byte, so a whole pixel word is inverted at once; alpha becomes 255.
void InvertRow(const uint8_t* __restrict from, uint8_t* __restrict to, int32_t count) {
    for (int32_t x = 0; x < count; ++x) {
        uint32_t v;
        std::memcpy(&v, from + 4 * x, 4);
        v = ~v | 0xFF000000u;
        std::memcpy(to + 4 * x, &v, 4);
    }
}

// Copies the rectangle (picture coordinates from the frame's top-left corner) with bytes 0-2 of
// every 4-byte pixel inverted and byte 3 (alpha) set to 255. Row bytes and height come from the
// source frame for both. The rectangle is clipped to the frame, and frames whose rows cannot hold
// 4-byte pixels of that width are left alone, so the copy never leaves either frame.
void InvertedCopy(TavlHand source, TavlHand destination, Rect rect) {
    Rect sb, db;
    tavlGetBounds(source, &sb);
    tavlGetBounds(destination, &db);
    const int32_t width = sb.right - sb.left, height = sb.bottom - sb.top;
    const int32_t rowBytes = tavlGetRowbytes(source);
    const int32_t step = rowBytes / 4 * 4;  // rounded toward zero to whole pixels
    if (width <= 0 || height <= 0 || step < 4 * width || tavlGetRowbytes(destination) != rowBytes ||
        db.bottom - db.top != height || db.right - db.left != width)
        return;
    rect = {std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, width),
            std::min(rect.bottom, height)};
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    const size_t offset = size_t(height - rect.bottom) * size_t(rowBytes) + 4 * size_t(rect.left);
    const uint8_t* from = static_cast<const uint8_t*>(tavlGetPixels(source)) + offset;
    uint8_t* to = static_cast<uint8_t*>(tavlGetPixels(destination)) + offset;
    const int32_t count = rect.right - rect.left;
    for (int32_t y = rect.top; y < rect.bottom; ++y, from += step, to += step)
        InvertRow(from, to, count);
}

int32_t Render(RecordHandle record) {
    TransitionRecord& r = **record;
    const RandomInvertSettings s = ReadSettings(r);
    const TavlHand inverted = s.invertSource != 0 ? r.sourceB : r.sourceA;
    const Rect bounds = DestinationBounds(r);
    if (r.part == 0) return tavlCopy(r.sourceA, r.destination, &bounds, &bounds, 0), 0;
    if (r.part == r.total) return tavlCopy(r.sourceB, r.destination, &bounds, &bounds, 0), 0;

    const int64_t half = int64_t(r.total) / 2;
    const bool firstPhase = r.part < half;
    int64_t num;
    if (firstPhase) {
        tavlCopy(r.sourceA, r.destination, &bounds, &bounds, 0);
        num = r.part;
    } else {
        // The whole frame, in picture coordinates whatever the bounds' origin.
        InvertedCopy(inverted, r.destination,
                     {0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top});
        num = r.part - half;
    }
    const int32_t cells = int32_t(s.wide) * s.high;
    const int16_t target = half > 0 ? hold16(double(num) / double(half) * cells) : int16_t(0);

    const int16_t width = HeldWidth(bounds);
    const int16_t height = HeldHeight(bounds);
    WalkBlockRegister(s.wide, s.high, target, [&](int32_t column, int32_t row) {
        Rect block = GridCell(width, height, s.wide, s.high, column, row);
        Rect overlap;
        if (block.right < block.left || block.bottom < block.top ||
            !qkIntersectRect(&block, &bounds, &overlap))
            return;  // zero-width blocks are skipped but still counted
        if (firstPhase)
            InvertedCopy(inverted, r.destination, block);
        else
            tavlCopy(r.sourceB, r.destination, &block, &block, 0);
    });
    return 0;
}

// ---- settings dialog (template 3200) ----

constexpr uint16_t kDialogTemplate = 3200;
constexpr int kInvertSourceRadio = 12, kInvertDestinationRadio = 13;
constexpr DialogField kFields[] = {
    {.controlId = 10, .offset = 0, .lo = 4, .hi = 128, .defaultValue = 20, .textLimit = 3},
    {.controlId = 11, .offset = 2, .lo = 4, .hi = 128, .defaultValue = 15, .textLimit = 3},
};
constexpr DialogText kTexts[] = {
    {
        .controlId = kInvertSourceRadio,
        .key = "$$$/Quillon/Transitions/RandomInvert/InvertSource=Invert Source",
    },
    {
        .controlId = kInvertDestinationRadio,
        .key = "$$$/Quillon/Transitions/RandomInvert/InvertDestination=Invert Destination",
    },
    {.controlId = 14, .key = "$$$/Quillon/Transitions/RandomInvert/WideLabel=Wide:"},
    {.controlId = 15, .key = "$$$/Quillon/Transitions/RandomInvert/HighLabel=High:"},
};

void ShowInvertSource(HWND dialog, const uint8_t* settings) {
    const bool invertB = settings && SettingsI16(settings, 4) != 0;
    CheckRadioButton(dialog, kInvertSourceRadio, kInvertDestinationRadio,
                     invertB ? kInvertDestinationRadio : kInvertSourceRadio);
}
void StoreInvertSource(HWND dialog, uint8_t* block) {
    SetSettingsI16(block, 4, IsDlgButtonChecked(dialog, kInvertDestinationRadio) ? 1 : 0);
}

constexpr DialogSpec kDialog = {
    .titleKey = "$$$/Quillon/Transitions/RandomInvert/Title=Random Invert Settings",
    .texts = kTexts,
    .textCount = 4,
    .cancelKey = "$$$/Quillon/Transitions/RandomInvert/Cancel=Cancel",
    .okKey = "$$$/Quillon/Transitions/RandomInvert/OK=OK",
    .fields = kFields,
    .fieldCount = 2,
    .settingsSize = int32_t(sizeof(RandomInvertSettings)),
    .placement = DialogPlacement::kHost,
    .refusal = RefusalFocus::kStay,
    .initExtra = ShowInvertSource,
    .storeExtra = StoreInvertSource,
};
RecordHandle g_dialogRecord = nullptr;

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        const int id = LOWORD(wParam);
        if (id == kInvertSourceRadio || id == kInvertDestinationRadio) {
            CheckRadioButton(dialog, kInvertSourceRadio, kInvertDestinationRadio, id);
            return 1;
        }
    }
    return FieldDialogProc(dialog, message, wParam, lParam, kDialog, g_dialogRecord);
}

int32_t Setup(RecordHandle record) {
    return RunSettingsDialog(record, kDialogTemplate, DialogProc, g_dialogRecord);
}

}  // namespace

constexpr TransitionUnit kRandomInvertUnit{
    .descriptorId = descriptor_id::kRandomInvert,
    .render = Render,
    .setup = Setup,
};
