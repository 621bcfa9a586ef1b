// DoLine: a one-pixel line in any frame format.
#include "host/line.h"

#include <algorithm>
#include <atomic>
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

// The exact stepping of a line restricted to the picture: along the longer axis a = from .. to,
// the other coordinate b = b1 + q, where q and r are the floor and remainder of
// (2 t db + da) / (2 da) and t counts steps from the start point (halves rounding up). Every
// pixel of the walk lies inside the picture.
struct LineWalk {
    bool alongX;
    int64_t from, to;
    int64_t b;              // b at `from`
    int64_t r, den, stepR;  // remainder at `from`, 2 da, the change of r per step (|stepR| <= den)
    int64_t bTo, rTo;       // b and the remainder at `to`
};

// The walk of a line while the products fit in 64 bits and the line is longer than a point;
// false otherwise (VisitLine then steps in double precision).
bool ExactWalk(int64_t width, int64_t height, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
               LineWalk& w) {
    const int64_t dx = x2 - x1, dy = y2 - y1;
    const bool alongX = std::llabs(dx) >= std::llabs(dy);
    const int64_t a1 = alongX ? x1 : y1, a2 = alongX ? x2 : y2;
    const int64_t b1 = alongX ? y1 : x1;
    int64_t da = alongX ? dx : dy, db = alongX ? dy : dx;
    if (da < 0) da = -da;  // t counts steps from the start point, so db keeps its sign
    const int64_t sign = a2 >= a1 ? 1 : -1;
    const int64_t extentA = alongX ? width : height;
    const int64_t extentB = alongX ? height : width;
    int64_t from = std::max<int64_t>(std::min(a1, a2), 0);
    int64_t to = std::min<int64_t>(std::max(a1, a2), extentA - 1);
    const bool exact = da < (int64_t(1) << 30) && std::llabs(db) < (int64_t(1) << 30);
    if (!exact || da == 0 || from > to) return false;
    // b at a is b1 + q, with q and r the floor and remainder of (2 t db + da) / den.
    const int64_t den = 2 * da;
    const auto step = [&](int64_t a, int64_t& q, int64_t& r) {
        const int64_t t = (a - a1) * sign;
        if (t == 0 || t == da) {  // the end points: q is 0 or db, r is da
            q = t == 0 ? 0 : db, r = da;
            return;
        }
        const int64_t num = 2 * t * db + da;
        q = num / den, r = num % den;
        if (r < 0) r += den, --q;
    };
    const auto bAt = [&](int64_t a) {
        int64_t q, r;
        step(a, q, r);
        return b1 + q;
    };
    int64_t q, r, qTo, rTo;
    step(from, q, r);
    step(to, qTo, rTo);
    const auto inB = [&](int64_t b) { return b >= 0 && b < extentB; };
    if (!inB(b1 + q) || !inB(b1 + qTo)) {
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
        const auto above = [&](int64_t a) { return bAt(a) >= 0; };
        const auto below = [&](int64_t a) { return bAt(a) < extentB; };
        if (db * sign >= 0) {  // b rising along a
            from = firstWhere(above);
            to = firstWhere([&](int64_t a) { return !below(a); }) - 1;
        } else {
            from = firstWhere(below);
            to = firstWhere([&](int64_t a) { return !above(a); }) - 1;
        }
        step(from, q, r);
        step(to, qTo, rTo);
    }
    w = {alongX, from, to, b1 + q, r, den, 2 * db * sign, b1 + qTo, rTo};
    return true;
}

// Steps along the longer axis, one pixel per column (or row), restricted to the picture, and
// hands each pixel (x, y) to `visit` in order from the start point.
template <class Visit>
void VisitLine(int64_t width, int64_t height, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
               Visit visit) {
    LineWalk w;
    if (ExactWalk(width, height, x1, y1, x2, y2, w)) {
        const int64_t extentB = w.alongX ? height : width;
        int64_t b = w.b, r = w.r;
        for (int64_t a = w.from; a <= w.to; ++a) {
            if (b >= 0 && b < extentB) visit(int32_t(w.alongX ? a : b), int32_t(w.alongX ? b : a));
            r += w.stepR;
            if (r >= w.den) r -= w.den, ++b;
            if (r < 0) r += w.den, --b;
        }
        return;
    }
    // Beyond the exact range (or a single point): b = b1 + round(t * db / da) in double.
    const int64_t dx = x2 - x1, dy = y2 - y1;
    const bool alongX = std::llabs(dx) >= std::llabs(dy);
    const int64_t a1 = alongX ? x1 : y1, a2 = alongX ? x2 : y2;
    const int64_t b1 = alongX ? y1 : x1;
    int64_t da = alongX ? dx : dy;
    const int64_t db = alongX ? dy : dx;
    if (da < 0) da = -da;
    const int64_t sign = a2 >= a1 ? 1 : -1;
    const int64_t extentA = alongX ? width : height;
    const int64_t extentB = alongX ? height : width;
    const int64_t from = std::max<int64_t>(std::min(a1, a2), 0);
    const int64_t to = std::min<int64_t>(std::max(a1, a2), extentA - 1);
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

// The generic path: every pixel through PutPixel in the frame's channel type.
template <class T>
void PlotGeneric(const WarpImage& img, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                 const uint8_t (&pixel)[16], int alpha, int32_t mode) {
    T colour[4];
    std::memcpy(colour, pixel, sizeof colour);
    VisitLine(img.width, img.height, x1, y1, x2, y2, [&](int32_t x, int32_t y) {
        PutPixel(reinterpret_cast<T*>(img.top + ptrdiff_t(y) * img.step) + 4 * x, colour, alpha,
                 mode);
    });
}

// The last pixel the fast row wrote on this thread.
thread_local uintptr_t g_lastPixel = 0;

// The fast row for 8-bit four-channel pictures: the walk stepped by byte offsets, each pixel one
// 32-bit word. The shadow's per-byte (p + c) / 2 is (p & c) + ((p ^ c) >> 1 per byte), the
// alpha byte kept. A line's pixels are distinct, so it may be walked from either end: it starts
// from the end nearer to where the previous line ended, whose rows are still in cache (curls
// draw long, nearly parallel lines one after another). The bytes are those of the generic path.

template <bool kShadow>
void WalkU8(const WarpImage& img, const LineWalk& w, uint32_t colour, uint32_t alphaMask) {
    const ptrdiff_t stepA = w.alongX ? 4 : img.step, stepB = w.alongX ? img.step : 4;
    const auto offset = [&](int64_t a, int64_t b) {
        return w.alongX ? ptrdiff_t(a) * 4 + ptrdiff_t(b) * img.step
                        : ptrdiff_t(b) * 4 + ptrdiff_t(a) * img.step;
    };
    const ptrdiff_t first = offset(w.from, w.b), last = offset(w.to, w.bTo);
    const auto distance = [](uintptr_t p, uintptr_t q) { return p > q ? p - q : q - p; };
    const uintptr_t base = reinterpret_cast<uintptr_t>(img.top);
    const bool backward = distance(base + uintptr_t(last), g_lastPixel) <
                          distance(base + uintptr_t(first), g_lastPixel);
    g_lastPixel = base + uintptr_t(backward ? first : last);
    ptrdiff_t at = backward ? last : first;
    int64_t r = backward ? w.rTo : w.r;
    const ptrdiff_t dA = backward ? -stepA : stepA;
    const int64_t dR = backward ? -w.stepR : w.stepR;
    for (int64_t k = w.to - w.from; k >= 0; --k) {
        uint8_t* px = img.top + at;
        uint32_t v = colour;
        if constexpr (kShadow) {
            uint32_t p;
            std::memcpy(&p, px, 4);
            const uint32_t mean = (p & colour) + (((p ^ colour) >> 1) & 0x7F7F7F7Fu);
            v = (p & alphaMask) | (mean & ~alphaMask);
        }
        std::memcpy(px, &v, 4);
        at += dA;
        r += dR;
        if (r >= w.den) r -= w.den, at += stepB;
        if (r < 0) r += w.den, at -= stepB;
    }
}

std::atomic<bool> g_fastPaths{true};

template <class T>
void Plot(const WarpImage& img, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
          const uint8_t (&pixel)[16], int alpha, int32_t mode) {
    if constexpr (std::is_same_v<T, uint8_t>) {
        LineWalk w;
        if (g_fastPaths.load(std::memory_order_relaxed) &&
            ExactWalk(img.width, img.height, x1, y1, x2, y2, w)) {
            if (w.from > w.to) return;
            uint8_t alphaBytes[4] = {};
            alphaBytes[alpha & 3] = 0xFF;
            uint32_t colour, alphaMask;
            std::memcpy(&colour, pixel, 4);
            std::memcpy(&alphaMask, alphaBytes, 4);
            if (mode == 0)
                WalkU8<false>(img, w, colour, alphaMask);
            else
                WalkU8<true>(img, w, colour, alphaMask);
            return;
        }
    }
    PlotGeneric<T>(img, x1, y1, x2, y2, pixel, alpha, mode);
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
    const int alpha = AlphaIndex(working);
    const WarpChannels channels = WarpChannelsOf(working);
    WorkingRows rows;
    int32_t runY = -1, runLo = 0, runHi = -1;
    const auto flush = [&]() {
        if (runHi < runLo) return;
        if (rows.Fetch(img, runLo, runY, runHi + 1, runY + 1)) {
            const WarpImage& span = rows.Block();
            const int32_t at = rows.OffsetX();
            if (channels == WarpChannels::kU8)
                Plot<uint8_t>(span, at, 0, at + runHi - runLo, 0, pixel, alpha, mode);
            else
                Plot<float>(span, at, 0, at + runHi - runLo, 0, pixel, alpha, mode);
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

void HostLineUseFastPaths(bool on) {
    g_fastPaths.store(on);
}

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
    const WarpChannels channels = WarpChannelsOf(img.format);
    uint8_t pixel[16] = {};
    if (channels != WarpChannels::kNone && !ConvertColour(colour, img.format, pixel)) return;
    const int alpha = AlphaIndex(img.format);
    const int64_t left = frame->bounds.left, top = frame->bounds.top;
    const int64_t ax = x1 - left, ay = y1 - top, bx = x2 - left, by = y2 - top;
    switch (channels) {
        case WarpChannels::kU8:
            return Plot<uint8_t>(img, ax, ay, bx, by, pixel, alpha, mode);
        case WarpChannels::kU16:
            return Plot<uint16_t>(img, ax, ay, bx, by, pixel, alpha, mode);
        case WarpChannels::kF32:
            return Plot<float>(img, ax, ay, bx, by, pixel, alpha, mode);
        default:
            return PlotPacked(img, ax, ay, bx, by, colour, mode);
    }
}
