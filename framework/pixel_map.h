// The per-pixel transitions (pixel-choosing dissolves, channel and luminance maps) walk A, B and
// the destination together as 4-byte pixels, blue, green, red and alpha in bytes 0 to 3.
//
// The host hands over three frames of one size and one row length. Each frame is nevertheless
// walked with its own row bytes, over the area the three have in common, so that frames that do
// not match can never be read or written past their rows; for matching frames this is the walk
// with one shared row length.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "contract/host/tavl.h"
#include "contract/record.h"
#include "framework/core/arith.h"
#include "framework/core/frame_extent.h"

struct PixelMapFrame {
    uint8_t* pixels;   // first row in memory (the bottom picture row)
    int32_t rowBytes;  // signed distance between rows
    int32_t height;    // the frame's own height

    // Row n in memory order, n from 0.
    uint8_t* MemoryRow(int32_t n) const { return pixels + intptr_t(n) * rowBytes; }
    // Picture row y, counted from the top.
    uint8_t* PictureRow(int32_t y) const { return MemoryRow(height - 1 - y); }
};

enum class RowBytesRule {
    // The row bytes as the frame gives them. Held in 16 bits they would wrap once a row reaches
    // 32768 bytes (8192 four-byte pixels), stepping rows backwards or onto each other.
    kFull,
    kMultipleOf4,  // the row bytes rounded toward zero to a multiple of 4
};

struct PixelMap {
    PixelMapFrame a, b, destination;
    int32_t width = 0;  // the common area; 0 when a frame has no pixels
    int32_t height = 0;
};

inline PixelMapFrame MapFrame(TavlHand frame, RowBytesRule rule) {
    Rect bounds;
    tavlGetBounds(frame, &bounds);
    const int32_t rowBytes = tavlGetRowbytes(frame);
    return {static_cast<uint8_t*>(tavlGetPixels(frame)),
            rule == RowBytesRule::kFull ? rowBytes : rowBytes / 4 * 4,
            HeldHeight(bounds)};
}

inline int32_t FrameWidth16(TavlHand frame) {
    Rect bounds;
    tavlGetBounds(frame, &bounds);
    return HeldWidth(bounds);
}

inline int32_t RowPixels(const PixelMapFrame& f) {
    return int32_t(std::abs(int64_t(f.rowBytes)) / 4);
}

inline PixelMap MakePixelMap(const TransitionRecord& r, RowBytesRule rule) {
    PixelMap m;
    if (!r.sourceA || !r.sourceB || !r.destination) return m;
    m.a = MapFrame(r.sourceA, rule);
    m.b = MapFrame(r.sourceB, rule);
    m.destination = MapFrame(r.destination, rule);
    if (!m.a.pixels || !m.b.pixels || !m.destination.pixels) return m;
    // Never more 4-byte pixels than a row holds (frames of 2-byte packed pixels).
    const int32_t width =
        std::min({FrameWidth16(r.sourceA), FrameWidth16(r.sourceB), FrameWidth16(r.destination),
                  RowPixels(m.a), RowPixels(m.b), RowPixels(m.destination)});
    const int32_t height = std::min({m.a.height, m.b.height, m.destination.height});
    if (width > 0 && height > 0) {
        m.width = width;
        m.height = height;
    }
    return m;
}

// fn(out, a, b, x, n) for every pixel of the common area, which lies at the top left of every
// frame; n is the pixel's row in the destination in memory order (from 0), x from 0.
template <class Fn>
void ForEachPixel(const PixelMap& m, Fn&& fn) {
    for (int32_t y = 0; y < m.height; ++y) {
        const uint8_t* a = m.a.PictureRow(y);
        const uint8_t* b = m.b.PictureRow(y);
        uint8_t* out = m.destination.PictureRow(y);
        const int32_t n = m.destination.height - 1 - y;
        for (int32_t x = 0; x < m.width; ++x, a += 4, b += 4, out += 4) fn(out, a, b, x, n);
    }
}

// fn(out, a, b, width, n) once per row of the common area, with the same rows as ForEachPixel:
// the row loop lives in fn, where restrict pointers and hoisted tables let the compiler keep
// values in registers and vectorise.
template <class Fn>
void ForEachRow(const PixelMap& m, Fn&& fn) {
    for (int32_t y = 0; y < m.height; ++y)
        fn(m.destination.PictureRow(y), m.a.PictureRow(y), m.b.PictureRow(y), m.width,
           m.destination.height - 1 - y);
}

// out = fn(a, b) for every pixel of the common area, each pixel a 32-bit word (byte 0 in the low
// bits on the little-endian machines this runs on).
template <class Fn>
void MapPixelWords(const PixelMap& m, Fn&& fn) {
    ForEachRow(m, [&](uint8_t* __restrict out, const uint8_t* __restrict a,
                      const uint8_t* __restrict b, int32_t width, int32_t) {
        for (int32_t x = 0; x < width; ++x) {
            uint32_t pa, pb;
            std::memcpy(&pa, a + 4 * x, 4);
            std::memcpy(&pb, b + 4 * x, 4);
            const uint32_t v = fn(pa, pb);
            std::memcpy(out + 4 * x, &v, 4);
        }
    });
}

// The gray value of a pixel word (blue in the low byte) from a 768-byte gray table (red, green,
// blue parts, summed with wrap at 256), with the red and green parts paired once per call into
// one byte per (red, green): two lookups per pixel instead of three. About 64 KB; build it once
// per render, not per row.
class PairedGray {
public:
    explicit PairedGray(const uint8_t* gray) : blue_(gray + 512) {
        for (uint32_t red = 0; red < 256; ++red)
            for (uint32_t green = 0; green < 256; ++green)
                redGreen_[red << 8 | green] = uint8_t(gray[red] + gray[256 + green]);
    }
    uint8_t operator()(uint32_t pixel) const {
        return uint8_t(redGreen_[pixel >> 8 & 0xFFFF] + blue_[pixel & 0xFF]);
    }

private:
    const uint8_t* blue_;
    uint8_t redGreen_[65536];
};
