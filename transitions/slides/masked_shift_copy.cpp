/*
 * Moves the marked pixels of one frame to a shifted place in another. ClipShiftedCopy first
 * reduces the two rectangles to one destination area and a shift, then MaskedShiftCopy walks that
 * area row by row. Pixels are addressed only inside the clipped area, so the row loop does no
 * bounds tests of its own.
 */
#include "transitions/slides/masked_shift_copy.h"

#include "framework/shapes/mask_raster.h"

namespace {

// Inclusive, so a rectangle that merely abuts the frame passes; clipping then empties it and the
// second test in ClipShiftedCopy rejects it.
bool Touches(const Rect& r, const Rect& frame) {
    return r.right >= frame.left && r.left <= frame.right && r.bottom >= frame.top &&
           r.top <= frame.bottom;
}
bool NonEmpty(const Rect& r) {
    return r.left < r.right && r.top < r.bottom;
}

}  // namespace

bool ClipShiftedCopy(const Rect& sf, const Rect& df, Rect a, Rect b, ShiftedArea& area) {
    if (!NonEmpty(a) || !NonEmpty(b) || a.right - a.left != b.right - b.left ||
        a.bottom - a.top != b.bottom - b.top || !Touches(a, sf) || !Touches(b, df))
        return false;

    // Clip in this order, moving the matching edge of the other rectangle by the same amount.
    bool clipped = false;
    // Each clip moves both rectangles' edges inward equally, so sizes keep matching and no later
    // clip undoes an earlier one. With a.left -10, b.left 20 and sf.left 0, they become 0 and 30:
    // the shift stays -30.
    auto clipHigh = [&](int32_t& edge, int32_t& other, int32_t limit) {
        if (edge > limit) other -= edge - limit, edge = limit, clipped = true;
    };
    auto clipLow = [&](int32_t& edge, int32_t& other, int32_t limit) {
        if (edge < limit) other += limit - edge, edge = limit, clipped = true;
    };
    clipHigh(a.right, b.right, sf.right);
    clipHigh(b.right, a.right, df.right);
    clipLow(a.left, b.left, sf.left);
    clipLow(b.left, a.left, df.left);
    clipLow(b.top, a.top, df.top);
    clipLow(a.top, b.top, sf.top);
    clipHigh(a.bottom, b.bottom, sf.bottom);
    clipHigh(b.bottom, a.bottom, df.bottom);
    if (clipped && (!NonEmpty(a) || !NonEmpty(b) || !Touches(a, sf) || !Touches(b, df)))
        return false;
    area = {b, a.left - b.left, a.top - b.top};
    return true;
}

void MaskedShiftCopy(TavlHand source, TavlHand destination, Rect a, Rect b, const uint8_t* mask) {
    if (!mask || !source || !destination) return;
    const TavlHeader& s = **source;
    const TavlHeader& d = **destination;
    ShiftedArea area;
    if (!ClipShiftedCopy(s.bounds, d.bounds, a, b, area)) return;
    // Each run of marked pixels of a row is one copy.
    const Rect& df = d.bounds;
    const int32_t stride = MaskStride(df.right - df.left);
    for (int32_t y = area.to.bottom - 1; y >= area.to.top; --y) {
        // Mask rows count down from the frame's top, unlike the pixel rows, which PixelAt counts
        // from the bottom.
        const uint8_t* bits = mask + size_t(y - df.top) * size_t(stride);
        ForEachMaskRun(bits, area.to.left - df.left, area.to.right - df.left,
                       [&](int32_t x0, int32_t x1) {
                           const int32_t x = df.left + x0;
                           std::memmove(PixelAt(d, x, y), PixelAt(s, x + area.dx, y + area.dy),
                                        4 * size_t(x1 - x0));
                       });
    }
}
