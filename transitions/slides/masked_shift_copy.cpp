#include "transitions/slides/masked_shift_copy.h"

#include <cstring>

#include "framework/shapes/mask_raster.h"

namespace {

bool Touches(const Rect& r, const Rect& frame) {
    return r.right >= frame.left && r.left <= frame.right && r.bottom >= frame.top &&
           r.top <= frame.bottom;
}
bool NonEmpty(const Rect& r) { return r.left < r.right && r.top < r.bottom; }

}  // namespace

void MaskedShiftCopy(TavlHand source, TavlHand destination, Rect a, Rect b, const uint8_t* mask) {
    if (!mask || !source || !destination) return;
    const TavlHeader& s = **source;
    const TavlHeader& d = **destination;
    const Rect& sf = s.bounds;
    const Rect& df = d.bounds;
    if (!NonEmpty(a) || !NonEmpty(b) || a.right - a.left != b.right - b.left ||
        a.bottom - a.top != b.bottom - b.top || !Touches(a, sf) || !Touches(b, df))
        return;

    // Clip in this order, moving the matching edge of the other rectangle by the same amount.
    bool clipped = false;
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
    if (clipped && (!NonEmpty(a) || !NonEmpty(b) || !Touches(a, sf) || !Touches(b, df))) return;

    const int32_t stride = MaskStride(df.right - df.left);
    const int32_t dx = a.left - b.left, dy = a.top - b.top;
    for (int32_t y = b.bottom - 1; y >= b.top; --y) {
        const uint8_t* bits = mask + size_t(y - df.top) * size_t(stride);
        auto* to = static_cast<uint8_t*>(d.pixels) + int64_t(d.rowBytes) * (df.bottom - 1 - y);
        const auto* from = static_cast<const uint8_t*>(s.pixels) +
                           int64_t(s.rowBytes) * (sf.bottom - 1 - (y + dy));
        for (int32_t x = b.left; x < b.right; ++x) {
            const int32_t bit = x - df.left;
            if ((bits[bit >> 3] >> (7 - (bit & 7))) & 1)
                std::memcpy(to + 4 * (x - df.left), from + 4 * (x + dx - sf.left), 4);
        }
    }
}
