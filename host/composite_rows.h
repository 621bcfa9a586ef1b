// Row access shared by the host's polygon renderer, composites and region copies: a frame seen as
// picture rows counted from the top, and rows of one frame made available in another's format.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "contract/host/image_renderer.h"
#include "contract/types.h"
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

inline int32_t RoundUp(int32_t v, int32_t step) {
    return (v + step - 1) / step * step;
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
        if (IR_Convert(from, source.rowBytes, RendererIdOf(source.format), scratch.data(),
                       int32_t(scratch.size()), RendererIdOf(wanted), x1 - x0, 1, 4) != 0)
            return nullptr;
        return scratch.data();
    }
};

// ---- packed 4:2:2 frames: pixels stored in groups (2 pixels in 4 bytes, or 6 in 16) ----

struct PackedLayout {
    int32_t groupPixels = 0, groupBytes = 0;
};
inline PackedLayout PackedLayoutOf(uint32_t code) {
    const PixelFormatInfo* f = FindPixelFormat(code);
    if (!f) return {};
    if (f->type == ChannelType::kPacked422) return {2, 4};
    if (f->type == ChannelType::kPacked10Bit) return {6, 16};
    return {};
}

// A packed frame's geometry, for the composites (FrameView refuses packed layouts).
struct PackedView {
    FrameView frame;  // info.bytesPerPixel is 0
    PackedLayout layout;
    bool Valid() const {
        return frame.bottomRow && frame.width > 0 && frame.height > 0 && layout.groupPixels;
    }
};
inline PackedView PackedViewOf(TavlHand handle) {
    PackedView v;
    v.frame = ViewOf(handle);
    v.layout = PackedLayoutOf(v.frame.format);
    return v;
}

// A source pixel for a destination pixel: frame (null: keep the destination's pixel) and the
// pixel's place in that frame, counted from its top-left corner.
struct PackedPick {
    const PackedView* from;
    int32_t x, y;
};

// Writes a packed destination group by group. pick(x, y) names the source pixel of destination
// pixel (x, y); sources share the destination's format. A group taken whole from one source at
// the same place in its groups is copied byte for byte; a group mixing sources is converted
// through float RGB by the image renderer, pixels chosen, and converted back.
template <class Pick>
int32_t PackedComposite(const PackedView& dst, int32_t width, int32_t height, Pick pick) {
    const int32_t gp = dst.layout.groupPixels, gb = dst.layout.groupBytes;
    const uint32_t packedId = RendererIdOf(dst.frame.format), workId = RendererIdOf(FourCC("BGra"));
    std::vector<PackedPick> picks(static_cast<size_t>(gp));
    std::vector<float> work(static_cast<size_t>(gp) * 4), from(static_cast<size_t>(gp) * 4);
    const uint8_t* converted = nullptr;  // the source group now held in `from`
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = dst.frame.Row(y);
        for (int32_t g0 = 0; g0 < width; g0 += gp) {
            bool same = true, any = false;
            for (int32_t i = 0; i < gp; ++i) {
                const int32_t x = g0 + i;
                picks[size_t(i)] = x < width ? pick(x, y) : PackedPick{nullptr, 0, 0};
                const PackedPick& p = picks[size_t(i)];
                any = any || p.from;
                if (i > 0 && x < width)
                    same = same && p.from == picks[0].from && p.y == picks[0].y &&
                           p.x == picks[0].x + i;
            }
            if (!any) continue;
            const PackedPick& p0 = picks[0];
            if (same && p0.from && p0.x % gp == 0 &&
                p0.x + gp <= RoundUp(p0.from->frame.width, gp)) {
                std::memmove(row + int64_t(g0 / gp) * gb,
                             p0.from->frame.Row(p0.y) + int64_t(p0.x / gp) * gb, size_t(gb));
                continue;
            }
            uint8_t* group = row + int64_t(g0 / gp) * gb;
            if (IR_Convert(group, gb, packedId, work.data(), gp * 16, workId, gp, 1, 4) != 0)
                return -1;
            for (int32_t i = 0; i < gp; ++i) {
                const PackedPick& p = picks[size_t(i)];
                if (!p.from) continue;
                const int32_t sg = p.x / gp * gp;  // the source pixel's group
                const uint8_t* source = p.from->frame.Row(p.y) + int64_t(sg / gp) * gb;
                if (source != converted &&
                    IR_Convert(source, gb, packedId, from.data(), gp * 16, workId, gp, 1, 4) != 0)
                    return -1;
                converted = source;
                std::memcpy(&work[size_t(i) * 4], &from[size_t(p.x - sg) * 4], 16);
            }
            if (IR_Convert(work.data(), gp * 16, workId, group, gb, packedId, gp, 1, 4) != 0)
                return -1;
            converted = nullptr;  // the destination may be a source too
        }
    }
    return 0;
}

}  // namespace composite_rows
