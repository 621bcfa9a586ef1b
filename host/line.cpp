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
    const int64_t from = std::max<int64_t>(std::min(a1, a2), 0);
    const int64_t to = std::min<int64_t>(std::max(a1, a2), extentA - 1);
    // Exact rounding while the products fit in 64 bits; a double beyond that.
    const bool exact = da < (int64_t(1) << 30) && std::llabs(db) < (int64_t(1) << 30);
    for (int64_t a = from; a <= to; ++a) {
        int64_t b = b1;
        if (da != 0) {
            const int64_t t = (a - a1) * sign;  // 0 .. da, steps from the start point
            if (exact) {
                const int64_t num = 2 * t * db + da, den = 2 * da;  // round(t * db / da)
                int64_t q = num / den;
                if (num % den != 0 && num < 0) --q;
                b = b1 + q;
            } else {
                b = b1 + int64_t(std::floor(double(t) * (double(db) / double(da)) + 0.5));
            }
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
    const uint32_t from = VF::BEToIRPixelFormat(MF::SDKToBEPixelFormat(FourCC("bgra")));
    const uint32_t to = VF::BEToIRPixelFormat(MF::SDKToBEPixelFormat(format));
    return IR_Convert(bgra, 4, from, out, 16, to, 1, 1, 1) == 0;
}

// Packed 4:2:2 frames: the line's pixels come in runs along rows; the pixel groups of each run
// (pairs, or 48-pixel blocks of the 10-bit packing) are converted into the four-channel working
// format, drawn on and converted back (an exact round trip outside the pixels drawn).
void PlotPacked(const WarpImage& img, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                uint32_t colour, int32_t mode) {
    const PixelFormatInfo* info = FindPixelFormat(img.format);
    if (!info || IsFourChannel(*info)) return;
    const uint32_t working = PackedWorkingFormat(*info);
    const WarpChannels channels = WarpChannelsOf(working);
    const int32_t bpp = channels == WarpChannels::kU8 ? 4 : 16;
    const int32_t group = info->type == ChannelType::kPacked422 ? 2 : 48;
    uint8_t pixel[16] = {};
    if (!ConvertColour(colour, working, pixel)) return;
    const uint32_t packedId = VF::BEToIRPixelFormat(MF::SDKToBEPixelFormat(img.format));
    const uint32_t workingId = VF::BEToIRPixelFormat(MF::SDKToBEPixelFormat(working));
    std::vector<uint8_t> buffer;
    int32_t runY = -1, runLo = 0, runHi = -1;
    const auto flush = [&]() {
        if (runHi < runLo) return;
        const int32_t g0 = runLo / group * group;
        const int32_t g1 = std::min(img.width, (runHi / group + 1) * group);
        const int32_t n = g1 - g0;
        buffer.resize(size_t(n) * size_t(bpp));
        uint8_t* row = img.top + ptrdiff_t(runY) * img.step + PixelFormatRowBytes(*info, g0);
        if (IR_Convert(row, img.step, packedId, buffer.data(), n * bpp, workingId, n, 1, 1) != 0)
            return;
        const WarpImage span{buffer.data(), n * bpp, n, 1, working};
        if (channels == WarpChannels::kU8)
            Plot<uint8_t>(span, runLo - g0, 0, runHi - g0, 0, pixel, mode);
        else
            Plot<float>(span, runLo - g0, 0, runHi - g0, 0, pixel, mode);
        IR_Convert(buffer.data(), n * bpp, workingId, row, img.step, packedId, n, 1, 1);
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
