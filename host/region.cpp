// Region-limited copies and the region test of the host's utility library.
#include "contract/shapes/region.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "contract/host/tavl.h"
#include "contract/host/utility.h"
#include "host/composite_rows.h"

namespace {

int64_t Width(const Rect& r) {
    return int64_t(r.right) - r.left;
}
int64_t Height(const Rect& r) {
    return int64_t(r.bottom) - r.top;
}

// Packed frames: pixel by pixel through composite_rows::PackedComposite. A copy within one frame
// reads from a snapshot of its pixels.
int32_t PackedCopyRgn(TavlHand source, TavlHand destination, const Rect& s, const Rect& d,
                      bool translate, const ShapeRegion& region) {
    const FrameView dst = ViewFrame(destination);
    FrameView src = ViewFrame(source);
    if (!composite_rows::Packed(dst) || !composite_rows::Packed(src) || src.format != dst.format)
        return -1;
    std::vector<uint8_t> snapshot;
    if (source == destination) {
        const int64_t rows = int64_t(src.rowBytes) * src.height;
        const uint8_t* lowest =
            src.rowBytes >= 0 ? src.bottomRow : src.bottomRow + rows - src.rowBytes;
        const int64_t bytes = rows >= 0 ? rows : -rows;
        snapshot.assign(lowest, lowest + bytes);
        src.bottomRow = snapshot.data() + (src.bottomRow - lowest);
    }
    const Rect& db = dst.bounds;
    const Rect& sb = src.bounds;
    const int64_t dw = Width(d), dh = Height(d), sw = Width(s), sh = Height(s);
    return composite_rows::PackedComposite(dst, dst.width, dst.height, [&](int32_t x, int32_t y) {
        const int64_t X = int64_t(db.left) + x, Y = int64_t(db.top) + y;
        const composite_rows::PackedPick keep{nullptr, 0, 0};
        if (X < d.left || X >= d.right || Y < d.top || Y >= d.bottom) return keep;
        if (!region.Contains(int32_t(X), int32_t(Y))) return keep;
        const int64_t sx = translate ? s.left + (X - d.left) : s.left + (X - d.left) * sw / dw;
        const int64_t sy = translate ? s.top + (Y - d.top) : s.top + (Y - d.top) * sh / dh;
        if (sx < sb.left || sx >= sb.right || sy < sb.top || sy >= sb.bottom) return keep;
        return composite_rows::PackedPick{&src, int32_t(sx - sb.left), int32_t(sy - sb.top)};
    });
}

}  // namespace

int32_t EmptyRgn(const ShapeRegion* region) {
    return !region || region->IsEmpty() ? 1 : 0;
}

// Same-size rectangles are translations; other sizes take the nearest source pixel. Only
// destination pixels inside the region, the destination rectangle and the destination frame are
// written, and only from pixels the source frame holds. The source may be the destination
// itself: rows are visited in the order that reads every row before it is overwritten.
int32_t tavlCopyRgn(TavlHand source, TavlHand destination, const Rect* sourceRect,
                    const Rect* destRect, int32_t /*zero*/, const ShapeRegion* region) {
    if (!sourceRect || !destRect || !region || region->IsEmpty()) return 0;
    const FrameView dst = ViewFrame(destination), src = ViewFrame(source);
    const Rect s = *sourceRect, d = *destRect;
    const int64_t dw = Width(d), dh = Height(d), sw = Width(s), sh = Height(s);
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return 0;
    const bool translate = dw == sw && dh == sh;
    if (!composite_rows::FourChannel(dst) || !composite_rows::FourChannel(src))
        return PackedCopyRgn(source, destination, s, d, translate, *region);
    // Destination rows (bounds coordinates) that can be written.
    const int64_t y0 = std::max<int64_t>({d.top, dst.bounds.top, region->bands.front().top});
    const int64_t y1 =
        std::min<int64_t>({d.bottom, dst.bounds.bottom, region->bands.back().bottom});
    if (y1 <= y0) return 0;
    SourceRows rows(src, dst);
    const bool same = source == destination;
    const bool upward = translate && same && s.top < d.top;  // reading rows above: go bottom-up
    const int32_t bpp = dst.format->bytesPerPixel;
    std::vector<uint8_t> temp;
    for (int64_t i = 0; i < y1 - y0; ++i) {
        const int64_t Y = upward ? y1 - 1 - i : y0 + i;
        const RegionBand* band = region->BandAt(int32_t(Y));
        if (!band) continue;
        const int64_t sy = translate ? s.top + (Y - d.top) : s.top + (Y - d.top) * sh / dh;
        if (sy < src.bounds.top || sy >= src.bounds.bottom) continue;
        const int32_t srcRow = int32_t(sy - src.bounds.top);
        uint8_t* out = dst.Row(int32_t(Y - dst.bounds.top));
        const PixelSpan* spans = region->SpansOf(*band);
        for (uint32_t k = 0; k < band->count; ++k) {
            int64_t x0 = std::max<int64_t>({spans[k].left, d.left, dst.bounds.left});
            int64_t x1 = std::min<int64_t>({spans[k].right, d.right, dst.bounds.right});
            if (translate) {  // keep to destination pixels whose source pixel exists
                const int64_t dx = int64_t(s.left) - d.left;
                x0 = std::max<int64_t>(x0, src.bounds.left - dx);
                x1 = std::min<int64_t>(x1, src.bounds.right - dx);
                if (x1 <= x0) continue;
                const int32_t sx0 = int32_t(x0 + dx - src.bounds.left);
                const int32_t n = int32_t(x1 - x0);
                const uint8_t* from = rows.Row(srcRow, sx0, sx0 + n);
                if (!from) return -1;
                if (same) {  // the run may overlap itself
                    temp.assign(from, from + size_t(n) * bpp);
                    from = temp.data();
                }
                std::memmove(out + (x0 - dst.bounds.left) * bpp, from, size_t(n) * bpp);
                continue;
            }
            for (int64_t X = x0; X < x1; ++X) {
                const int64_t sx = s.left + (X - d.left) * sw / dw;
                if (sx < src.bounds.left || sx >= src.bounds.right) continue;
                const int32_t c = int32_t(sx - src.bounds.left);
                const uint8_t* from = rows.Row(srcRow, c, c + 1);
                if (!from) return -1;
                std::memmove(out + (X - dst.bounds.left) * bpp, from, size_t(bpp));
            }
        }
    }
    return 0;
}
