// Stretch In: B comes in as bands that start hugely stretched and relax to their natural size,
// alternate bands stretched twice as far, while A fades out over them during the first half.
#include <algorithm>

#include "contract/host/tavl.h"
#include "framework/core/arith.h"
#include "framework/core/frame_extent.h"
#include "framework/core/settings.h"
#include "framework/core/unit.h"
#include "framework/dialog/number_dialog.h"

namespace {

// ---- settings: the number of bands, 2 bytes (stored unsigned, used as signed 16-bit) ----
constexpr NumberDialogSpec kDialog = {
    .templateId = 3600,
    .defaultValue = 1,
    .low = 1,
    .high = 1000,
    .fieldLength = 4,
    .refusal = RefusalFocus::kField,
    .titleKey = "$$$/Quillon/Transitions/StretchIn/Title=Stretch In Settings",
    .labelKey = "$$$/Quillon/Transitions/StretchIn/BandsLabel=Bands:",
    .okKey = "$$$/Quillon/Transitions/StretchIn/OK=OK",
    .cancelKey = "$$$/Quillon/Transitions/StretchIn/Cancel=Cancel",
};

}  // namespace

// The opacity of B's share at `part`: 0 at the start, 255 from the midpoint on. With a total of 1
// (no midpoint) the fade is already complete.
int32_t StretchInAlpha(int32_t part, int32_t total) {
    const int64_t half = total / 2;
    if (half <= 0) return 255;
    return int32_t(std::min<int64_t>(part, half) * 255 / half);
}

namespace {

int32_t Render(RecordHandle record) {
    TransitionRecord& r = **record;
    const uint8_t* bytes = SettingsBytes(r);
    const int32_t N = bytes ? SettingsI16(bytes, 0) : kDialog.defaultValue;
    const Rect f = (*r.destination)->bounds;
    const int16_t W = HeldWidth(f), H = HeldHeight(f);
    const double t = ProgressD(r);
    const int64_t rem = int64_t(r.total) - r.part;
    // Extra stretch of odd (3) and even (6) bands, falling to 0 at the end.
    const int16_t w3 = hold16(3 * int64_t(W) * rem / r.total), w6 = hold16(6 * int64_t(W) * rem / r.total);
    const int16_t h3 = hold16(3 * int64_t(H) * rem / r.total), h6 = hold16(6 * int64_t(H) * rem / r.total);
    // At least B's edge column (row): while less than one would be in view, the bands still
    // cover the frame with it rather than leaving the destination as it was.
    const int16_t wt = std::max<int16_t>(hold16(W * t), 1);
    const int16_t ht = std::max<int16_t>(hold16(H * t), 1);
    const int32_t alpha = StretchInAlpha(r.part, r.total);

    // The bands, measured from 0, cover a frame whose bounds start at 0: the destination is not
    // filled with A first. Elsewhere the rows or columns no band reaches show B in place under
    // A's fade, rather than what the destination held before.
    if (f.left != 0 || f.top != 0) tavlStraightCopy(r.sourceB, r.destination);
    for (int32_t k = 0; k < N; ++k) {
        const int16_t x0 = hold16(int64_t(k) * W / N), x1 = hold16(int64_t(k + 1) * W / N);
        const int16_t y0 = hold16(int64_t(k) * H / N), y1 = hold16(int64_t(k + 1) * H / N);
        const bool odd = k % 2 != 0;
        Rect src, dst;
        switch (r.direction) {
            case kTop:
                src = {x0, f.bottom - ht, x1, f.bottom};
                dst = {x0, f.top, x1, f.bottom + (odd ? h3 : h6)};
                break;
            case kBottom:
                src = {x0, f.top, x1, f.top + ht};
                dst = {x0, f.top - (odd ? h3 : h6), x1, f.bottom};
                break;
            case kRight:
                src = {f.left, y0, f.left + wt, y1};
                dst = {f.left - (odd ? w3 : w6), y0, f.right, y1};
                break;
            default:  // left, and the values that name no edge
                src = {f.right - wt, y0, f.right, y1};
                dst = {f.left, y0, f.right + (odd ? w3 : w6), y1};
                break;
        }
        tavlCopy(r.sourceB, r.destination, &src, &dst, 0x4000);
    }
    if (alpha < 255) {
        // Blend mode: the byte 255 - alpha sign-extended from 8 bits, with bit 15 set.
        const int32_t mode = int32_t(int8_t(uint8_t(255 - alpha))) | 0x8000;
        tavlCopy(r.sourceA, r.destination, &f, &f, mode);
    }
    return 0;
}

}  // namespace

constexpr TransitionUnit kStretchInUnit{
    .descriptorId = descriptor_id::kStretchIn,
    .render = Render,
    .setup = NumberDialog<kDialog>::Setup,
};
