// Flip Over: the frame is cut into bands that turn over like cards, A's bands turning edge-on over
// a fill colour in the first half and B's turning from edge-on to flat in the second.
#include <algorithm>
#include <cstring>
#include <type_traits>

#include "contract/host/tavl.h"
#include "contract/host/utility.h"
#include "framework/core/arith.h"
#include "framework/core/frame_extent.h"
#include "framework/core/settings.h"
#include "framework/core/unit.h"
#include "framework/dialog/dialog.h"

namespace {

// ---- settings: 8 bytes ----
struct FlipOverSettings {
    int16_t bands = 1;
    uint8_t unused[2] = {0, 0};        // copied with the block
    uint32_t fillColor = 0x808080;     // 0x00BBGGRR
};
static_assert(sizeof(FlipOverSettings) == 8);

// The host keeps the block at the size the descriptor declares, 6 bytes: the colour's blue byte
// (offset 6) and the byte after it lie past such a block. Every read and write is bounded by the
// block the host really holds: its handle's size, or the declared 6 bytes when the host cannot
// tell.
constexpr int32_t kDeclaredBytes = 6;

int32_t HeldBytes(const TransitionRecord& r) {
    if (!r.settings || !*r.settings) return 0;
    const MemoryFuncs* memory = r.hostFuncs ? r.hostFuncs->memoryFuncs : nullptr;
    const int32_t size =
        memory && memory->getHandleSize ? memory->getHandleSize(r.settings) : kDeclaredBytes;
    return std::clamp(size, 0, int32_t(sizeof(FlipOverSettings)));
}

// The block's bytes over the defaults: the bytes a short block lacks keep their defaults, so the
// declared 6 bytes of the default settings read back as the default grey.
FlipOverSettings ReadSettings(const uint8_t* bytes, int32_t held) {
    FlipOverSettings s;
    if (bytes) std::memcpy(&s, bytes, size_t(held));
    return s;
}
FlipOverSettings ReadSettings(const TransitionRecord& r) {
    return ReadSettings(SettingsBytes(r), HeldBytes(r));
}

// The host fills with 0xAARRGGBB; the settings hold 0x00BBGGRR.
uint32_t HostColour(uint32_t colorRef) {
    return 0xFF000000u | (colorRef & 0xFF) << 16 | (colorRef & 0xFF00) | (colorRef >> 16 & 0xFF);
}

int32_t Render(RecordHandle record) {
    TransitionRecord& r = **record;
    const FlipOverSettings s = ReadSettings(r);
    const Rect f = (*r.destination)->bounds;
    const int16_t W = HeldWidth(f), H = HeldHeight(f);
    const int64_t part = r.part, half = r.total / 2;
    if (part == 0) return tavlCopy(r.sourceA, r.destination, &f, &f, 0), 0;
    if (part == r.total) return tavlCopy(r.sourceB, r.destination, &f, &f, 0), 0;
    tavlFillRect(r.destination, &f, HostColour(s.fillColor));
    if (part == half || !r.drawProcs || !r.drawProcs->stretchRectToFixedQuad) return 0;

    const bool firstHalf = part < half;
    const int32_t n = s.bands;
    const bool horizontal = (r.direction & 0x01) != 0;
    const int32_t E = horizontal ? H : W;
    for (int32_t i = 0; i < n; ++i) {
        const int16_t x0 = hold16(int64_t(W) * i / n), x1 = hold16(int64_t(W) * (i + 1) / n);
        const int16_t y0 = hold16(int64_t(H) * i / n), y1 = hold16(int64_t(H) * (i + 1) / n);
        Rect source;
        FixedQuad q;
        int32_t hb;  // half the band's depth in 16.16
        if (horizontal) {
            source = {f.left, y0, f.right, y1};
            q.corner[0] = {ToFixed(f.left), ToFixed(y0)};
            q.corner[1] = {ToFixed(f.right), ToFixed(y0)};
            q.corner[2] = {ToFixed(f.right), ToFixed(y1)};
            q.corner[3] = {ToFixed(f.left), ToFixed(y1)};
            hb = (y1 - y0) * 32768;
        } else {
            source = {x0, f.top, x1, f.bottom};
            q.corner[0] = {ToFixed(x0), ToFixed(f.top)};
            q.corner[1] = {ToFixed(x1), ToFixed(f.top)};
            q.corner[2] = {ToFixed(x1), ToFixed(f.bottom)};
            q.corner[3] = {ToFixed(x0), ToFixed(f.bottom)};
            hb = (x1 - x0) * 32768;
        }
        // Corners moved in 64 bits and held in 32: past the end of the transition (part beyond
        // total) a move reaches the 32-bit range.
        using Corner = std::remove_reference_t<decltype(q.corner[0])>;
        auto at = [](int64_t x, int64_t y) { return Corner{hold32(x), hold32(y)}; };
        auto& tl = q.corner[0];
        auto& tr = q.corner[1];
        auto& br = q.corner[2];
        auto& bl = q.corner[3];
        if (firstHalf) {
            // A's band turns edge-on: its near edge widens by E / 4, its far edge narrows by E / 8.
            const double fr = double(part) / double(half);
            const int64_t a = trunc32(hb * fr);
            const int64_t e4 = trunc32(double(E) * 16384 * fr), e8 = trunc32(double(E) * 8192 * fr);
            if (horizontal) {
                tl = at(tl.x - e4, tl.y + a), tr = at(tr.x + e4, tr.y + a);
                br = at(br.x - e8, br.y - a), bl = at(bl.x + e8, bl.y - a);
            } else {
                tl = at(tl.x + a, tl.y + e8), bl = at(bl.x + a, bl.y - e8);
                tr = at(tr.x - a, tr.y - e4), br = at(br.x - a, br.y + e4);
            }
        } else {
            // B's band turns from edge-on to flat, its edges moving out from the centre line.
            const double g = double(part - half) / double(half);
            const double h = double(2 * half - part) / double(half);
            const int64_t a = trunc32(hb * g);
            const int64_t e8 = trunc32(double(E) * 8192 * h), e4 = trunc32(double(E) * 16384 * h);
            if (horizontal) {
                tl = at(tl.x + e8, tl.y + hb - a), tr = at(tr.x - e8, tr.y + hb - a);
                br = at(br.x + e4, br.y - hb + a), bl = at(bl.x - e4, bl.y - hb + a);
            } else {
                tl = at(tl.x + hb - a, tl.y - e4), bl = at(bl.x + hb - a, bl.y + e4);
                tr = at(tr.x - hb + a, tr.y + e8), br = at(br.x - hb + a, br.y - e8);
            }
        }
        r.drawProcs->stretchRectToFixedQuad(firstHalf ? r.sourceA : r.sourceB, r.destination,
                                            &source, &q);
    }
    return 0;
}

// ---- settings dialog (template 2500): the band count and a colour swatch ----
constexpr int kBandsField = 10, kSwatch = 11;
constexpr DialogField kFields[] = {
    {
        .controlId = kBandsField,
        .offset = 0,
        .lo = 1,
        .hi = 8,
        .defaultValue = 1,
        .textLimit = 2,
        .isSigned = true,
    },
};
constexpr DialogText kTexts[] = {
    {.controlId = 1000, .key = "$$$/Quillon/Transitions/FlipOver/BandsLabel=Bands:"},
    {.controlId = 1001, .key = "$$$/Quillon/Transitions/FlipOver/FillColorLabel=Fill Color:"},
};
RecordHandle g_dialogRecord = nullptr;

// The working copy of the settings, kept on the dialog as its "DREFHI" property.
FlipOverSettings* Working(HWND dialog) {
    Handle h = WorkingState(dialog);
    return h && *h ? reinterpret_cast<FlipOverSettings*>(*h) : nullptr;
}

void StartWorkingCopy(HWND dialog, const uint8_t* settings) {
    TransitionRecord* r = RecordOf(g_dialogRecord);
    if (!r) return;
    if (Handle h = AttachWorkingState(dialog, *r, int32_t(sizeof(FlipOverSettings)))) {
        const FlipOverSettings s = ReadSettings(settings, settings ? HeldBytes(*r) : 0);
        std::memcpy(*h, &s, sizeof s);
    }
}

// OK writes the working copy's bytes after the band count (the unused pair, kept as read, and
// the colour) as far as the block holds them: there is no host call to grow a handle, and a host
// that keeps the declared 6 bytes would drop a replacement's last two anyway, so a 6-byte block
// gets the colour's red and green and its blue stays the default when read back. A block the
// dialog has just made gets them all, none left as the allocation found them.
void StoreWorkingBytes(HWND dialog, uint8_t* block) {
    const FlipOverSettings* w = Working(dialog);
    const TransitionRecord* r = RecordOf(g_dialogRecord);
    if (!w || !r) return;
    constexpr int32_t kAfterBands = 2;
    const int32_t fits = std::max(HeldBytes(*r) - kAfterBands, 0);
    std::memcpy(block + kAfterBands, reinterpret_cast<const uint8_t*>(w) + kAfterBands,
                size_t(fits));
}

constexpr DialogSpec kDialog = {
    .titleKey = "$$$/Quillon/Transitions/FlipOver/Title=Flip Over Settings",
    .texts = kTexts,
    .textCount = 2,
    .cancelKey = "$$$/Quillon/Transitions/FlipOver/Cancel=Cancel",
    .okKey = "$$$/Quillon/Transitions/FlipOver/OK=OK",
    .fields = kFields,
    .fieldCount = 1,
    .settingsSize = int32_t(sizeof(FlipOverSettings)),
    .placement = DialogPlacement::kHost,
    .refusal = RefusalFocus::kFieldSelect,
    .initExtra = StartWorkingCopy,
    .storeExtra = StoreWorkingBytes,
};

void PaintSwatch(HWND dialog) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(dialog, &paint);
    const FlipOverSettings* w = Working(dialog);
    RECT swatch = ControlRectInDialog(dialog, kSwatch);
    swatch = {swatch.left + 1, swatch.top + 1, swatch.right - 1, swatch.bottom - 1};
    if (w) {
        if (HBRUSH brush = CreateSolidBrush(w->fillColor & 0xFFFFFF)) {
            FillRect(dc, &swatch, brush);
            DeleteObject(brush);
        }
    }
    EndPaint(dialog, &paint);
}

void PickColour(HWND dialog, LPARAM where) {
    const RECT swatch = ControlRectInDialog(dialog, kSwatch);
    const int x = GET_X_LPARAM(where), y = GET_Y_LPARAM(where);
    FlipOverSettings* w = Working(dialog);
    if (!w || x < swatch.left || x >= swatch.right || y < swatch.top || y >= swatch.bottom) return;
    static const uint8_t kEmptyTitle[2] = {0, 0};
    uint32_t chosen = 0;
    qkColorPicker(kEmptyTitle, &w->fillColor, &chosen);
    w->fillColor = chosen;
    InvalidateRect(dialog, nullptr, TRUE);
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            PaintSwatch(dialog);
            return 1;
        case WM_LBUTTONDOWN:
            PickColour(dialog, lParam);
            return 1;
        case WM_CLOSE:
            if (TransitionRecord* r = RecordOf(g_dialogRecord))
                ReleaseWorkingState(dialog, r->hostFuncs);
            break;
        default:
            break;
    }
    return FieldDialogProc(dialog, message, wParam, lParam, kDialog, g_dialogRecord);
}

int32_t Setup(RecordHandle record) {
    return RunSettingsDialog(record, 2500, DialogProc, g_dialogRecord);
}

}  // namespace

constexpr TransitionUnit kFlipOverUnit{
    .descriptorId = descriptor_id::kFlipOver,
    .render = Render,
    .setup = Setup,
};
