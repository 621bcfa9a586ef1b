// The host's two-source composites: a one-bit mask or a region chooses, pixel by pixel, between
// an inside and an outside source. Both work on runs: a run of equal mask bits, or a region span,
// is one row copy.
#include <algorithm>
#include <cstring>

#include "contract/host/tavl.h"
#include "contract/shapes/mask.h"
#include "contract/shapes/region.h"
#include "host/composite_rows.h"

namespace {

struct TwoSources {
    FrameView dst, in, out;
    int32_t width = 0, height = 0;  // the part all three frames hold
    bool ok = false;

    TwoSources(TavlHand inside, TavlHand outside, TavlHand destination)
        : dst(ViewFrame(destination)), in(ViewFrame(inside)), out(ViewFrame(outside)) {
        using composite_rows::FourChannel;
        ok = FourChannel(dst) && FourChannel(in) && FourChannel(out);
        width = std::min({dst.width, in.width, out.width});
        height = std::min({dst.height, in.height, out.height});
    }
};

// Pixels [x0, x1) of row y from the source onto the destination.
void CopyRun(const FrameView& dst, SourceRows& src, int32_t y, int32_t x0, int32_t x1) {
    if (x1 <= x0) return;
    const uint8_t* from = src.Row(y, x0, x1);
    if (!from) return;
    const int32_t bpp = dst.format->bytesPerPixel;
    std::memmove(dst.Row(y) + int64_t(x0) * bpp, from, size_t(x1 - x0) * size_t(bpp));
}

// End of the run of equal bits starting at x; bits at or past `limit` read as 0. Whole bytes
// are skipped eight at a time.
int32_t RunEnd(const uint8_t* row, int32_t x, int32_t width, int32_t limit, bool bit) {
    if (x >= limit) return width;  // only zeros from here on
    auto get = [&](int32_t i) { return ((row[i >> 3] >> (7 - (i & 7))) & 1) != 0; };
    const int32_t end = std::min(width, limit);
    int32_t i = x + 1;
    while (i < end && (i & 7) != 0) {
        if (get(i) != bit) return i;
        ++i;
    }
    const uint64_t wholeWord = bit ? ~uint64_t(0) : 0;
    for (uint64_t word; i + 64 <= end; i += 64) {
        std::memcpy(&word, row + (i >> 3), 8);
        if (word != wholeWord) break;
    }
    const uint8_t wholeByte = bit ? 0xFF : 0x00;
    while (i + 8 <= end && row[i >> 3] == wholeByte) i += 8;
    while (i < end && get(i) == bit) ++i;
    return i == end && !bit ? width : i;
}

// Packed destinations go group by group; both sources must share the destination's format.
template <class Inside>
int32_t PackedTwoSources(TavlHand inside, TavlHand outside, TavlHand destination, Inside isInside) {
    const FrameView dst = ViewFrame(destination), in = ViewFrame(inside), out = ViewFrame(outside);
    using composite_rows::Packed;
    if (!Packed(dst) || !Packed(in) || !Packed(out) || in.format != dst.format ||
        out.format != dst.format)
        return -1;
    const int32_t width = std::min({dst.width, in.width, out.width});
    const int32_t height = std::min({dst.height, in.height, out.height});
    return composite_rows::PackedComposite(dst, width, height, [&](int32_t x, int32_t y) {
        return composite_rows::PackedPick{isInside(x, y) ? &in : &out, x, y};
    });
}

}  // namespace

int32_t tavlOneBitMaskComposite(TavlHand inside, TavlHand outside, TavlHand destination,
                                const uint8_t* mask) {
    TwoSources f(inside, outside, destination);
    if (!mask) return -1;
    if (!f.ok) {
        const int32_t stride = MaskStride(f.dst.width), limit = std::min(f.dst.width, stride * 8);
        if (stride <= 0) return -1;
        return PackedTwoSources(inside, outside, destination, [&](int32_t x, int32_t y) {
            return x < limit && ((mask[int64_t(y) * stride + (x >> 3)] >> (7 - (x & 7))) & 1);
        });
    }
    // The mask describes the destination: its stride comes from the destination's width.
    const int32_t stride = MaskStride(f.dst.width);
    if (stride <= 0) return -1;
    const int32_t limit = std::min(f.dst.width, stride * 8);
    SourceRows in(f.in, f.dst), out(f.out, f.dst);
    // Picture rows from the bottom up: frame rows lie bottom-up in memory, and ascending
    // addresses stream faster.
    for (int32_t y = f.height - 1; y >= 0; --y) {
        const uint8_t* row = mask + int64_t(y) * stride;
        int32_t x = 0;
        while (x < f.width) {
            const bool bit = x < limit && ((row[x >> 3] >> (7 - (x & 7))) & 1);
            const int32_t end = RunEnd(row, x, f.width, limit, bit);
            CopyRun(f.dst, bit ? in : out, y, x, end);
            x = end;
        }
    }
    return 0;
}

int32_t tavlOneBitMaskRegionComposite(TavlHand inside, TavlHand outside, TavlHand destination,
                                      const ShapeRegion* region) {
    TwoSources f(inside, outside, destination);
    if (!f.ok)
        return PackedTwoSources(inside, outside, destination, [&](int32_t x, int32_t y) {
            return region && region->Contains(f.dst.bounds.left + x, f.dst.bounds.top + y);
        });
    SourceRows in(f.in, f.dst), out(f.out, f.dst);
    const int64_t left = f.dst.bounds.left, top = f.dst.bounds.top;
    // Picture rows from the bottom up (ascending addresses); `band` counts bands from the end.
    size_t band = 0;
    const size_t bands = region ? region->bands.size() : 0;
    for (int32_t y = f.height - 1; y >= 0; --y) {
        // Region coordinates are those of the destination's bounds.
        const int64_t regionY = top + y;
        while (band < bands && region->bands[bands - 1 - band].top > regionY) ++band;
        int32_t x = 0;
        if (band < bands && region->bands[bands - 1 - band].bottom > regionY) {
            const RegionBand& b = region->bands[bands - 1 - band];
            const PixelSpan* spans = region->SpansOf(b);
            for (uint32_t i = 0; i < b.count && x < f.width; ++i) {
                const int32_t s0 = int32_t(std::clamp<int64_t>(spans[i].left - left, 0, f.width));
                const int32_t s1 = int32_t(std::clamp<int64_t>(spans[i].right - left, 0, f.width));
                if (s1 <= s0) continue;
                CopyRun(f.dst, out, y, x, s0);
                CopyRun(f.dst, in, y, s0, s1);
                x = s1;
            }
        }
        CopyRun(f.dst, out, y, x, f.width);
    }
    return 0;
}
