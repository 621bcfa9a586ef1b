// The stand-in host's image renderer: pixel rows converted between every layout of
// renderer_formats.h and cross-faded in any of them. Conversions go through rows of float RGBA
// (the encoded, non-linear colour with straight alpha, never clamped); the exact fast rows of
// renderer_kernels.h take over where the two layouts allow it.
#include "contract/host/image_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "host/frame_view.h"
#include "host/renderer_formats.h"
#include "host/renderer_kernels.h"

using renderer::Alpha;
using renderer::Layout;
using renderer::Storage;
using renderer::Yuv;

namespace {

struct Rgba {
    float r, g, b, a;
};

// Pixels per conversion chunk: a multiple of 6 so that v210 groups never straddle two chunks.
constexpr int32_t kChunk = 384;

// ---- sample access (memcpy keeps unaligned rows well-defined) ----

inline float LoadF(const uint8_t* p) {
    float v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void StoreF(uint8_t* p, float v) {
    std::memcpy(p, &v, 4);
}
inline uint32_t LoadU16(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
inline void StoreU16(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

// ---- colour ----

// linear = encoded^2, mirrored for negative values so that every float survives a round trip.
inline float ToLinear(float e) {
    return e * std::fabs(e);
}
inline float FromLinear(float l) {
    return l >= 0.f ? std::sqrt(l) : -std::sqrt(-l);
}

// Colour matrices. Y is formed as G + kr (R - G) + kb (B - G), so that any grey, white
// included, gives U = V = 0 and Y = the grey exactly; the coefficients of both directions are
// worked out once.
using Matrix = renderer::YuvMatrix;  // shared with the fast rows
constexpr Matrix MakeMatrix(double kr, double kb) {
    const double kg = 1.0 - kr - kb, rv = 2.0 * (1.0 - kr), bu = 2.0 * (1.0 - kb);
    return {float(kr), float(kb), float(0.5 / (1.0 - kb)), float(0.5 / (1.0 - kr)),
            float(rv), float(bu), float(kb * bu / kg),     float(kr * rv / kg)};
}
constexpr Matrix kBt601 = MakeMatrix(0.299, 0.114);
constexpr Matrix kBt709 = MakeMatrix(0.2126, 0.0722);
inline const Matrix& MatrixOf(const Layout& l) {
    return l.bt709 ? kBt709 : kBt601;
}

inline Yuv ToYuv(const Matrix& m, float r, float g, float b) {
    const float y = g + m.kr * (r - g) + m.kb * (b - g);
    return {y, (b - y) * m.cu, (r - y) * m.cv};
}
inline Rgba FromYuv(const Matrix& m, const Yuv& c, float a) {
    return {c.y + m.rv * c.v, c.y - m.gu * c.u - m.gv * c.v, c.y + m.bu * c.u, a};
}

using renderer::DecodeYuv;
using renderer::EncodeC;
using renderer::EncodeY;
using renderer::kFull16;
using renderer::kVideo8;

// After reading a chunk: premultiplied colour back to straight, linear back to encoded. Each
// step is its own pass over the chunk so that the compiler can vectorise it.
void FinishRead(const Layout& l, Rgba* p, int32_t n) {
    if (l.alpha == Alpha::kPremultiplied) {
        for (int32_t i = 0; i < n; ++i) {
            const float d = p[i].a != 0.f ? p[i].a : 1.f;  // transparent colour stays as stored
            p[i].r /= d;
            p[i].g /= d;
            p[i].b /= d;
        }
    }
    if (l.linear) {
        for (int32_t i = 0; i < n; ++i) {
            p[i].r = FromLinear(p[i].r);
            p[i].g = FromLinear(p[i].g);
            p[i].b = FromLinear(p[i].b);
        }
    }
}
// Before writing a chunk: the reverse of FinishRead.
void PrepareWrite(const Layout& l, Rgba* p, int32_t n) {
    if (l.linear) {
        for (int32_t i = 0; i < n; ++i) {
            p[i].r = ToLinear(p[i].r);
            p[i].g = ToLinear(p[i].g);
            p[i].b = ToLinear(p[i].b);
        }
    }
    if (l.alpha == Alpha::kPremultiplied) {
        for (int32_t i = 0; i < n; ++i) {
            p[i].r *= p[i].a;
            p[i].g *= p[i].a;
            p[i].b *= p[i].a;
        }
    }
    if (l.alpha == Alpha::kNone)
        for (int32_t i = 0; i < n; ++i) p[i].a = 1.f;
}

// ---- per-storage readers and writers ----
// Read<S> fills out[0..n) from pixels x0.. of the row; Write<S> stores them. x0 is a multiple of
// kChunk; `width` is the row's width, so that the packed writers know where the row ends.

template <Storage S>
constexpr int kSampleBytes = (S == Storage::kRgb16 || S == Storage::kYuv16) ? 2
                             : (S == Storage::kRgbF || S == Storage::kYuvF) ? 4
                                                                            : 1;
template <Storage S>
constexpr float kUnit = kSampleBytes<S> == 2 ? 65535.f : 255.f;

template <Storage S>
inline float ReadSample(const uint8_t* p) {
    if constexpr (kSampleBytes<S> == 4) return LoadF(p);
    if constexpr (kSampleBytes<S> == 2) return float(LoadU16(p));
    return float(*p);
}
template <Storage S>
inline void WriteSample(uint8_t* p, float v) {
    if constexpr (kSampleBytes<S> == 4) {
        StoreF(p, v);
    } else if constexpr (kSampleBytes<S> == 2) {
        StoreU16(p, renderer::Quantize(v * 65535.f, 65535.f));
    } else {
        *p = uint8_t(renderer::Quantize(v * 255.f, 255.f));
    }
}

// Four-channel RGB: B G R A or A R G B.
template <Storage S>
void ReadRgb(const Layout& l, const uint8_t* row, int32_t x0, int32_t n, Rgba* out) {
    constexpr int sb = kSampleBytes<S>;
    const int ia = l.argbOrder ? 0 : 3, ir = l.argbOrder ? 1 : 2, ig = l.argbOrder ? 2 : 1,
              ib = l.argbOrder ? 3 : 0;
    // Integer samples are normalised by multiplying with the reciprocal, as the fast rows do.
    const float scale = sb == 4 ? 1.f : 1.f / kUnit<S>;
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* p = row + size_t(x0 + i) * 4 * sb;
        Rgba& o = out[i];
        o.r = ReadSample<S>(p + ir * sb) * scale;
        o.g = ReadSample<S>(p + ig * sb) * scale;
        o.b = ReadSample<S>(p + ib * sb) * scale;
        o.a = l.alpha == Alpha::kNone ? 1.f : ReadSample<S>(p + ia * sb) * scale;
    }
}
template <Storage S>
void WriteRgb(const Layout& l, const Rgba* in, uint8_t* row, int32_t x0, int32_t n) {
    constexpr int sb = kSampleBytes<S>;
    const int ia = l.argbOrder ? 0 : 3, ir = l.argbOrder ? 1 : 2, ig = l.argbOrder ? 2 : 1,
              ib = l.argbOrder ? 3 : 0;
    for (int32_t i = 0; i < n; ++i) {
        uint8_t* p = row + size_t(x0 + i) * 4 * sb;
        const Rgba& c = in[i];
        WriteSample<S>(p + ir * sb, c.r);
        WriteSample<S>(p + ig * sb, c.g);
        WriteSample<S>(p + ib * sb, c.b);
        WriteSample<S>(p + ia * sb, c.a);
    }
}

// Four-channel YUV: V U Y A.
template <Storage S>
void ReadYuv(const Layout& l, const uint8_t* row, int32_t x0, int32_t n, Rgba* out) {
    constexpr int sb = kSampleBytes<S>;
    const Matrix& m = MatrixOf(l);
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* p = row + size_t(x0 + i) * 4 * sb;
        Yuv c;
        float a;
        if constexpr (S == Storage::kYuvF) {
            c = {LoadF(p + 8), LoadF(p + 4), LoadF(p)};
            a = LoadF(p + 12);
        } else if constexpr (S == Storage::kYuv16) {
            c = DecodeYuv(kFull16, LoadU16(p + 4), LoadU16(p + 2), LoadU16(p));
            a = float(LoadU16(p + 6)) * (1.f / 65535.f);
        } else {
            c = DecodeYuv(kVideo8, p[2], p[1], p[0]);
            a = float(p[3]) * (1.f / 255.f);
        }
        out[i] = FromYuv(m, c, l.alpha == Alpha::kNone ? 1.f : a);
    }
}
template <Storage S>
void WriteYuv(const Layout& l, const Rgba* in, uint8_t* row, int32_t x0, int32_t n) {
    constexpr int sb = kSampleBytes<S>;
    const Matrix& m = MatrixOf(l);
    for (int32_t i = 0; i < n; ++i) {
        uint8_t* p = row + size_t(x0 + i) * 4 * sb;
        const Rgba& q = in[i];
        const Yuv c = ToYuv(m, q.r, q.g, q.b);
        if constexpr (S == Storage::kYuvF) {
            StoreF(p, c.v);
            StoreF(p + 4, c.u);
            StoreF(p + 8, c.y);
            StoreF(p + 12, q.a);
        } else if constexpr (S == Storage::kYuv16) {
            StoreU16(p, EncodeC(kFull16, c.v));
            StoreU16(p + 2, EncodeC(kFull16, c.u));
            StoreU16(p + 4, EncodeY(kFull16, c.y));
            StoreU16(p + 6, renderer::Quantize(q.a * 65535.f, 65535.f));
        } else {
            p[0] = uint8_t(EncodeC(kVideo8, c.v));
            p[1] = uint8_t(EncodeC(kVideo8, c.u));
            p[2] = uint8_t(EncodeY(kVideo8, c.y));
            p[3] = uint8_t(renderer::Quantize(q.a * 255.f, 255.f));
        }
    }
}

// Packed rows, through the frame-and-row layer's decoder and encoder (frame_view.h); a pair of
// pixels shares one chroma sample.
void ReadPacked(const Layout& l, const PixelFormatInfo& format, const uint8_t* row, int32_t x0,
                int32_t n, Rgba* out) {
    const Matrix& m = MatrixOf(l);
    DecodePacked(format, row, x0, n, [&](int32_t i, const Yuv& c) { out[i] = FromYuv(m, c, 1.f); });
}
void WritePacked(const Layout& l, const PixelFormatInfo& format, const Rgba* in, uint8_t* row,
                 int32_t x0, int32_t n) {
    const Matrix& m = MatrixOf(l);
    EncodePacked(
        format, [&](int32_t i) { return ToYuv(m, in[i].r, in[i].g, in[i].b); }, row, x0, n);
}

// A layout as the generic path reads and writes it; the packed ones with their row of the format
// table.
struct RowFormat {
    Layout layout;
    const PixelFormatInfo* packed;
};
// The format-table rows of the packed layouts (null where the table has none), found when the
// library loads (the table is a constant): a packed id varies only in its 10-bit, second-matrix
// and order bits.
std::array<const PixelFormatInfo*, 8> FindPackedRows() {
    using namespace renderer;
    std::array<const PixelFormatInfo*, 8> r{};
    for (uint32_t k = 0; k < 8; ++k)
        r[k] = FindPixelFormatOfRendererId(kIdYuv | kIdPacked | (k & 1 ? kId10Bit : 0) |
                                           (k & 2 ? kIdBt709 : 0) | (k & 4 ? kIdArgb : 0));
    return r;
}
const std::array<const PixelFormatInfo*, 8> kPackedRows = FindPackedRows();
inline const PixelFormatInfo* PackedRowOf(uint32_t id) {
    using namespace renderer;
    return kPackedRows[(id & kId10Bit ? 1 : 0) | (id & kIdBt709 ? 2 : 0) | (id & kIdArgb ? 4 : 0)];
}
bool IsPacked(const Layout& l) {
    return l.storage == Storage::kPacked8 || l.storage == Storage::kV210;
}

void ReadRow(const RowFormat& f, const uint8_t* row, int32_t x0, int32_t n, Rgba* out) {
    const Layout& l = f.layout;
    switch (l.storage) {
        case Storage::kRgb8:
            return ReadRgb<Storage::kRgb8>(l, row, x0, n, out);
        case Storage::kRgb16:
            return ReadRgb<Storage::kRgb16>(l, row, x0, n, out);
        case Storage::kRgbF:
            return ReadRgb<Storage::kRgbF>(l, row, x0, n, out);
        case Storage::kYuv8:
            return ReadYuv<Storage::kYuv8>(l, row, x0, n, out);
        case Storage::kYuv16:
            return ReadYuv<Storage::kYuv16>(l, row, x0, n, out);
        case Storage::kYuvF:
            return ReadYuv<Storage::kYuvF>(l, row, x0, n, out);
        case Storage::kPacked8:
        case Storage::kV210:
            return ReadPacked(l, *f.packed, row, x0, n, out);
    }
}
void WriteRow(const RowFormat& f, const Rgba* in, uint8_t* row, int32_t x0, int32_t n) {
    const Layout& l = f.layout;
    switch (l.storage) {
        case Storage::kRgb8:
            return WriteRgb<Storage::kRgb8>(l, in, row, x0, n);
        case Storage::kRgb16:
            return WriteRgb<Storage::kRgb16>(l, in, row, x0, n);
        case Storage::kRgbF:
            return WriteRgb<Storage::kRgbF>(l, in, row, x0, n);
        case Storage::kYuv8:
            return WriteYuv<Storage::kYuv8>(l, in, row, x0, n);
        case Storage::kYuv16:
            return WriteYuv<Storage::kYuv16>(l, in, row, x0, n);
        case Storage::kYuvF:
            return WriteYuv<Storage::kYuvF>(l, in, row, x0, n);
        case Storage::kPacked8:
        case Storage::kV210:
            return WritePacked(l, *f.packed, in, row, x0, n);
    }
}

// ---- rows ----

inline const uint8_t* RowAt(const void* pixels, int32_t rowBytes, int32_t y) {
    return static_cast<const uint8_t*>(pixels) + ptrdiff_t(rowBytes) * y;
}
inline uint8_t* RowAt(void* pixels, int32_t rowBytes, int32_t y) {
    return static_cast<uint8_t*>(pixels) + ptrdiff_t(rowBytes) * y;
}

// The fast rows: 8-bit straight RGB to and from float linear straight RGB of the same order, and
// to and from float straight YUV.
enum class FastRow { kNone, kCopy, kRgb8ToLinear, kLinearToRgb8, kRgb8ToYuv, kYuvToRgb8 };
FastRow FindFastRow(uint32_t from, uint32_t to, const Layout& a, const Layout& b) {
    if (from == to) return FastRow::kCopy;
    const bool sameOrder = a.argbOrder == b.argbOrder;
    auto straight8 = [](const Layout& l) {
        return l.storage == Storage::kRgb8 && l.alpha == Alpha::kStraight;
    };
    auto linearF = [](const Layout& l) {
        return l.storage == Storage::kRgbF && l.alpha == Alpha::kStraight && l.linear;
    };
    if (sameOrder && straight8(a) && linearF(b)) return FastRow::kRgb8ToLinear;
    if (sameOrder && linearF(a) && straight8(b)) return FastRow::kLinearToRgb8;
    auto yuvF = [](const Layout& l) {
        return l.storage == Storage::kYuvF && l.alpha == Alpha::kStraight;
    };
    if (straight8(a) && yuvF(b)) return FastRow::kRgb8ToYuv;
    if (yuvF(a) && straight8(b)) return FastRow::kYuvToRgb8;
    return FastRow::kNone;
}

bool ValidFrame(const void* pixels, int32_t width, int32_t height) {
    return width >= 0 && height >= 0 && (pixels != nullptr || width == 0 || height == 0);
}

bool Aligned(const void* p, size_t a) {
    return reinterpret_cast<uintptr_t>(p) % a == 0;
}

}  // namespace

// ---- the generic conversion, kept reachable for the tests of the fast rows ----

namespace renderer {

int32_t ConvertGeneric(const void* sourcePixels, int32_t sourceRowBytes, uint32_t sourceFormat,
                       void* destPixels, int32_t destRowBytes, uint32_t destFormat, int32_t width,
                       int32_t height) {
    RowFormat from{}, to{};
    if (!DecodeFormat(sourceFormat, &from.layout) || !DecodeFormat(destFormat, &to.layout))
        return -1;
    if (!ValidFrame(sourcePixels, width, height) || !ValidFrame(destPixels, width, height))
        return -1;
    if (IsPacked(from.layout) && !(from.packed = PackedRowOf(sourceFormat))) return -1;
    if (IsPacked(to.layout) && !(to.packed = PackedRowOf(destFormat))) return -1;
    Rgba chunk[kChunk];
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* s = RowAt(sourcePixels, sourceRowBytes, y);
        uint8_t* d = RowAt(destPixels, destRowBytes, y);
        for (int32_t x = 0; x < width; x += kChunk) {
            const int32_t n = std::min(kChunk, width - x);
            ReadRow(from, s, x, n, chunk);
            FinishRead(from.layout, chunk, n);
            PrepareWrite(to.layout, chunk, n);
            WriteRow(to, chunk, d, x, n);
        }
    }
    return 0;
}

}  // namespace renderer

int32_t IR_Convert(const void* sourcePixels, int32_t sourceRowBytes, uint32_t sourceFormat,
                   void* destPixels, int32_t destRowBytes, uint32_t destFormat, int32_t width,
                   int32_t height, int32_t /*quality: every quality is exact here*/) {
    Layout from, to;
    if (!renderer::DecodeFormat(sourceFormat, &from) || !renderer::DecodeFormat(destFormat, &to))
        return -1;
    if (!ValidFrame(sourcePixels, width, height) || !ValidFrame(destPixels, width, height))
        return -1;
    const FastRow fast = FindFastRow(sourceFormat, destFormat, from, to);
    const bool floatsAligned = Aligned(sourcePixels, 4) && Aligned(destPixels, 4) &&
                               sourceRowBytes % 4 == 0 && destRowBytes % 4 == 0;
    if (fast == FastRow::kNone || (fast != FastRow::kCopy && !floatsAligned))
        return renderer::ConvertGeneric(sourcePixels, sourceRowBytes, sourceFormat, destPixels,
                                        destRowBytes, destFormat, width, height);
    const size_t rowSize = size_t(renderer::MinRowBytes(from, width));
    const int alphaIndex = from.argbOrder ? 0 : 3, destAlphaIndex = to.argbOrder ? 0 : 3;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* s = RowAt(sourcePixels, sourceRowBytes, y);
        uint8_t* d = RowAt(destPixels, destRowBytes, y);
        switch (fast) {
            case FastRow::kCopy:
                std::memmove(d, s, rowSize);
                break;
            case FastRow::kRgb8ToLinear:
                renderer::Rgb8ToLinearFloat(s, reinterpret_cast<float*>(d), size_t(width),
                                            alphaIndex);
                break;
            case FastRow::kLinearToRgb8:
                renderer::LinearFloatToRgb8(reinterpret_cast<const float*>(s), d, size_t(width),
                                            alphaIndex);
                break;
            case FastRow::kRgb8ToYuv:
                renderer::Rgb8ToYuvFloat(s, reinterpret_cast<float*>(d), size_t(width), alphaIndex,
                                         MatrixOf(to));
                break;
            case FastRow::kYuvToRgb8:
                renderer::YuvFloatToRgb8(reinterpret_cast<const float*>(s), d, size_t(width),
                                         destAlphaIndex, MatrixOf(from));
                break;
            case FastRow::kNone:
                break;
        }
    }
    return 0;
}

// ---- cross-fade ----

namespace {

// Blends one row of samples stored in layout l.
void BlendRow(const Layout& l, const uint8_t* a, const uint8_t* b, uint8_t* d, int32_t width,
              float f) {
    const size_t bytes = size_t(renderer::MinRowBytes(l, width));
    if (f <= 0.f || f != f) {  // exactly A at 0 (NaN counts as 0)
        std::memmove(d, a, bytes);
        return;
    }
    if (f >= 1.f) {  // exactly B at 1
        std::memmove(d, b, bytes);
        return;
    }
    switch (l.storage) {
        case Storage::kRgb8:
        case Storage::kYuv8:
        case Storage::kPacked8:
            renderer::BlendBytes(a, b, d, bytes, uint32_t(std::lround(f * 256.f)));
            break;
        case Storage::kRgb16:
        case Storage::kYuv16:
            if (Aligned(a, 2) && Aligned(b, 2) && Aligned(d, 2)) {
                renderer::BlendU16(
                    reinterpret_cast<const uint16_t*>(a), reinterpret_cast<const uint16_t*>(b),
                    reinterpret_cast<uint16_t*>(d), bytes / 2, uint32_t(std::lround(f * 32768.f)));
            } else {
                const uint32_t w = uint32_t(std::lround(f * 32768.f));
                for (size_t i = 0; i < bytes; i += 2)
                    StoreU16(d + i,
                             (LoadU16(a + i) * (32768 - w) + LoadU16(b + i) * w + 16384) >> 15);
            }
            break;
        case Storage::kRgbF:
        case Storage::kYuvF:
            if (Aligned(a, 4) && Aligned(b, 4) && Aligned(d, 4)) {
                renderer::BlendFloats(reinterpret_cast<const float*>(a),
                                      reinterpret_cast<const float*>(b),
                                      reinterpret_cast<float*>(d), bytes / 4, f);
            } else {
                for (size_t i = 0; i < bytes; i += 4)
                    StoreF(d + i, (1.f - f) * LoadF(a + i) + f * LoadF(b + i));
            }
            break;
        case Storage::kV210:
            renderer::BlendPacked10(a, b, d, bytes / 4, uint32_t(std::lround(f * 32768.f)));
            break;
    }
}

}  // namespace

int32_t IR_CrossDissolve(const void* pixels1, int32_t rowBytes1, uint32_t format1,
                         const void* pixels2, int32_t rowBytes2, uint32_t format2, void* destPixels,
                         int32_t destRowBytes, uint32_t destFormat, int32_t width, int32_t height,
                         float fraction, int32_t /*quality: every quality is exact here*/) {
    Layout l1, l2, ld;
    if (!renderer::DecodeFormat(format1, &l1) || !renderer::DecodeFormat(format2, &l2) ||
        !renderer::DecodeFormat(destFormat, &ld))
        return -1;
    if (!ValidFrame(pixels1, width, height) || !ValidFrame(pixels2, width, height) ||
        !ValidFrame(destPixels, width, height))
        return -1;
    if (width == 0 || height == 0) return 0;
    const int64_t rowSize = renderer::MinRowBytes(ld, width);
    if (format1 == destFormat && format2 == destFormat) {
        // Rows that follow each other without a gap blend as one long row.
        if (rowBytes1 == rowSize && rowBytes2 == rowSize && destRowBytes == rowSize &&
            ld.storage != Storage::kV210 && ld.storage != Storage::kPacked8) {
            const int64_t pixels = int64_t(width) * height;
            if (rowSize * height <= INT32_MAX) {
                BlendRow(ld, static_cast<const uint8_t*>(pixels1),
                         static_cast<const uint8_t*>(pixels2), static_cast<uint8_t*>(destPixels),
                         int32_t(pixels), fraction);
                return 0;
            }
        }
        for (int32_t y = 0; y < height; ++y)
            BlendRow(ld, RowAt(pixels1, rowBytes1, y), RowAt(pixels2, rowBytes2, y),
                     RowAt(destPixels, destRowBytes, y), width, fraction);
        return 0;
    }
    // Sources in other layouts are first converted, row by row, into the destination's layout.
    // Scratch rows, 16-byte aligned; running out of memory is a failed call, never a throw.
    const size_t scratchBytes = size_t(rowSize) + 16;
    std::unique_ptr<uint8_t[]> rowA(new (std::nothrow) uint8_t[scratchBytes]);
    std::unique_ptr<uint8_t[]> rowB(new (std::nothrow) uint8_t[scratchBytes]);
    if (!rowA || !rowB) return -1;
    uint8_t* a = rowA.get() + (16 - reinterpret_cast<uintptr_t>(rowA.get()) % 16) % 16;
    uint8_t* b = rowB.get() + (16 - reinterpret_cast<uintptr_t>(rowB.get()) % 16) % 16;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* sa = RowAt(pixels1, rowBytes1, y);
        const uint8_t* sb = RowAt(pixels2, rowBytes2, y);
        if (format1 != destFormat) {
            IR_Convert(sa, 0, format1, a, 0, destFormat, width, 1, 4);
            sa = a;
        }
        if (format2 != destFormat) {
            IR_Convert(sb, 0, format2, b, 0, destFormat, width, 1, 4);
            sb = b;
        }
        BlendRow(ld, sa, sb, RowAt(destPixels, destRowBytes, y), width, fraction);
    }
    return 0;
}
