// The image renderer's format ids and what each one means. An id is a bit field:
//   0x0001 + 0x0800  YUV colour (both bits together); 0x0200 the second colour matrix (BT.709
//                    instead of BT.601: the upper-case and "7" codes)
//   0x0100           32-bit float channels          0x0400  16-bit unsigned channels
//                    (neither: 8-bit unsigned channels)
//   0x0002           linear light (float channels only, RGB only)
//   0x000C           alpha: 0x4 straight, 0x8 premultiplied, 0xC none ("x": ignored when read,
//                    opaque when written); 0x0 also means none (Film Dissolve's working ids for
//                    the packed codes, which carry no alpha)
//   0x1000           RGB: A R G B memory order (else B G R A); packed 4:2:2: Y U Y V (else U Y V Y)
//   0x0010           packed 4:2:2 YUV, 8-bit, no alpha bits    0x0040 with it: 10-bit "v210"
//   packing
// Any other combination is not a layout and every operation given it answers non-zero.
//
// Ranges. 8-bit: RGB and alpha 0..255; YUV video range, Y 16..235, U/V 16..240 centred on 128.
// 10-bit (v210): Y 64..940, U/V 64..960 centred on 512. 16-bit: every channel the full 0..65535
// (an 8-bit value v is exactly v * 257), U/V centred on 32768. Float: RGB and alpha 0..1 (values
// outside are kept, never clamped), Y 0..1, U/V -0.5..0.5 centred on 0.
// Linear light: linear = encoded^2 (a pure power curve of exponent 2; negative values mirror).
// Premultiplied YUV is the YUV encoding of the premultiplied RGB.
#pragma once
#include <cstdint>

#include "host/renderer_kernels.h"

namespace renderer {

enum class Storage : uint8_t {
    kRgb8,     // 4 x u8 per pixel
    kRgb16,    // 4 x u16
    kRgbF,     // 4 x f32
    kYuv8,     // V U Y A, u8
    kYuv16,    // V U Y A, u16
    kYuvF,     // V U Y A, f32
    kPacked8,  // 4:2:2, two pixels in four bytes
    kV210,     // 4:2:2, six pixels in four 32-bit words
};

enum class Alpha : uint8_t { kStraight, kPremultiplied, kNone };

struct Layout {
    Storage storage;
    Alpha alpha;
    bool argbOrder;  // RGB: A R G B in memory; packed 8-bit: Y U Y V
    bool linear;
    bool bt709;
};

constexpr uint32_t kIdYuv = 0x0801;
constexpr uint32_t kIdBt709 = 0x0200;
constexpr uint32_t kIdFloat = 0x0100;
constexpr uint32_t kId16 = 0x0400;
constexpr uint32_t kIdLinear = 0x0002;
constexpr uint32_t kIdAlphaMask = 0x000C;
constexpr uint32_t kIdArgb = 0x1000;
constexpr uint32_t kIdPacked = 0x0010;
constexpr uint32_t kId10Bit = 0x0040;

// Decodes an id; false when the id is not a layout.
constexpr bool DecodeFormat(uint32_t id, Layout* out) {
    constexpr uint32_t known = kIdYuv | kIdBt709 | kIdFloat | kId16 | kIdLinear | kIdAlphaMask |
                               kIdArgb | kIdPacked | kId10Bit;
    if (id & ~known) return false;
    const uint32_t yuvBits = id & kIdYuv;
    if (yuvBits != 0 && yuvBits != kIdYuv) return false;
    const bool yuv = yuvBits == kIdYuv;
    const bool isFloat = id & kIdFloat, is16 = id & kId16, linear = id & kIdLinear;
    if (isFloat && is16) return false;
    if (!yuv && (id & (kIdBt709 | kIdPacked | kId10Bit))) return false;
    if (linear && (yuv || !isFloat)) return false;
    Layout l{Storage::kRgb8, Alpha::kNone, false, linear, bool(id & kIdBt709)};
    if (id & kIdPacked) {
        if (isFloat || is16 || (id & kIdAlphaMask)) return false;
        if (id & kId10Bit) {
            if (id & kIdArgb) return false;
            l.storage = Storage::kV210;
        } else {
            l.storage = Storage::kPacked8;
            l.argbOrder = id & kIdArgb;
        }
        *out = l;
        return true;
    }
    if (id & kId10Bit) return false;
    if (yuv && (id & kIdArgb)) return false;
    switch (id & kIdAlphaMask) {
        case 0x4:
            l.alpha = Alpha::kStraight;
            break;
        case 0x8:
            l.alpha = Alpha::kPremultiplied;
            break;
        default:
            l.alpha = Alpha::kNone;
            break;
    }
    l.argbOrder = id & kIdArgb;
    if (yuv)
        l.storage = isFloat ? Storage::kYuvF : is16 ? Storage::kYuv16 : Storage::kYuv8;
    else
        l.storage = isFloat ? Storage::kRgbF : is16 ? Storage::kRgb16 : Storage::kRgb8;
    *out = l;
    return true;
}

// Bytes one row of `width` pixels needs at least (0 for a width below 1).
constexpr int64_t MinRowBytes(const Layout& l, int32_t width) {
    if (width < 1) return 0;
    const int64_t w = width;
    switch (l.storage) {
        case Storage::kRgb8:
        case Storage::kYuv8:
            return w * 4;
        case Storage::kRgb16:
        case Storage::kYuv16:
            return w * 8;
        case Storage::kRgbF:
        case Storage::kYuvF:
            return w * 16;
        case Storage::kPacked8:
            return (w + 1) / 2 * 4;
        case Storage::kV210:
            return (w + 5) / 6 * 16;
    }
    return 0;
}

// Colour in float: Y 0..1, U and V -0.5..0.5.
struct Yuv {
    float y, u, v;
};

// Scales of the integer YUV encodings: code = offset + scale * value.
struct YuvScale {
    float yOffset, yScale, cOffset, cScale, max;
};
constexpr YuvScale kVideo8{16.f, 219.f, 128.f, 224.f, 255.f};
constexpr YuvScale kVideo10{64.f, 876.f, 512.f, 896.f, 1023.f};
constexpr YuvScale kFull16{0.f, 65535.f, 32768.f, 65535.f, 65535.f};

inline Yuv DecodeYuv(const YuvScale& s, uint32_t y, uint32_t u, uint32_t v) {
    return {(float(y) - s.yOffset) * (1.f / s.yScale), (float(u) - s.cOffset) * (1.f / s.cScale),
            (float(v) - s.cOffset) * (1.f / s.cScale)};
}
inline uint32_t EncodeY(const YuvScale& s, float y) {
    return Quantize(s.yOffset + s.yScale * y, s.max);
}
inline uint32_t EncodeC(const YuvScale& s, float c) {
    return Quantize(s.cOffset + s.cScale * c, s.max);
}

}  // namespace renderer
