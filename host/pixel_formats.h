// Every four-character frame format of the host: how its pixels are stored, and the image
// renderer's format id, which is derived from the same row (what the channel values mean, ranges
// and colour matrices, is the renderer's business: renderer_formats.h). A new channel type or
// packed layout is added here and in the renderer's layouts, nowhere else in the host's table.
#pragma once
#include <cstdint>

enum class ChannelType : uint8_t {
    kU8,          // four 8-bit channels per pixel
    kU16,         // four 16-bit channels per pixel
    kF32,         // four 32-bit float channels per pixel
    kPacked422,   // 4:2:2 YUV, two pixels in four bytes
    kPacked10Bit  // 4:2:2 YUV, six pixels in four 32-bit words (10 bits a sample)
};
enum class ColourModel : uint8_t { kRgb, kYuv };
enum class AlphaKind : uint8_t { kStraight, kPremultiplied, kNone };  // kNone: an ignored pad

struct PixelFormatInfo {
    uint32_t code;
    ChannelType type;
    ColourModel model;
    AlphaKind alpha;
    uint8_t bytesPerPixel;  // four-channel formats; 0 for the packed ones (see PixelFormatRowBytes)
    // Memory position of the canonical channels: B, G, R, A for RGB, V, U, Y, A for YUV.
    // Packed 4:2:2: order[0] is 1 when the luma comes first (Y U Y V), 0 for U Y V Y.
    uint8_t order[4];
    bool bt709;           // the second colour matrix (upper-case YUV codes and the "7" codes)
    bool linear;          // linear-light float ("L" codes)
    uint32_t rendererId;  // the image renderer's id of the layout (renderer_formats.h)
};

// The format's row of the table, or null for a code the host does not know.
const PixelFormatInfo* FindPixelFormat(uint32_t code);
// The row whose renderer id is `rendererId`, or null.
const PixelFormatInfo* FindPixelFormatOfRendererId(uint32_t rendererId);
// The image renderer's id for a four-character code, 0 for a code the host does not know.
uint32_t RendererIdOf(uint32_t code);
// The row's position in the table, or -1.
int32_t PixelFormatIndex(uint32_t code);
// The whole table, for tests and listings.
const PixelFormatInfo* PixelFormatTable(int32_t* count);

constexpr bool IsFourChannel(const PixelFormatInfo& f) {
    return f.type == ChannelType::kU8 || f.type == ChannelType::kU16 || f.type == ChannelType::kF32;
}
// Bytes needed by `width` pixels of one row, before alignment: packed 4:2:2 rounds the width up
// to whole pairs, the 10-bit packing up to whole groups of 48 pixels (128 bytes).
int64_t PixelFormatRowBytes(const PixelFormatInfo& f, int64_t width);
