// Venetian Blinds: N slats, B growing across every slat from the same side.
#include "contract/host/tavl.h"
#include "framework/core/arith.h"
#include "framework/core/frame_extent.h"
#include "framework/core/settings.h"
#include "framework/core/unit.h"
#include "framework/dialog/number_dialog.h"

namespace {

// ---- settings: one signed 16-bit field, 2 bytes ----
constexpr int16_t kDefaultBands = 8;
constexpr int16_t kMinBands = 2, kMaxBands = 50;

int16_t NumberOfBands(const TransitionRecord& r) {
    const uint8_t* bytes = SettingsBytes(r);
    return bytes ? SettingsI16(bytes, 0) : kDefaultBands;
}

// ---- dialog (template 3800): edit 10 with label 1000 ----
constexpr NumberDialogSpec kDialog = {
    .templateId = 3800,
    .defaultValue = kDefaultBands,
    .low = kMinBands,
    .high = kMaxBands,
    .fieldLength = 2,
    .refusal = RefusalFocus::kField,
    .titleKey = "$$$/Quillon/Transitions/VenetianBlinds/Title=Venetian Blinds Settings",
    .labelKey = "$$$/Quillon/Transitions/VenetianBlinds/NumberOfBands=Number of bands:",
    .okKey = "$$$/Quillon/Transitions/VenetianBlinds/OK=OK",
    .cancelKey = "$$$/Quillon/Transitions/VenetianBlinds/Cancel=Cancel",
};

void CopyBandRect(TavlHand source, TavlHand destination, const Rect& rect) {
    tavlStraightCopyRect(source, rect.left, rect.top, destination, rect.left, rect.top, rect.right,
                         rect.bottom);
}

int32_t Render(RecordHandle record) {
    const TransitionRecord& r = **record;
    const int16_t N = NumberOfBands(r);
    if (N <= 0) return 0;
    const Rect f = DestinationBounds(r);
    const int32_t W = HeldWidth(f);
    const int32_t H = HeldHeight(f);
    const double p = ProgressD(r);
    const bool rows = (r.direction & kTop) != 0;
    // The slats, measured from 0, tile a frame whose bounds start at 0: every one copies its A
    // part, then its B part (even when empty). Elsewhere the columns or rows no slat reaches show
    // A, laid down first, rather than what the destination held before.
    if (f.left != 0 || f.top != 0) tavlStraightCopy(r.sourceA, r.destination);
    for (int32_t i = 0; i < N; ++i) {
        Rect a, b;
        if (rows) {
            const int32_t y0 = hold16(int64_t(i) * H / N), y1 = hold16(int64_t(i + 1) * H / N);
            const int32_t g = hold16((y1 - y0) * p);
            b = {f.left, y0, f.right, y0 + g};
            a = {f.left, y0 + g, f.right, y1};
        } else {
            const int32_t x0 = hold16(int64_t(i) * W / N), x1 = hold16(int64_t(i + 1) * W / N);
            const int32_t g = hold16((x1 - x0) * p);
            b = {x0, f.top, x0 + g, f.bottom};
            a = {x0 + g, f.top, x1, f.bottom};
        }
        CopyBandRect(r.sourceA, r.destination, a);
        CopyBandRect(r.sourceB, r.destination, b);
    }
    return 0;
}

}  // namespace

constexpr TransitionUnit kVenetianBlindsUnit{
    .descriptorId = descriptor_id::kVenetianBlinds,
    .render = Render,
    .setup = NumberDialog<kDialog>::Setup,
    .formats = &kTwelveFormats,
};
