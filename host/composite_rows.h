// Row access shared by the host's polygon renderer, composites and region copies: a frame seen as
// picture rows counted from the top, and rows of one frame made available in another's format.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/host/image_renderer.h"
#include "framework/host/types.h"
#include "host/pixel_formats.h"

namespace composite_rows {

enum class Channel { kU8, kU16, kF32, kPacked };

// How a frame's pixels are stored: four channels of 8-bit, 16-bit or float, or a packed layout
// (and unknown codes) that only the image renderer understands.
struct FormatInfo {
    int32_t bytesPerPixel;  // 0 for packed layouts
    Channel channel;
};

inline FormatInfo FormatOf(uint32_t code) {
    const PixelFormatInfo* f = FindPixelFormat(code);
    if (!f || !IsFourChannel(*f)) return {0, Channel::kPacked};
    switch (f->type) {
        case ChannelType::kU8:
            return {f->bytesPerPixel, Channel::kU8};
        case ChannelType::kU16:
            return {f->bytesPerPixel, Channel::kU16};
        default:
            return {f->bytesPerPixel, Channel::kF32};
    }
}

// The image renderer's id for a four-character code.
inline uint32_t RendererId(uint32_t code) {
    return VF::BEToIRPixelFormat(MF::SDKToBEPixelFormat(code));
}

struct FrameView {
    Rect bounds{};
    int32_t width = 0, height = 0;
    uint8_t* bottomRow = nullptr;  // first row in memory
    int32_t rowBytes = 0;
    uint32_t format = 0;
    FormatInfo info{0, Channel::kPacked};

    bool Valid() const { return bottomRow && width > 0 && height > 0 && info.bytesPerPixel > 0; }
    // Picture row y, counted from the top (0 .. height - 1).
    uint8_t* Row(int32_t y) const {
        return bottomRow + int64_t(height - 1 - y) * int64_t(rowBytes);
    }
};

inline FrameView ViewOf(TavlHand frame) {
    FrameView v;
    if (!frame || !*frame) return v;
    const TavlHeader& h = **frame;
    v.bounds = h.bounds;
    const int64_t w = int64_t(h.bounds.right) - h.bounds.left;
    const int64_t ht = int64_t(h.bounds.bottom) - h.bounds.top;
    if (w <= 0 || ht <= 0 || w > INT32_MAX || ht > INT32_MAX) return v;
    v.width = int32_t(w);
    v.height = int32_t(ht);
    v.bottomRow = static_cast<uint8_t*>(h.pixels);
    v.rowBytes = h.rowBytes;
    v.format = h.pixelFormat;
    v.info = FormatOf(h.pixelFormat);
    return v;
}

// Rows of a source frame in the destination's format: the rows themselves when the formats
// agree, otherwise converted one row at a time by the image renderer into a scratch row.
struct SourceRows {
    FrameView source;
    uint32_t wanted = 0;
    int32_t bytesPerPixel = 0;
    std::vector<uint8_t> scratch;

    SourceRows(const FrameView& src, const FrameView& destination)
        : source(src), wanted(destination.format), bytesPerPixel(destination.info.bytesPerPixel) {}
    bool SameFormat() const { return source.format == wanted; }
    // Pixels [x0, x1) of picture row y of the source, in the wanted format; null when the renderer
    // cannot convert between the two formats.
    const uint8_t* Row(int32_t y, int32_t x0, int32_t x1) {
        if (SameFormat()) return source.Row(y) + int64_t(x0) * bytesPerPixel;
        scratch.resize(size_t(x1 - x0) * size_t(bytesPerPixel));
        const uint8_t* from = source.Row(y) + int64_t(x0) * source.info.bytesPerPixel;
        if (IR_Convert(from, source.rowBytes, RendererId(source.format), scratch.data(),
                       int32_t(scratch.size()), RendererId(wanted), x1 - x0, 1, 4) != 0)
            return nullptr;
        return scratch.data();
    }
};

}  // namespace composite_rows
