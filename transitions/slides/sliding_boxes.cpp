// Sliding Boxes: the bands of B come in one after the other at the same speed, each stopping at
// its place, the last arriving at the end.
#include <algorithm>

#include "contract/host/tavl.h"
#include "framework/core/arith.h"
#include "framework/core/frame_extent.h"
#include "framework/core/settings.h"
#include "framework/core/unit.h"
#include "framework/dialog/number_dialog.h"

namespace {

// Setup takes its dialog from this spec and NumberOfBands its fallback, so a record without
// settings bytes renders with the same 8 bands.
constexpr NumberDialogSpec kDialog = {
    .templateId = 3400,
    .defaultValue = 8,
    .low = 3,
    .high = 32,
    .fieldLength = 2,
    .refusal = RefusalFocus::kField,
    .titleKey = "$$$/Quillon/Transitions/SlidingBoxes/Title=Sliding Boxes Settings",
    .labelKey = "$$$/Quillon/Transitions/SlidingBoxes/NumberOfBands=Number of bands:",
    .okKey = "$$$/Quillon/Transitions/SlidingBoxes/OK=OK",
    .cancelKey = "$$$/Quillon/Transitions/SlidingBoxes/Cancel=Cancel",
};

int16_t NumberOfBands(const TransitionRecord& r) {
    const uint8_t* bytes = SettingsBytes(r);
    return bytes ? SettingsI16(bytes, 0) : kDialog.defaultValue;
}

// One distance, growing with t, moves the bands, and min or max stops each at its own place b0.
// Starts lie two band sizes apart but resting places only one, so the bands arrive in turn.
int32_t Render(RecordHandle record) {
    TransitionRecord& r = **record;
    const int32_t N = NumberOfBands(r);
    const int32_t M = 2 * N - 1;
    const double t = ProgressD(r);
    const Rect f = DestinationBounds(r);
    const int16_t W = HeldWidth(f), H = HeldHeight(f);

    tavlCopy(r.sourceA, r.destination, &f, &f, 0);
    // A zero or negative stored count would break the divisions by N, so A alone stays on the
    // frame.
    if (N <= 0) return 0;
    const int16_t WM = hold16(int64_t(W) * M / N), HM = hold16(int64_t(H) * M / N);
    const int16_t WMt = hold16(W * t * M / N), HMt = hold16(H * t * M / N);
    const bool vertical = r.direction == kTop || r.direction == kBottom;
    const int32_t E = vertical ? H : W;
    for (int32_t i = 0; i < N; ++i) {
        const int16_t b0 = hold16(int64_t(i) * E / N);
        // Subtracting truncated edges lets the bands tile E without gaps: for E = 100 and N = 8
        // the sizes run 12, 13, 12, 13.
        const int16_t s = hold16(int64_t(i + 1) * E / N - b0);
        Rect D, S;
        switch (r.direction) {
            case kTop: {  // from the top, the lowest band first
                // With H = 800 and N = 8, HM is 1500: band 7 (b0 = 700) starts at -100, just out
                // of view, and stops once HMt reaches 800, while band 0 needs all 1500.
                const int32_t pos = std::min(2 * b0 - HM + HMt, int32_t(b0));
                D = {f.left, std::max(pos, f.top), f.right, pos + s};
                // Matching the clipped height keeps a partly visible band unscaled.
                S = {f.left, b0, f.right, b0 + (D.bottom - D.top)};
                break;
            }
            case kRight: {  // from the right, the leftmost first
                const int32_t pos = std::max(2 * b0 - WMt + W, int32_t(b0));
                D = {pos, f.top, std::min(pos + s, f.right), f.bottom};
                S = {b0, f.top, b0 + (D.right - D.left), f.bottom};
                break;
            }
            case kBottom: {  // from the bottom, the topmost first; squeezed while partly below
                const int32_t pos = std::max(2 * b0 - HMt + H, int32_t(b0));
                D = {f.left, pos, f.right, std::min(pos + s, f.bottom)};
                S = {f.left, b0, f.right, b0 + s};
                break;
            }
            default: {  // from the left, the rightmost first
                const int32_t pos = std::min(2 * b0 - WM + WMt, int32_t(b0));
                D = {std::max(pos, f.left), f.top, pos + s, f.bottom};
                S = {b0, f.top, b0 + (D.right - D.left), f.bottom};
                break;
            }
        }
        // Clipping inverts the rectangle of a band still wholly outside, for example top 0 and
        // bottom -1400 for band 0 at the start.
        if (D.right >= D.left && D.bottom >= D.top) tavlCopy(r.sourceB, r.destination, &S, &D, 0);
    }
    return 0;
}

}  // namespace

constexpr TransitionUnit kSlidingBoxesUnit{
    .descriptorId = descriptor_id::kSlidingBoxes,
    .render = Render,
    .setup = NumberDialog<kDialog>::Setup,
};
