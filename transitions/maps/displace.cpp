// Displace: every output pixel is B sampled (bilinearly) at a position shifted by A's red and green
// channels; optionally A's blue channel darkens or lightens the result.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "contract/host/utility.h"
#include "framework/core/arith.h"
#include "framework/core/frame_extent.h"
#include "framework/core/settings.h"
#include "framework/core/unit.h"
#include "framework/dialog/dialog.h"
#include "transitions/maps/map_rows.h"

namespace {

// ---- settings: one 16-bit value; bits 0-13 the scale, bit 14 wrap, bit 15 blue shading ----
constexpr uint16_t kDefaultValue = 10;
constexpr uint16_t kScaleMask = 0x3FFF, kWrapBit = 0x4000, kShadeBit = 0x8000;
constexpr int32_t kMinScale = 1, kMaxScale = 128, kDefaultScale = 10;

uint16_t ReadValue(const TransitionRecord& r) {
    const uint8_t* bytes = SettingsBytes(r);
    return bytes ? uint16_t(SettingsI16(bytes, 0)) : kDefaultValue;
}

// ---- dialog (template 2400): edit 1001, check box 1002, radio buttons 1003 / 1004 ----
// The entry hands the dialog a host handle holding the record handle; the dialog keeps it as its
// "DREFHI" working state and frees it when it closes.
constexpr uint16_t kDialogId = 2400;
constexpr int kScaleEdit = 1001, kBlueCheck = 1002, kRepeatRadio = 1003, kWrapRadio = 1004;
// The handle handed to the open dialog, until the dialog frees it; the entry frees it itself when
// no dialog ever took it (a missing template).
Handle g_openHandle = nullptr;

constexpr DialogText kTexts[] = {
    {.controlId = 1007, .key = "$$$/Quillon/Transitions/Displace/Scale=Scale:"},
    {
        .controlId = kBlueCheck,
        .key = "$$$/Quillon/Transitions/Displace/BlueModifiesLuminance=Blue modifies luminance",
    },
    {.controlId = 1006, .key = "$$$/Quillon/Transitions/Displace/AtImageEdges=At image edges:"},
    {
        .controlId = kRepeatRadio,
        .key = "$$$/Quillon/Transitions/Displace/RepeatPixels=Repeat pixels",
    },
    {.controlId = kWrapRadio, .key = "$$$/Quillon/Transitions/Displace/WrapAround=Wrap around"},
};
const DialogSpec kDialog = {
    .titleKey = "$$$/Quillon/Transitions/Displace/Title=Displace Settings",
    .texts = kTexts,
    .textCount = int(std::size(kTexts)),
    .cancelKey = "$$$/Quillon/Transitions/Displace/Cancel=Cancel",
    .okKey = "$$$/Quillon/Transitions/Displace/OK=OK",
    .fields = nullptr,
    .fieldCount = 0,
    .settingsSize = 2,
};
// Shown and read unsigned; the text limit fits 128.
constexpr DialogField kScaleField = {
    .controlId = kScaleEdit,
    .offset = 0,
    .lo = kMinScale,
    .hi = kMaxScale,
    .defaultValue = kDefaultScale,
    .textLimit = 3,
};

RecordHandle DialogRecord(HWND dialog) {
    Handle state = WorkingState(dialog);
    return state ? *reinterpret_cast<RecordHandle*>(*state) : nullptr;
}

INT_PTR InitDialog(HWND dialog, LPARAM lParam) {
    Handle state = reinterpret_cast<Handle>(lParam);
    if (state) AttachWorkingHandle(dialog, state);
    const TransitionRecord* record = RecordOf(DialogRecord(dialog));
    const uint16_t v = record ? ReadValue(*record) : kDefaultValue;
    SetDialogTexts(dialog, kDialog);
    ShowField(dialog, kScaleField, int16_t(v & kScaleMask));
    CheckDlgButton(dialog, kBlueCheck, (v & kShadeBit) ? BST_CHECKED : BST_UNCHECKED);
    CheckRadioButton(dialog, kRepeatRadio, kWrapRadio, (v & kWrapBit) ? kWrapRadio : kRepeatRadio);
    SetFocus(GetDlgItem(dialog, kScaleEdit));
    PlaceDialog(dialog, record, DialogPlacement::kHost);
    return 1;
}

bool ScaleInRange(int32_t scale) {
    return scale >= kMinScale && scale <= kMaxScale;
}
int32_t TypedScale(HWND dialog) {
    return uint16_t(ReadFieldValue(dialog, kScaleField));
}

// Leaving the scale field: a value out of range (or no record to edit) beeps and shows 10.
void CheckScaleOnLeave(HWND dialog) {
    if (DialogRecord(dialog) && ScaleInRange(TypedScale(dialog))) return;
    MessageBeep(MB_OK);
    SetDlgItemInt(dialog, kScaleEdit, kDefaultScale, FALSE);
}

void Confirm(HWND dialog) {
    int32_t scale = TypedScale(dialog);
    if (!ScaleInRange(scale)) scale = kDefaultScale;
    const uint16_t v =
        uint16_t((scale & kScaleMask) |
                 (IsDlgButtonChecked(dialog, kBlueCheck) == BST_CHECKED ? kShadeBit : 0) |
                 (IsDlgButtonChecked(dialog, kRepeatRadio) == BST_CHECKED ? 0 : kWrapBit));
    if (TransitionRecord* record = RecordOf(DialogRecord(dialog)))
        if (uint8_t* block = EnsureSettingsBlock(*record, kDialog.settingsSize))
            SetSettingsI16(block, 0, int16_t(v));
    CloseWithOk(dialog);
}

INT_PTR OnClose(HWND dialog, LPARAM lParam) {
    const TransitionRecord* record = RecordOf(DialogRecord(dialog));
    if (WorkingState(dialog)) {
        ReleaseWorkingState(dialog, record ? record->hostFuncs : nullptr);
        g_openHandle = nullptr;
    }
    return EndOnClose(dialog, lParam);
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            return InitDialog(dialog, lParam);
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case kScaleEdit:
                    if (HIWORD(wParam) != EN_KILLFOCUS) return 0;
                    CheckScaleOnLeave(dialog);
                    return 1;
                case kBlueCheck:
                    if (HIWORD(wParam) == BN_CLICKED) ToggleCheck(dialog, kBlueCheck);
                    return 1;
                case kRepeatRadio:
                case kWrapRadio:
                    if (HIWORD(wParam) == BN_CLICKED)
                        CheckRadioButton(dialog, kRepeatRadio, kWrapRadio, LOWORD(wParam));
                    return 1;
                case IDOK:
                    if (HIWORD(wParam) == BN_CLICKED) Confirm(dialog);
                    return 1;
                case IDCANCEL:
                    if (HIWORD(wParam) == BN_CLICKED) CloseWithCancel(dialog);
                    return 1;
                default:
                    return 0;
            }
        case WM_CLOSE:
            return OnClose(dialog, lParam);
        default:
            return 0;
    }
}

int32_t Setup(RecordHandle record) {
    const TransitionRecord& r = **record;
    MemoryFuncs* memory = r.hostFuncs ? r.hostFuncs->memoryFuncs : nullptr;
    // Room for the record handle: 4 bytes on the 32-bit host, a pointer's size elsewhere.
    Handle state = memory ? memory->newHandle(int32_t(sizeof(RecordHandle))) : nullptr;
    if (state) std::memcpy(*state, &record, sizeof(RecordHandle));
    g_openHandle = state;
    const int32_t result =
        RunSettingsDialogWith(record, kDialogId, DialogProc, reinterpret_cast<LPARAM>(state));
    if (g_openHandle) memory->disposeHandle(g_openHandle);
    g_openHandle = nullptr;
    return result;
}

// ---- render ----

// A frame read through its header: rows bottom-up, picture row y at top - y * rowBytes.
struct PictureRows {
    uint8_t* top;
    int32_t rowBytes;  // the header's full row bytes (16 bits would wrap from 32768 on)
    int32_t width, height;

    uint8_t* At(int32_t x, int32_t y) const {
        return top - intptr_t(y) * rowBytes + intptr_t(x) * 4;
    }
};

PictureRows ReadHeader(TavlHand frame) {
    const TavlHeader& h = **frame;
    PictureRows rows;
    rows.rowBytes = h.rowBytes;
    // Never more 4-byte pixels than a row holds (frames of 2-byte packed pixels).
    rows.width = std::min(int32_t(HeldWidth(h.bounds)), int32_t(std::abs(int64_t(h.rowBytes)) / 4));
    rows.height = HeldHeight(h.bounds);
    rows.top = static_cast<uint8_t*>(h.pixels) + intptr_t(rows.height - 1) * rows.rowBytes;
    return rows;
}

// Blue below 128 darkens toward black, above it lightens toward white; 128 changes nothing.
// shade[blue << 8 | c] for every blue and colour byte, made once per render.
void BuildShading(const uint8_t* product, uint8_t* shade) {
    for (uint32_t blue = 0; blue < 256; ++blue) {
        uint8_t* row = shade + (blue << 8);
        if (blue <= 127) {
            const uint8_t* p = product + (2u * blue) * 256;
            for (uint32_t c = 0; c < 256; ++c) row[c] = p[c];
        } else {
            const uint8_t* p = product + (255u - 2u * (blue - 128u)) * 256;
            for (uint32_t c = 0; c < 256; ++c) row[c] = uint8_t(255 - p[255u - c]);
        }
    }
}

// The colour bytes of one output row shaded by A's blue at the same pixel.
void ShadeRow(const uint8_t* shade, const uint8_t* a, uint8_t* out, int32_t width) {
    for (int32_t x = 0; x < width; ++x) {
        const uint8_t* row = shade + (uint32_t(a[4 * x]) << 8);
        for (int i = 0; i < 3; ++i) out[4 * x + i] = row[out[4 * x + i]];
    }
}

int32_t Render(RecordHandle record) {
    const TransitionRecord& r = **record;
    const uint16_t v = ReadValue(r);
    int32_t s = v & kScaleMask;
    if (s == 0) s = kDefaultScale;
    const bool wrap = (v & kWrapBit) != 0;
    const uint8_t* product = (v & kShadeBit) ? GetMultiplyTablePtr() : nullptr;
    const int32_t k = 65536 / s;  // 16.16 pixels per channel step

    const PictureRows a = ReadHeader(r.sourceA), b = ReadHeader(r.sourceB),
                      d = ReadHeader(r.destination);
    if (!a.top || !b.top || !d.top) return 0;
    // The destination's size, kept within the sources so that no sample leaves a frame.
    const int32_t width = std::min({a.width, b.width, d.width});
    const int32_t height = std::min({a.height, b.height, d.height});
    if (width <= 0 || height <= 0) return 0;

    const DisplaceSource source{b.top, b.rowBytes, width, height, k, wrap};
    const DisplaceRowFn row = ChooseDisplaceRow(source);
    uint8_t shade[65536];
    if (product) BuildShading(product, shade);
    for (int32_t y = 0; y < height; ++y) {
        row(source, a.At(0, y), d.At(0, y), y, 0);
        if (product) ShadeRow(shade, a.At(0, y), d.At(0, y), width);
    }
    return 0;
}

}  // namespace

constexpr TransitionUnit kDisplaceUnit{
    .descriptorId = descriptor_id::kDisplace,
    .render = Render,
    .setup = Setup,
};
