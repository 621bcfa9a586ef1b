// Gradient Wipe: a grey-level image decides when each pixel turns from A to B, dark places first;
// the softness widens the band of levels that are cross-faded instead of switched.
#include <algorithm>

#include "contract/host/image_renderer.h"
#include "contract/host/memory.h"
#include "contract/host/suites.h"
#include "contract/host/tavl.h"
#include "contract/host/utility.h"
#include "framework/core/arith.h"
#include "framework/core/frame_extent.h"
#include "framework/core/resources.h"
#include "framework/core/unit.h"
#include "framework/dialog/dialog.h"
#include "transitions/wipes/gradient_mask.h"

namespace {

// Setup runs the dialog, which keeps the softness and the picked picture in a per-dialog state
// until OK writes them to a new settings block on the record. Render reads that block, turns
// progress and softness into a window of grey levels, fills a mask frame from the picture or the
// default image, and hands A, B, mask and destination to Blend. Blend works row by row in 32-bit
// float and converts just the rows whose frame has another format. The record is the link between
// the halves: Render never sees the dialog state.
constexpr uint32_t kBlendFormat = 2309;  // the renderer's V U Y A, 32-bit float each
constexpr uint32_t kMaskFormat = FourCC("VUya");
constexpr uint16_t kFieldLower = 0x0100, kFieldUpper = 0x0200;

// ---- settings: GradientWipeSettings (gradient_mask.h), 262 bytes ----

// ---- dialog (template 2600): button 10, softness edit 11 and slider 12, preview 13, label 14 ----
constexpr uint16_t kDialogId = 2600;
constexpr int kSelectImage = 10, kSoftnessField = 11, kSoftnessSlider = 12, kPreview = 13;
constexpr int16_t kMaxSoftness = 127;

// Kept in a host handle on the dialog window (property "DREFHI"), one per open dialog.
struct GradientDialogState {
    // Holds the stored value from opening until OK, when StoreAndClose replaces it with the
    // clamped number from the edit field.
    int16_t softness;
    GradientFileSpec file;
    RecordHandle record;
    // Made by pwNew when the dialog opens and given to pwDispose on WM_CLOSE, before the handle
    // that holds this state is released.
    HostPort* port;
};

// Null until OpenDialog has attached the handle, so callers must test it. The result points into
// the handle's block and must not be used after ReleaseWorkingState.
GradientDialogState* StateOf(HWND dialog) {
    Handle h = WorkingState(dialog);
    return h ? reinterpret_cast<GradientDialogState*>(*h) : nullptr;
}

bool OpenDialog(HWND dialog, RecordHandle record) {
    TransitionRecord& r = **record;
    PlaceDialog(dialog, &r, DialogPlacement::kHost);
    GradientWipeSettings settings = ReadGradientSettings(r);
    GradientFileSpec file;
    ResolveGradientFile(r, settings, file);
    // A picture that can no longer be opened is forgotten here: the state starts with an empty
    // path, and OK would then store that empty path.
    if (!GradientFileReadable(file.path)) {
        FillMem(file.path, int32_t(sizeof file.path), 0);
        RemoveGradientRegistration(r);
    }
    MemoryFuncs* memory = r.hostFuncs->memoryFuncs;
    Handle h = memory->newHandleClear(int32_t(sizeof(GradientDialogState)));
    if (!h) return false;
    // Attached before the controls are filled, because setting the edit field raises EN_CHANGE and
    // DialogProc drops commands that find no state.
    AttachWorkingHandle(dialog, h);
    *reinterpret_cast<GradientDialogState*>(*h) = {settings.softness, file, record, pwNew(dialog)};

    // The range goes first: a trackbar clips a new position to its current range, which starts as
    // 0 to 100, so a softness of 120 would otherwise be cut.
    SendDlgItemMessageW(dialog, kSoftnessSlider, TBM_SETRANGE, TRUE, MAKELPARAM(0, kMaxSoftness));
    SendDlgItemMessageW(dialog, kSoftnessSlider, TBM_SETPOS, TRUE, settings.softness);
    SendDlgItemMessageW(dialog, kSoftnessField, EM_LIMITTEXT, 3, 0);
    SetDlgItemInt(dialog, kSoftnessField, UINT(uint16_t(settings.softness)), FALSE);
    SetLocalizedTitle(dialog, "$$$/Quillon/Transitions/GradientWipe/Title=Gradient Wipe Settings");
    SetLocalizedItemText(dialog, 1, "$$$/Quillon/Transitions/GradientWipe/OK=OK");
    SetLocalizedItemText(dialog, 2, "$$$/Quillon/Transitions/GradientWipe/Cancel=Cancel");
    SetLocalizedItemText(dialog, kSelectImage,
                         "$$$/Quillon/Transitions/GradientWipe/SelectImage=Select Image...");
    SetLocalizedItemText(dialog, 14, "$$$/Quillon/Transitions/GradientWipe/Softness=Softness:");
    return true;
}

void Preview(HWND dialog, GradientDialogState& state) {
    DrawGradientPreview(dialog, kPreview, **state.record, state.file, state.port);
}

// Changes just the path in the dialog state. The settings on the record stay as they are until OK,
// so Cancel drops the new choice. A failed filter query or a cancelled file box leaves the state
// untouched.
void SelectImage(HWND dialog, GradientDialogState& state) {
    const TransitionRecord& r = **state.record;
    char16_t filter[4096];  // 8192 bytes
    if (r.hostFuncs->utilityFuncs->getFileFilter(1, filter, int32_t(sizeof filter)) != 0) return;
    char16_t name[390] = {};  // 780 bytes
    OPENFILENAMEW request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = DialogOwner(r);
    request.lpstrFilter = reinterpret_cast<LPCWSTR>(filter);
    request.lpstrFile = reinterpret_cast<LPWSTR>(name);
    // Counted in characters, not bytes, and must match the length of name.
    request.nMaxFile = 390;
    request.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (!GetOpenFileNameW(&request)) return;
    // A path past the 255 bytes that settings hold is refused with a beep; the old one stays.
    if (!NativePathFromPicked(name, state.file.path)) return (void)MessageBeep(MB_OK);
    Preview(dialog, state);
}

void StoreAndClose(HWND dialog, GradientDialogState& state) {
    TransitionRecord& r = **state.record;
    // An empty or non-numeric field reads as 0. Only the low 16 bits are kept before the limit is
    // applied, so 200 becomes 127.
    uint32_t typed = GetDlgItemInt(dialog, kSoftnessField, nullptr, FALSE) & 0xffff;
    if (typed > uint32_t(kMaxSoftness)) typed = kMaxSoftness;
    state.softness = int16_t(typed);
    MemoryFuncs* memory = r.hostFuncs->memoryFuncs;
    // The old block is replaced, not edited, so the new one starts zeroed at the full settings
    // size. If the allocation fails, the record is left with a null settings handle and the dialog
    // still closes with OK.
    if (r.settings) memory->disposeHandle(r.settings);
    r.settings = memory->newHandleClear(int32_t(sizeof(GradientWipeSettings)));
    if (r.settings) {
        auto* settings = reinterpret_cast<GradientWipeSettings*>(*r.settings);
        settings->softness = state.softness;
        // Registration takes the plain path from the state; the settings receive the form that
        // CodeXPPathName writes. With no picture chosen there is nothing to register.
        if (state.file.path[0] != 0) RegisterGradientFile(r, state.file.path);
        CodeXPPathName(settings->path, state.file.path, 1);
    }
    CloseWithOk(dialog);
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // The lParam is the record handle that Setup passed along. If the state cannot be
        // allocated, the dialog ends at once.
        if (!OpenDialog(dialog, reinterpret_cast<RecordHandle>(lParam))) EndDialog(dialog, 1);
        return 1;
    }
    GradientDialogState* state = StateOf(dialog);
    // Without a state, WM_CLOSE must still end the dialog; other messages go to the default
    // handling.
    if (!state) return message == WM_CLOSE ? EndOnClose(dialog, lParam) : 0;
    switch (message) {
        case WM_HSCROLL: {
            const LRESULT position = SendDlgItemMessageW(dialog, kSoftnessSlider, TBM_GETPOS, 0, 0);
            // This raises EN_CHANGE, which sets the slider to the position it already has. The
            // exchange stops there, since TBM_SETPOS sends no WM_HSCROLL.
            SetDlgItemInt(dialog, kSoftnessField, UINT(position), FALSE);
            return 1;
        }
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case kSoftnessField:
                    // The slider follows typing but clips to its range: after typing 200 it stands
                    // at 127 while the field shows 200 until OK clamps it.
                    if (HIWORD(wParam) == EN_CHANGE)
                        SendDlgItemMessageW(
                            dialog, kSoftnessSlider, TBM_SETPOS, TRUE,
                            LPARAM(GetDlgItemInt(dialog, kSoftnessField, nullptr, FALSE)));
                    return 1;
                case kSelectImage:
                    SelectImage(dialog, *state);
                    return 1;
                case 1:
                    StoreAndClose(dialog, *state);
                    return 1;
                case 2:
                    CloseWithCancel(dialog);
                    return 1;
                default:
                    return 0;
            }
        case WM_PAINT: {
            PAINTSTRUCT paint;
            // The empty paint pair validates the update region; without it Windows would keep
            // sending WM_PAINT. The preview is drawn afterwards through the state's own port.
            BeginPaint(dialog, &paint);
            EndPaint(dialog, &paint);
            Preview(dialog, *state);
            return 1;
        }
        case WM_CLOSE: {
            // Fetched first because state lies inside the handle that ReleaseWorkingState gives
            // up; neither state nor its port may be touched after that call.
            const HostFuncs* host = (*state->record)->hostFuncs;
            pwDispose(state->port);
            ReleaseWorkingState(dialog, host);
            return EndOnClose(dialog, lParam);
        }
        default:
            return 0;
    }
}

int32_t Setup(RecordHandle record) {
    return RunSettingsDialogWith(record, kDialogId, DialogProc, reinterpret_cast<LPARAM>(record));
}

// ---- render ----

SoftnessWindow MakeWindow(const TransitionRecord& r, int16_t softness) {
    // With part at half of total and softness 51, p is 0.5 and s is 0.2, giving low 0.3, high 0.7
    // and a factor of 2.5. Softness 0 gives 0.5 to 0.5001, practically a hard switch.
    const float p = float(r.part) / float(r.total);
    const float s = float(softness) / 255.0f;
    float low = p - s;
    // Written as a negated test so that a NaN from 0 / 0 also lands on 0; the test for high
    // likewise sends it to 1, giving the full window 0 to 1.
    if (!(low > 0.0f)) low = 0.0f;
    float high = p + s;
    if (low + 0.0001f > high) high = low + 0.0001f;
    if (!(high < 1.0f)) high = 1.0f;
    return {low, high, 1.0f / (high - low)};
}

// The mask: the picked image read by the host, or the default image when there is none, the
// file cannot be opened (then the registration goes) or the host cannot read it.
void LoadMask(const TransitionRecord& r, GradientFileSpec& file, TavlHand mask) {
    bool useDefault = false;
    if (GradientFileReadable(file.path)) {
        Rect bounds;
        tavlGetBounds(mask, &bounds);
        const UtilityFuncs* utility = r.hostFuncs ? r.hostFuncs->utilityFuncs : nullptr;
        // A damaged picture gives the default image rather than a mask of whatever the frame held.
        useDefault = !utility || !utility->readImageFile ||
                     utility->readImageFile(&file, 0, mask, &bounds, 0) != 0;
    } else {
        FillMem(file.path, int32_t(sizeof file.path), 0);
        RemoveGradientRegistration(r);
    }
    // A failed read leaves the path and its registration in place, so useDefault is needed beside
    // the empty-path test.
    if (file.path[0] != 0 && !useDefault) return;
    OwnedFrame image(Bmp2Tavl(kDefaultGradientBitmap, ModuleInstance()));
    if (image.frame) tavlStraightScale(image.frame, mask);
}

void Blend(const TransitionRecord& r, TavlHand mask, const uint32_t formats[4],
           const SoftnessWindow& window, bool field) {
    RowWalk a = Walk(r.sourceA, formats[0]), b = Walk(r.sourceB, formats[1]);
    RowWalk m = Walk(mask, formats[2]), d = Walk(r.destination, formats[3]);
    if (!a.format || !b.format || !m.format || !d.format || !a.row || !b.row || !m.row || !d.row)
        return;
    if (field) {  // every second mask row: 1, 3, 5, ... with bit 0x0100, else 0, 2, 4, ...
        // Must precede the reversal below, which uses the doubled step to find the last row: for
        // height 240 and bit 0x0100 that is mask row 1 + 239 * 2 = 479.
        if (r.sizeFlags & kFieldLower) m.row += m.step;
        m.step *= 2;
    }
    Rect fa, fb, fd;
    tavlGetBounds(r.sourceA, &fa), tavlGetBounds(r.sourceB, &fb), tavlGetBounds(r.destination, &fd);
    // The mask takes no part in these minimums, as Render sizes it from the destination.
    const int32_t width = std::min({fa.right - fa.left, fb.right - fb.left, fd.right - fd.left});
    const int32_t height = std::min({fa.bottom - fa.top, fb.bottom - fb.top, fd.bottom - fd.top});
    if (width <= 0 || height <= 0) return;
    ScratchRows scratch(width);
    if (!scratch.base) return;
    const int32_t quality = (r.qualityFlags & 1) ? 1 : 4;
    const GradientBlendRow blendRow = ChosenGradientBlendRow();
    // Returns the frame's own row when it is already in the blend format, else a converted copy.
    // Each input needs its own scratch row, 0 to 2, because all three are read together; row 3 is
    // for the output.
    auto input = [&](const RowWalk& walk, int i) -> const float* {
        if (walk.format == kBlendFormat) return reinterpret_cast<const float*>(walk.row);
        IR_Convert(walk.row, 0, walk.format, scratch.Row(i), 0, kBlendFormat, width, 1, quality);
        return scratch.Row(i);
    };
    // Bottom row first (rows are independent): the host has just scaled the mask top row first,
    // so its last rows are the ones still in the caches.
    for (RowWalk* w : {&a, &b, &m, &d}) {
        w->row += ptrdiff_t(height - 1) * w->step;
        w->step = -w->step;
    }
    for (int32_t y = 0; y < height; ++y) {
        const float* rowA = input(a, 0);
        const float* rowB = input(b, 1);
        const float* rowM = input(m, 2);
        float* out = d.format == kBlendFormat ? reinterpret_cast<float*>(d.row) : scratch.Row(3);
        blendRow(rowA, rowB, rowM, out, width, window);
        if (d.format != kBlendFormat)
            IR_Convert(out, 0, kBlendFormat, d.row, 0, d.format, width, 1, quality);
        a.row += a.step, b.row += b.step, m.row += m.step, d.row += d.step;
    }
}

int32_t Render(RecordHandle record) {
    TransitionRecord& r = **record;
    GradientWipeSettings settings = ReadGradientSettings(r);
    GradientFileSpec file;
    ResolveGradientFile(r, settings, file);
    // Clamped in the record itself, before MakeWindow divides, so progress cannot exceed 1.
    if (r.part > r.total) r.part = r.total;
    const SoftnessWindow window = MakeWindow(r, settings.softness);

    const Rect f = DestinationBounds(r);
    const int32_t W = HeldWidth(f);
    const int32_t H = HeldHeight(f);
    const bool field = (r.sizeFlags & (kFieldLower | kFieldUpper)) != 0;
    // A field uses every second mask row, so the picture is scaled to twice the height: 240 field
    // rows draw on a mask of 480 and still span the whole picture.
    const int32_t maskHeight = field ? 2 * H : H;

    OwnedFrame mask;
    {
        ScopedSuite creator(r, kTavlCreator2SuiteName, 3);
        const uint32_t aspect = tavlGetPixelAspectRatio(r.destination);
        if (const auto* suite = creator.As<TavlCreator2Suite>())
            suite->newFrame(&mask.frame, 2, kMaskFormat, W, maskHeight, 0, 0, int32_t(aspect >> 16),
                            int32_t(aspect & 0xffff));
    }
    if (!mask.frame) return 0;
    LoadMask(r, file, mask.frame);

    uint32_t formats[4];
    {
        ScopedSuite tavl(r, kTavlSuiteName, 1);
        const auto* suite = tavl.As<TavlSuite>();
        const TavlHand frames[4] = {r.sourceA, r.sourceB, mask.frame, r.destination};
        for (int i = 0; i < 4; ++i) {
            // Stands as the format when the suite or its function is not available.
            formats[i] = FourCC("bgra");
            if (suite && suite->getPixelFormat) suite->getPixelFormat(frames[i], &formats[i]);
        }
    }
    Blend(r, mask.frame, formats, window, field);
    return 0;
}

}  // namespace

constexpr TransitionUnit kGradientWipeUnit{
    .descriptorId = descriptor_id::kGradientWipe,
    .render = Render,
    .setup = Setup,
    .formats = &kTwelveFormats,
};
