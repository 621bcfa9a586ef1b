// DoLine: a one-pixel line in any frame format.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

#include "contract/host/image_renderer.h"
#include "contract/host/utility.h"
#include "host/pixel_formats.h"
#include "host/warp.h"

namespace {

LineObserver g_lineObserver = nullptr;
void* g_lineContext = nullptr;

// Mode 0 writes the colour. Mode 1 is a shadow: every channel but alpha moves halfway toward
// the colour (a half-strength blend; with the black Page Peel passes it halves the brightness),
// and the pixel keeps its alpha.
template <class T>
void PutPixel(T* px, const T (&colour)[4], int alphaIndex, int32_t mode) {
    for (int k = 0; k < 4; ++k) {
        if (mode == 0) {
            px[k] = colour[k];
        } else if (k != alphaIndex) {
            if constexpr (std::is_same_v<T, float>)
                px[k] = (px[k] + colour[k]) * 0.5f;
            else
                px[k] = T((unsigned(px[k]) + unsigned(colour[k])) / 2);
        }
    }
}

// The memory position of the alpha channel, from the host's format table.
int AlphaIndex(uint32_t format) {
    const PixelFormatInfo* info = FindPixelFormat(format);
    return info ? info->order[3] : 3;
}

// Steps along the longer axis, one pixel per column (or row), restricted to the picture, and
// hands each pixel (x, y) to `visit` in order from the start point.
template <class Visit>
void VisitLine(int64_t width, int64_t height, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
               Visit visit) {
    const int64_t dx = x2 - x1, dy = y2 - y1;
    const bool alongX = std::llabs(dx) >= std::llabs(dy);
    const int64_t a1 = alongX ? x1 : y1, a2 = alongX ? x2 : y2;
    const int64_t b1 = alongX ? y1 : x1;
    int64_t da = alongX ? dx : dy, db = alongX ? dy : dx;
    if (da < 0) da = -da;  // t below counts steps from the start point, so db keeps its sign
    const int64_t sign = a2 >= a1 ? 1 : -1;
    const int64_t extentA = alongX ? width : height;
    const int64_t extentB = alongX ? height : width;
    int64_t from = std::max<int64_t>(std::min(a1, a2), 0);
    int64_t to = std::min<int64_t>(std::max(a1, a2), extentA - 1);
    // Exact rounding while the products fit in 64 bits (b = b1 + round(t * db / da), halves
    // rounding up), stepped: q and r hold floor and remainder of (2 t db + da) / (2 da); a double
    // beyond that.
    const bool exact = da < (int64_t(1) << 30) && std::llabs(db) < (int64_t(1) << 30);
    if (exact && da != 0 && from <= to) {
        const auto floorDiv = [](int64_t num, int64_t den) {
            int64_t q = num / den;
            if (num % den != 0 && num < 0) --q;
            return q;
        };
        const auto bAt = [&](int64_t a) {
            return b1 + floorDiv(2 * ((a - a1) * sign) * db + da, 2 * da);
        };
        // b is monotonic in a, so the pixels inside the picture form one interval of a: found by
        // bisection, so that a line far across the picture's edge costs nothing there.
        const auto firstWhere = [&](auto pred) {  // pred false, then true, along a
            int64_t lo = from, hi = to + 1;
            while (lo < hi) {
                const int64_t mid = lo + (hi - lo) / 2;
                if (pred(mid))
                    hi = mid;
                else
                    lo = mid + 1;
            }
            return lo;
        };
        const bool rising = db * sign >= 0;
        const auto above = [&](int64_t a) { return bAt(a) >= 0; };
        const auto below = [&](int64_t a) { return bAt(a) < extentB; };
        if (rising) {
            from = firstWhere(above);
            to = firstWhere([&](int64_t a) { return !below(a); }) - 1;
        } else {
            from = firstWhere(below);
            to = firstWhere([&](int64_t a) { return !above(a); }) - 1;
        }
        const int64_t den = 2 * da;
        const int64_t first = (from - a1) * sign;
        const int64_t num = 2 * first * db + da;
        int64_t q = num / den, r = num % den;
        if (r < 0) r += den, --q;
        const int64_t stepR = 2 * db * sign;  // |stepR| <= den: the longer axis is a
        for (int64_t a = from; a <= to; ++a) {
            const int64_t b = b1 + q;
            if (b >= 0 && b < extentB) visit(int32_t(alongX ? a : b), int32_t(alongX ? b : a));
            r += stepR;
            if (r >= den) r -= den, ++q;
            if (r < 0) r += den, --q;
        }
        return;
    }
    for (int64_t a = from; a <= to; ++a) {
        int64_t b = b1;
        if (da != 0) {
            const int64_t t = (a - a1) * sign;  // 0 .. da, steps from the start point
            b = b1 + int64_t(std::floor(double(t) * (double(db) / double(da)) + 0.5));
        }
        if (b < 0 || b >= extentB) continue;
        visit(int32_t(alongX ? a : b), int32_t(alongX ? b : a));
    }
}

template <class T>
void Plot(const WarpImage& img, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
          const uint8_t (&pixel)[16], int32_t mode) {
    const int alpha = AlphaIndex(img.format);
    T colour[4];
    std::memcpy(colour, pixel, sizeof colour);
    VisitLine(img.width, img.height, x1, y1, x2, y2, [&](int32_t x, int32_t y) {
        PutPixel(reinterpret_cast<T*>(img.top + ptrdiff_t(y) * img.step) + 4 * x, colour, alpha,
                 mode);
    });
}

// The colour 0xAARRGGBB as one pixel of the frame's format, through the renderer's conversion.
bool ConvertColour(uint32_t colour, uint32_t format, uint8_t (&out)[16]) {
    const uint8_t bgra[4] = {uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16),
                             uint8_t(colour >> 24)};
    if (format == FourCC("bgra")) {
        std::memcpy(out, bgra, 4);
        return true;
    }
    const uint32_t from = RendererIdOf(FourCC("bgra"));
    const uint32_t to = RendererIdOf(format);
    return IR_Convert(bgra, 4, from, out, 16, to, 1, 1, 1) == 0;
}

// Packed frames: the line's pixels come in runs along rows; each run is drawn on as working rows
// (frame_view.h).
void PlotPacked(const WarpImage& img, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                uint32_t colour, int32_t mode) {
    const PixelFormatInfo* info = FindPixelFormat(img.format);
    if (!info || IsFourChannel(*info)) return;
    const uint32_t working = WorkingFormatOf(*info);
    uint8_t pixel[16] = {};
    if (!ConvertColour(colour, working, pixel)) return;
    WorkingRows rows;
    int32_t runY = -1, runLo = 0, runHi = -1;
    const auto flush = [&]() {
        if (runHi < runLo) return;
        if (rows.Fetch(img, runLo, runY, runHi + 1, runY + 1)) {
            const WarpImage& span = rows.Block();
            const int32_t at = rows.OffsetX();
            if (WarpChannelsOf(working) == WarpChannels::kU8)
                Plot<uint8_t>(span, at, 0, at + runHi - runLo, 0, pixel, mode);
            else
                Plot<float>(span, at, 0, at + runHi - runLo, 0, pixel, mode);
            rows.WriteBack();
        }
        runHi = runLo - 1;
    };
    VisitLine(img.width, img.height, x1, y1, x2, y2, [&](int32_t x, int32_t y) {
        if (y == runY && (x == runHi + 1 || x == runLo - 1)) {
            runLo = std::min(runLo, x), runHi = std::max(runHi, x);
            return;
        }
        flush();
        runY = y, runLo = runHi = x;
    });
    flush();
}

}  // namespace

void SetLineObserver(LineObserver observer, void* context) {
    g_lineObserver = observer;
    g_lineContext = context;
}

void DoLine(TavlHeader* frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour,
            int32_t mode) {
    if (g_lineObserver) g_lineObserver({x1, y1, x2, y2, colour, mode}, g_lineContext);
    if (!frame || !frame->pixels) return;
    TavlHeader* header = frame;
    TavlHeader** handle = &header;
    const WarpImage img = WarpImageOfFrame(handle);
    if (img.width <= 0 || img.height <= 0) return;
    uint8_t pixel[16] = {};
    if (WarpChannelsOf(img.format) != WarpChannels::kNone &&
        !ConvertColour(colour, img.format, pixel))
        return;
    const int64_t left = frame->bounds.left, top = frame->bounds.top;
    const int64_t ax = x1 - left, ay = y1 - top, bx = x2 - left, by = y2 - top;
    switch (WarpChannelsOf(img.format)) {
        case WarpChannels::kU8:
            return Plot<uint8_t>(img, ax, ay, bx, by, pixel, mode);
        case WarpChannels::kU16:
            return Plot<uint16_t>(img, ax, ay, bx, by, pixel, mode);
        case WarpChannels::kF32:
            return Plot<float>(img, ax, ay, bx, by, pixel, mode);
        default:
            return PlotPacked(img, ax, ay, bx, by, colour, mode);
    }
}
