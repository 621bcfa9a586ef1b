// The frame-and-row layer of the host's drawing operations: a frame as the operations address it
// (FrameView: bounds, size, format, rows), the picture the warp draws on (PictureView: top row,
// step to the row below), and working rows: a run of a picture's rows fetched in a four-channel
// format the operation can draw on (8-bit, 16-bit or float), drawn on, and written back.
//
// Packed layouts (4:2:2 in pairs, the 10-bit packing in groups of 6 pixels, rows in blocks of 48)
// are handled here and nowhere else: fetching converts the pixel groups the run touches into a
// four-channel working format, writing back converts them again, both through the image renderer,
// whose packed rows are in turn decoded and encoded by DecodePacked / EncodePacked at the end of
// this header (the one place that knows where each sample of a group is). The round trip is
// exact, so pixels that were not drawn on keep their values, except the chroma a pixel shares with
// a drawn neighbour. Four-channel pictures are drawn on in place. A new channel type or packed
// layout is added in the format table (pixel_formats.*), the renderer's layouts and here.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "contract/types.h"
#include "host/pixel_formats.h"
#include "host/renderer_formats.h"

struct PictureView {
    uint8_t* top;  // the top picture row
    int32_t step;  // bytes from one picture row to the row below it (a frame's negated row bytes)
    int32_t width;
    int32_t height;
    uint32_t format;  // four-character code
};

// The picture of a frame, with coordinates taken from the frame's bounds origin.
PictureView PictureOf(TavlHand frame);

// A frame's pixels as the copies, composites, polygons and regions see them: null format when
// the frame is unusable (no pixels, an unknown code, a size past 32 bits).
struct FrameView {
    const PixelFormatInfo* format = nullptr;
    Rect bounds{};
    int32_t width = 0, height = 0;
    int32_t rowBytes = 0;
    uint8_t* bottomRow = nullptr;  // first row in memory

    // Address of picture row y (0 = top), counted from the frame's own top edge.
    uint8_t* Row(int32_t y) const {
        return bottomRow + int64_t(height - 1 - y) * int64_t(rowBytes);
    }
    explicit operator bool() const { return format != nullptr; }
    // A usable frame with at least one pixel.
    bool HasPixels() const { return format && width > 0 && height > 0; }
    PictureView Picture() const {
        return {height > 0 ? Row(0) : bottomRow, -rowBytes, width, height, format->code};
    }
};
FrameView ViewFrame(TavlHand frame);

// The four-channel format a picture is drawn on in: its own for four-channel formats; for the
// packed ones the format with the same colour matrix, 8-bit for the 8-bit packings and float for
// the 10-bit one.
uint32_t WorkingFormatOf(const PixelFormatInfo& format);
// The float working layout of a format: four straight-alpha floats in canonical order (B G R A,
// or V U Y A with the format's colour matrix).
uint32_t FloatWorkingFormatOf(const PixelFormatInfo& format);
// Pixels in one group of a packed layout (1 for four-channel formats), and its bytes.
int32_t GroupPixels(const PixelFormatInfo& format);
int32_t GroupBytes(const PixelFormatInfo& format);
// The first byte of the group holding pixel x of picture row y: packed rows are copied byte for
// byte in whole groups.
uint8_t* GroupAt(const FrameView& frame, int32_t y, int32_t x);

// How a packed picture is fetched: into which four-channel format, and where a run ends.
struct WorkingLayout {
    uint32_t format = 0;  // four-character code; 0: WorkingFormatOf the picture's format
    // A run widened to whole groups (a pair; 6 pixels for the 10-bit packing), the last one
    // fetched and written back whole, including the pixels a packed row holds past its width (its
    // padding); otherwise widened to the row's blocks (a pair; 48 pixels for the 10-bit packing)
    // and ending at the picture's width.
    bool wholeGroups = false;
};

// Rows y0 .. y1 - 1, pixels x0 .. x1 - 1 of a picture in a working format.
class WorkingRows {
public:
    // False when the format is unknown or the renderer refuses it; nothing is changed then.
    bool Fetch(const PictureView& picture, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
               WorkingLayout layout = {});
    // The block to draw on: its pixel (0, 0) is picture pixel (x0 - OffsetX(), y0); packed
    // pictures are fetched from the start of the group holding x0.
    const PictureView& Block() const { return block_; }
    int32_t OffsetX() const { return offsetX_; }
    int32_t PixelBytes() const { return pixelBytes_; }
    // Writes a fetched packed block back; false when the renderer fails.
    bool WriteBack();
    // Writes back only the groups (or blocks) holding block pixels [b0, b1) of every row.
    bool WriteBack(int32_t b0, int32_t b1);

private:
    PictureView picture_{};
    PictureView block_{};
    int32_t offsetX_ = 0, group_ = 1, pixelBytes_ = 0;
    const PixelFormatInfo* info_ = nullptr;
    uint8_t* first_ = nullptr;  // the first packed byte fetched
    uint32_t packedId_ = 0, workingId_ = 0;
    std::vector<uint8_t> buffer_;
};

// Pixels [x0, x1) of picture row y of a frame converted into the four-channel format `to` at
// `out`: four-channel rows directly, packed rows through a working row fetched in that format.
// Non-zero when the renderer refuses.
int32_t FetchRun(const FrameView& frame, int32_t y, int32_t x0, int32_t x1, uint32_t to,
                 uint8_t* out, WorkingRows& scratch);

// ---- the one decoder and encoder of the packed layouts ----
// The image renderer converts packed rows through these, and so everything above that fetches
// packed rows. They cover pixels [x0, x0 + n) of a row, x0 a multiple of GroupPixels, and read or
// write the groups those touch whole; colour is the renderer's float YUV (renderer_formats.h).

namespace packed_rows {
// The codes of a pair of pixels that share one chroma sample.
struct Pair {
    uint32_t y0, y1, u, v;
};
inline uint32_t LoadU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void StoreU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
template <class Pixel>
inline void DecodePair(const renderer::YuvScale& s, const Pair& q, int32_t i, int32_t n,
                       Pixel& pixel) {
    pixel(i, renderer::DecodeYuv(s, q.y0, q.u, q.v));
    if (i + 1 < n) pixel(i + 1, renderer::DecodeYuv(s, q.y1, q.u, q.v));
}
// A pair stores its two pixels' mean chroma; a lone last pixel is its own pair.
template <class YuvOf>
inline Pair EncodePair(const renderer::YuvScale& s, int32_t i, int32_t n, YuvOf& yuvOf) {
    const renderer::Yuv c0 = yuvOf(i);
    const renderer::Yuv c1 = i + 1 < n ? yuvOf(i + 1) : c0;
    return {renderer::EncodeY(s, c0.y), renderer::EncodeY(s, c1.y),
            renderer::EncodeC(s, 0.5f * (c0.u + c1.u)), renderer::EncodeC(s, 0.5f * (c0.v + c1.v))};
}
}  // namespace packed_rows

// Calls pixel(i, yuv) for i in [0, n): pixel x0 + i's Y with its pair's U and V. 8-bit pairs are
// four bytes, U Y0 V Y1 (or Y0 U Y1 V when the luma comes first); the 10-bit packing holds six
// pixels in four little-endian words, fields of 10 bits from the low end: (U0 Y0 V0) (Y1 U1 Y2)
// (V1 Y3 U2) (Y4 V2 Y5), the top two bits unused.
template <class Pixel>
void DecodePacked(const PixelFormatInfo& format, const uint8_t* row, int32_t x0, int32_t n,
                  Pixel&& pixel) {
    using packed_rows::Pair;
    if (format.type == ChannelType::kPacked422) {
        const bool lumaFirst = format.order[0] == 1;
        for (int32_t i = 0; i < n; i += 2) {
            const uint8_t* p = row + size_t(x0 + i) * 2;
            const Pair q = lumaFirst ? Pair{p[0], p[2], p[1], p[3]} : Pair{p[1], p[3], p[0], p[2]};
            packed_rows::DecodePair(renderer::kVideo8, q, i, n, pixel);
        }
    } else if (format.type == ChannelType::kPacked10Bit) {
        for (int32_t i = 0; i < n; i += 6) {
            const uint8_t* p = row + size_t(x0 + i) / 6 * 16;
            uint32_t f[12];
            for (int w = 0; w < 4; ++w) {
                const uint32_t word = packed_rows::LoadU32(p + 4 * w);
                for (int k = 0; k < 3; ++k) f[3 * w + k] = (word >> (10 * k)) & 0x3FF;
            }
            const Pair pairs[3] = {
                {f[1], f[3], f[0], f[2]}, {f[5], f[7], f[4], f[6]}, {f[9], f[11], f[8], f[10]}};
            for (int k = 0; k < 3 && i + 2 * k < n; ++k)
                packed_rows::DecodePair(renderer::kVideo10, pairs[k], i + 2 * k, n, pixel);
        }
    }
}

// Stores pixels x0 + i, i in [0, n), of colour yuvOf(i): each pair its mean chroma (so that
// decoding and encoding again is exact). The slots of the last group past the run repeat the
// run's last pixel; the top two bits of each 10-bit word are zero.
template <class YuvOf>
void EncodePacked(const PixelFormatInfo& format, YuvOf&& yuvOf, uint8_t* row, int32_t x0,
                  int32_t n) {
    using packed_rows::Pair;
    if (format.type == ChannelType::kPacked422) {
        const bool lumaFirst = format.order[0] == 1;
        for (int32_t i = 0; i < n; i += 2) {
            const Pair q = packed_rows::EncodePair(renderer::kVideo8, i, n, yuvOf);
            const uint8_t chromaFirstBytes[4] = {uint8_t(q.u), uint8_t(q.y0), uint8_t(q.v),
                                                 uint8_t(q.y1)};
            const uint8_t lumaFirstBytes[4] = {uint8_t(q.y0), uint8_t(q.u), uint8_t(q.y1),
                                               uint8_t(q.v)};
            std::memcpy(row + size_t(x0 + i) * 2, lumaFirst ? lumaFirstBytes : chromaFirstBytes, 4);
        }
    } else if (format.type == ChannelType::kPacked10Bit) {
        for (int32_t i = 0; i < n; i += 6) {
            Pair s[3];
            for (int k = 0; k < 3; ++k) {
                if (i + 2 * k < n)
                    s[k] = packed_rows::EncodePair(renderer::kVideo10, i + 2 * k, n, yuvOf);
                else  // slots past the end of the run repeat its last pixel's samples
                    s[k] = {s[k - 1].y1, s[k - 1].y1, s[k - 1].u, s[k - 1].v};
            }
            const uint32_t f[12] = {s[0].u, s[0].y0, s[0].v, s[0].y1, s[1].u, s[1].y0,
                                    s[1].v, s[1].y1, s[2].u, s[2].y0, s[2].v, s[2].y1};
            uint8_t* p = row + size_t(x0 + i) / 6 * 16;
            for (int w = 0; w < 4; ++w)
                packed_rows::StoreU32(p + 4 * w,
                                      f[3 * w] | f[3 * w + 1] << 10 | f[3 * w + 2] << 20);
        }
    }
}
