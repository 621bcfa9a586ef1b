/*
 * Draws rectangles, lines, polygons and ellipses into a packed one-bit mask and copies the result
 * into a host block. Every shape is broken into horizontal runs that end in SetRun, the one place
 * where bits change and where the final clipping happens. MakeMaskRaster must size the raster
 * first, since an empty raster takes no drawing. HandOutMaskBits comes last, because its block is
 * a copy that later drawing does not reach.
 */
#include "framework/shapes/mask_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/shapes/polygon_scan.h"

namespace {

// Sets pixels [x0, x1) of row y to ink, clipped to the raster.
void SetRun(MaskRaster& mask, int64_t y, int64_t x0, int64_t x1, uint8_t ink) {
    // Coordinates are 64-bit so that callers can pass x + 1 or right + 1 for extreme 32-bit values
    // without overflow before the clipping here.
    if (y < 0 || y >= mask.height) return;
    x0 = std::max<int64_t>(x0, 0);
    x1 = std::min<int64_t>(x1, mask.BitWidth());
    if (x0 >= x1) return;
    uint8_t* row = mask.bits.data() + size_t(y) * size_t(mask.stride);
    const int32_t a = int32_t(x0), b = int32_t(x1);
    const int32_t firstByte = a >> 3, lastByte = (b - 1) >> 3;
    // The leftmost pixel of a byte is its top bit. For x0 = 3 and x1 = 13 the run spans bytes 0
    // and 1, with head mask 0x1F (pixels 3 to 7) and tail mask 0xF8 (pixels 8 to 12).
    const uint8_t headMask = uint8_t(0xFF >> (a & 7));
    const uint8_t tailMask = uint8_t(0xFF << (7 - ((b - 1) & 7)));
    auto apply = [ink](uint8_t& byte, uint8_t bitsMask) {
        byte = ink ? uint8_t(byte | bitsMask) : uint8_t(byte & ~bitsMask);
    };
    // A run within one byte needs both masks at once: pixels 2 to 4 give 0x3F & 0xF8 = 0x38.
    if (firstByte == lastByte) {
        apply(row[firstByte], uint8_t(headMask & tailMask));
        return;
    }
    apply(row[firstByte], headMask);
    if (lastByte - firstByte > 1)
        std::memset(row + firstByte + 1, ink ? 0xFF : 0x00, size_t(lastByte - firstByte - 1));
    apply(row[lastByte], tailMask);
}

void FillRectInk(MaskRaster& mask, const Rect& r, uint8_t ink) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    // Rows are clipped before the loop, so a huge rectangle costs no more than the raster's own
    // rows.
    const int64_t top = std::max<int64_t>(r.top, 0);
    const int64_t bottom = std::min<int64_t>(r.bottom, mask.height);
    for (int64_t y = top; y < bottom; ++y) SetRun(mask, y, r.left, r.right, ink);
}

// C++ division truncates toward zero, so negative inexact quotients need one less: -7 / 4 gives
// -1, the floor is -2.
int64_t FloorDiv(int64_t n, int64_t d) {  // d > 0
    const int64_t q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}

// The minor coordinate at major coordinate m on the line from (m0, n0) to (m1, n1), m0 < m1,
// rounded to the nearest pixel (halves toward larger values).
int64_t MinorAt(int64_t m, int64_t m0, int64_t n0, int64_t m1, int64_t n1) {
    const int64_t dm = m1 - m0, dn = n1 - n0;
    constexpr int64_t kExact = int64_t(1) << 30;
    // Below 2^30 the doubled product fits in 64 bits and the result is exact; longer spans go
    // through double. From (0, 0) to (4, 2), m = 1 gives (4 + 4) / 8 = 1, so the half rounds up.
    if (dm < kExact && dn > -kExact && dn < kExact)
        return n0 + FloorDiv(2 * (m - m0) * dn + dm, 2 * dm);
    return n0 + int64_t(std::floor(double(m - m0) * double(dn) / double(dm) + 0.5));
}

}  // namespace

MaskRaster MakeMaskRaster(const Rect& bounds) {
    MaskRaster mask;
    const int64_t w = int64_t(bounds.right) - bounds.left;
    const int64_t h = int64_t(bounds.bottom) - bounds.top;
    if (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX) return mask;
    const int16_t stride = MaskStride(int32_t(w));
    if (stride <= 0) return mask;  // a width the 16-bit stride cannot describe
    mask.width = int32_t(w);
    mask.height = int32_t(h);
    mask.stride = stride;
    mask.bits.assign(size_t(stride) * size_t(h), 0);
    return mask;
}

void MaskClearRect(MaskRaster& mask, const Rect& rect) {
    FillRectInk(mask, rect, 0);
}

void MaskFillRect(MaskRaster& mask, const Rect& rect, uint8_t ink) {
    FillRectInk(mask, rect, ink);
}

void MaskLine(MaskRaster& mask, IntPoint from, IntPoint to, uint8_t ink) {
    int64_t x0 = from.x, y0 = from.y, x1 = to.x, y1 = to.y;
    const int64_t adx = x1 > x0 ? x1 - x0 : x0 - x1;
    const int64_t ady = y1 > y0 ? y1 - y0 : y0 - y1;
    if (adx >= ady) {  // one pixel per column
        // Ordering the ends gives MinorAt its m0 < m1 and makes a line cover the same pixels in
        // either direction.
        if (x0 > x1) std::swap(x0, x1), std::swap(y0, y1);
        // Only the loop range is clipped. MinorAt still gets the original end points, so the slope
        // does not shift at the raster's edge.
        const int64_t first = std::max<int64_t>(x0, 0);
        const int64_t last = std::min<int64_t>(x1, int64_t(mask.BitWidth()) - 1);
        for (int64_t x = first; x <= last; ++x) {
            // adx is 0 here only when both points coincide, and MinorAt would then divide by zero.
            const int64_t y = adx == 0 ? y0 : MinorAt(x, x0, y0, x1, y1);
            SetRun(mask, y, x, x + 1, ink);
        }
    } else {  // one pixel per row
        if (y0 > y1) std::swap(x0, x1), std::swap(y0, y1);
        const int64_t first = std::max<int64_t>(y0, 0);
        const int64_t last = std::min<int64_t>(y1, int64_t(mask.height) - 1);
        for (int64_t y = first; y <= last; ++y) {
            const int64_t x = MinorAt(y, y0, x0, y1, x1);
            SetRun(mask, y, x, x + 1, ink);
        }
    }
}

void MaskFillPolygon(MaskRaster& mask, const IntPoint* points, int32_t count, uint8_t ink) {
    if (!points || count <= 0 || mask.bits.empty()) return;
    // The callback receives a band of rows [top, bottom) that share one list of spans.
    ScanPolygon(points, count, kAlternate, 0, mask.height,
                [&](int32_t top, int32_t bottom, const std::vector<PixelSpan>& spans) {
                    for (int32_t y = top; y < bottom; ++y)
                        for (const PixelSpan& s : spans) SetRun(mask, y, s.left, s.right, ink);
                });
    // The outline adds edge pixels whose centres the fill leaves out, so a sliver still shows. The
    // modulo closes the shape, and a single point draws one pixel.
    for (int32_t i = 0; i < count; ++i) MaskLine(mask, points[i], points[(i + 1) % count], ink);
}

void MaskFillEllipse(MaskRaster& mask, const Rect& rect, uint8_t ink) {
    if (rect.right <= rect.left || rect.bottom <= rect.top || mask.bits.empty()) return;
    // The ellipse through the centres of the rectangle's outermost pixels; each row takes the
    // pixels nearest to where the ellipse crosses the row's band, so the outline stays closed.
    const double cx = (double(rect.left) + double(rect.right) - 1.0) / 2.0;
    const double cy = (double(rect.top) + double(rect.bottom) - 1.0) / 2.0;
    const double a = (double(rect.right) - double(rect.left) - 1.0) / 2.0;
    const double b = (double(rect.bottom) - double(rect.top) - 1.0) / 2.0;
    const int64_t top = std::max<int64_t>(rect.top, 0);
    const int64_t bottom = std::min<int64_t>(rect.bottom, mask.height);
    for (int64_t y = top; y < bottom; ++y) {
        // A rectangle one row high has b = 0; it takes the full width and skips the division by b.
        double half = a;
        if (b > 0) {
            // The gap is measured from the row edge nearest the centre. In a 5 by 5 rectangle at
            // the origin, row 0 has gap 1.5 / 2 = 0.75 and half about 1.32, which gives pixels 1
            // to 3.
            const double rowGap = std::max(0.0, std::fabs(double(y) - cy) - 0.5) / b;
            half = a * std::sqrt(std::max(0.0, 1.0 - rowGap * rowGap));
        }
        int64_t left = int64_t(std::floor(cx - half + 0.5));
        int64_t right = int64_t(std::ceil(cx + half - 0.5));
        // right is inclusive here, hence the - 1 in its limit and the + 1 in the call below.
        left = std::max<int64_t>(left, rect.left);
        right = std::min<int64_t>(right, int64_t(rect.right) - 1);
        SetRun(mask, y, left, right + 1, ink);
    }
}

HostBlock HandOutMaskBits(const MaskRaster& mask, const TransitionRecord& record) {
    // The product is formed in 64 bits because the host allocator takes a 32-bit size.
    const int64_t size = int64_t(mask.stride) * mask.height;
    if (size <= 0 || size > INT32_MAX) return HostBlock{};
    HostBlock block = AllocateHostBlock(record, int32_t(size));
    if (!block.IsNull()) std::memcpy(block.data, mask.bits.data(), size_t(size));
    return block;
}
