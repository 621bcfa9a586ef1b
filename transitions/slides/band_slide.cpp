// Band Slide: alternate bands of B slide in from opposite sides, as rows, columns or diagonal
// stripes (the stripes through a mask and a shifted copy).
#include "contract/host/tavl.h"
#include "framework/core/arith.h"
#include "framework/core/frame_extent.h"
#include "framework/core/settings.h"
#include "framework/core/unit.h"
#include "framework/dialog/number_dialog.h"
#include "framework/owners.h"
#include "framework/shapes/mask_raster.h"
#include "transitions/slides/masked_shift_copy.h"

namespace {

// ---- settings: the number of bands, 2 bytes (stored unsigned, used as signed 16-bit) ----
constexpr NumberDialogSpec kDialog = {
    .templateId = 1900,
    .defaultValue = 7,
    .low = 2,
    .high = 1000,
    .fieldLength = 4,
    .refusal = RefusalFocus::kField,
    .titleKey = "$$$/Quillon/Transitions/BandSlide/Title=Band Slide Settings",
    .labelKey = "$$$/Quillon/Transitions/BandSlide/NumBands=Number of bands:",
    .okKey = "$$$/Quillon/Transitions/BandSlide/OK=OK",
    .cancelKey = "$$$/Quillon/Transitions/BandSlide/Cancel=Cancel",
};

// Falls back to the dialog's default of 7 when the record carries no settings. The value isn't
// held to the dialog's range here, but with zero or less the band loops never run, so nothing
// divides by it and the frame stays A.
int16_t NumberOfBands(const TransitionRecord& r) {
    const uint8_t* bytes = SettingsBytes(r);
    return bytes ? SettingsI16(bytes, 0) : kDialog.defaultValue;
}

Rect Moved(Rect r, int32_t dx, int32_t dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// ---- rows or columns from opposite sides ----
void RenderStraightBands(TransitionRecord& r, const Rect& f, int32_t N, int16_t W, int16_t H,
                         int16_t wP, int16_t hP) {
    // Any direction other than 5 that reaches this function gives rows.
    const bool columns = r.direction == 5;
    auto band = [&](int32_t i) {
        // Each band ends where the next begins, since both edges come from the same formula, so
        // rounding leaves no gap or overlap. With W = 100 and N = 7, bands 0 and 1 are 0..14 and
        // 14..28, and the last is 85..100. The product is taken in 64 bits before the division.
        const int16_t b0 = hold16(int64_t(i) * (columns ? W : H) / N);
        const int16_t b1 = hold16(int64_t(i + 1) * (columns ? W : H) / N);
        Rect dst, src;
        if (columns && i % 2 == 0) {  // even columns rise from the bottom
            dst = {b0, f.bottom - hP, b1, f.bottom};
            // The band brings in B's near edge first. In a frame 100 high starting at 0 with hP =
            // 30, rows 70..100 receive B's rows 0..30; the odd columns receive B's rows 70..100 at
            // 0..30.
            src = Moved(dst, 0, -(f.bottom - hP));
        } else if (columns) {  // odd columns drop from the top
            dst = {b0, f.top, b1, f.top + hP};
            src = Moved(dst, 0, f.bottom - f.top - hP);
        } else if (i % 2 == 0) {  // even rows come in from the right
            dst = {f.right - wP, b0, f.right, b1};
            src = Moved(dst, -(f.right - wP), 0);
        } else {  // odd rows from the left
            dst = {f.left, b0, f.left + wP, b1};
            src = Moved(dst, f.right - f.left - wP, 0);
        }
        tavlCopy(r.sourceB, r.destination, &src, &dst, 0);
    };
    for (int32_t i = 0; i < N; i += 2) band(i);
    for (int32_t i = 1; i < N; i += 2) band(i);
}

// ---- diagonal stripes (directions 80 and 160) ----
void RenderDiagonalBands(TransitionRecord& r, const Rect& f, int32_t N, int16_t W, int16_t H,
                         int16_t D, int16_t e, SizeFlagSteps st) {
    // The distance still to go, split so that the shift runs along the stripes' own slope. It
    // reaches zero when e does, and both sets of stripes then lie in place.
    const int32_t ox = e * st.stepB, oy = e * st.stepA;
    const int32_t cx = f.left + W / 2, cy = f.top + H / 2;
    // Lx, Ty and Rx push the stripe ends outside the frame so that the slanted ends never show.
    // For 80 x 60 with steps of 1, the rising edge at s = 0 runs from (-30, 30) to (40, -40),
    // through the top-left corner; at s = D = 70 it passes through the bottom-right one.
    const int32_t Lx = f.left - (st.stepB * H / st.stepA) / 2;
    const int32_t Ty = f.top - (st.stepA * W / st.stepB) / 2;
    const int32_t Rx = f.right + (st.stepB * H / st.stepA) / 2;
    const bool rising = r.direction == 80;
    const Rect a1 = rising ? Moved(f, -ox, +oy) : Moved(f, -ox, -oy);
    const Rect a2 = rising ? Moved(f, +ox, -oy) : Moved(f, +ox, +oy);

    HostBlock vertices = AllocateHostBlock(r, 5 * int32_t(sizeof(IntPoint)));
    if (vertices.IsNull()) return;
    IntPoint* v = vertices.As<IntPoint>();
    MaskRaster mask = MakeMaskRaster(f);
    // Even stripes go in the first pass and odd ones in the second, because each set needs its own
    // shift. One mask serves both, so it must be cleared before each pass.
    for (int32_t pass = 0; pass < 2; ++pass) {
        MaskClearRect(mask, Rect{0, 0, mask.width, mask.height});
        for (int32_t i = pass; i < N; i += 2) {
            const int32_t s0 = hold16(int64_t(i) * D / N), s1 = hold16(int64_t(i + 1) * D / N);
            // Vertices in frame coordinates, drawn into the mask relative to the frame's corner.
            if (rising) {
                v[0] = {Lx + s0 * st.stepB, cy + s0 * st.stepA};
                v[1] = {Lx + s1 * st.stepB, cy + s1 * st.stepA};
                v[2] = {cx + s1 * st.stepB, Ty + s1 * st.stepA};
                v[3] = {cx + s0 * st.stepB, Ty + s0 * st.stepA};
            } else {
                v[0] = {cx - s0 * st.stepB, Ty + s0 * st.stepA};
                v[1] = {cx - s1 * st.stepB, Ty + s1 * st.stepA};
                v[2] = {Rx - s1 * st.stepB, cy + s1 * st.stepA};
                v[3] = {Rx - s0 * st.stepB, cy + s0 * st.stepA};
            }
            // Closes the outline by repeating the first vertex.
            v[4] = v[0];
            for (int k = 0; k < 5; ++k) v[k] = {v[k].x - f.left, v[k].y - f.top};
            MaskFillPolygon(mask, v, 5);
        }
        HostBlock bits = HandOutMaskBits(mask, r);
        if (!bits.IsNull())
            MaskedShiftCopy(r.sourceB, r.destination, pass == 0 ? a1 : a2, f, bits.As<uint8_t>());
    }
}

int32_t Render(RecordHandle record) {
    TransitionRecord& r = **record;
    const int32_t N = NumberOfBands(r);
    const SizeFlagSteps st = StepsFromSizeFlags(r.sizeFlags);
    const double t = ProgressD(r);
    const Rect f = DestinationBounds(r);
    const int16_t W = HeldWidth(f), H = HeldHeight(f);
    const int16_t wP = hold16(W * t), hP = hold16(H * t);
    // Half the width plus half the height in step units: the full range of s across the stripes,
    // and also the distance each stripe travels. For 80 x 60 with steps of 1 it is 70.
    const int16_t D = hold16(int64_t(W / st.stepB) / 2 + (H / st.stepA) / 2);
    const int16_t Dp = hold16(D * t);
    const int16_t e = hold16(int64_t(D) - Dp);

    // A must go down first, as the bands overwrite only what they cover. It is also what remains
    // if the diagonal path gets no vertex block.
    tavlCopy(r.sourceA, r.destination, &f, &f, 0);
    if (r.direction == 80 || r.direction == 160)
        RenderDiagonalBands(r, f, N, W, H, D, e, st);
    else
        RenderStraightBands(r, f, N, W, H, wP, hP);
    return 0;
}

}  // namespace

constexpr TransitionUnit kBandSlideUnit{
    .descriptorId = descriptor_id::kBandSlide,
    .render = Render,
    .setup = NumberDialog<kDialog>::Setup,
    .formats = &kFourFormats,
};
