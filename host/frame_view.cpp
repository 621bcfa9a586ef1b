#include "host/frame_view.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "contract/host/image_renderer.h"
#include "host/renderer_formats.h"

PictureView PictureOf(TavlHand frame) {
    const TavlHeader& h = **frame;
    const int32_t width = std::max(0, h.bounds.right - h.bounds.left);
    const int32_t height = std::max(0, h.bounds.bottom - h.bounds.top);
    uint8_t* pixels = static_cast<uint8_t*>(h.pixels);
    uint8_t* top = height > 0 ? pixels + ptrdiff_t(height - 1) * h.rowBytes : pixels;
    return {top, -h.rowBytes, width, height, h.pixelFormat};
}

uint32_t WorkingFormatOf(const PixelFormatInfo& format) {
    switch (format.type) {
        case ChannelType::kPacked422:
            return format.bt709 ? FourCC("VUYA") : FourCC("vuya");
        case ChannelType::kPacked10Bit:
            return format.bt709 ? FourCC("VUx7") : FourCC("VUyx");
        default:
            return format.code;
    }
}

uint32_t FloatWorkingFormatOf(const PixelFormatInfo& format) {
    if (format.model == ColourModel::kRgb) return FourCC("BGra");
    return format.bt709 ? FourCC("vUYa") : FourCC("VUya");
}

namespace {
struct Group {
    int32_t pixels, bytes;
    int32_t blockPixels;  // the row's blocks: a pair; 48 pixels in 128 bytes for the 10-bit packing
};
Group GroupOf(const PixelFormatInfo& format) {
    switch (format.type) {
        case ChannelType::kPacked422:
            return {2, 4, 2};
        case ChannelType::kPacked10Bit:
            return {6, 16, 48};
        default:
            return {1, format.bytesPerPixel, 1};
    }
}
// Bytes before the group holding pixel x of a row.
ptrdiff_t GroupOffset(const PixelFormatInfo& format, int32_t x) {
    const Group g = GroupOf(format);
    return ptrdiff_t(x / g.pixels) * g.bytes;
}
}  // namespace

int32_t GroupPixels(const PixelFormatInfo& format) {
    return GroupOf(format).pixels;
}
int32_t GroupBytes(const PixelFormatInfo& format) {
    return GroupOf(format).bytes;
}

uint8_t* GroupAt(const FrameView& frame, int32_t y, int32_t x) {
    return frame.Row(y) + GroupOffset(*frame.format, x);
}

bool WorkingRows::Fetch(const PictureView& picture, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                        WorkingLayout layout) {
    picture_ = picture;
    first_ = nullptr;
    info_ = FindPixelFormat(picture.format);
    if (!info_) return false;
    if (IsFourChannel(*info_)) {
        block_ = {picture.top + ptrdiff_t(y0) * picture.step + ptrdiff_t(x0) * info_->bytesPerPixel,
                  picture.step, x1 - x0, y1 - y0, picture.format};
        offsetX_ = 0;
        group_ = 1;
        pixelBytes_ = info_->bytesPerPixel;
        return true;
    }
    const uint32_t working = layout.format ? layout.format : WorkingFormatOf(*info_);
    const PixelFormatInfo* w = FindPixelFormat(working);
    if (!w || !IsFourChannel(*w)) return false;
    group_ = layout.wholeGroups ? GroupPixels(*info_) : GroupOf(*info_).blockPixels;
    const int32_t g0 = x0 / group_ * group_;
    const int32_t end = ((x1 - 1) / group_ + 1) * group_;
    const int32_t g1 = layout.wholeGroups ? end : std::min(picture.width, end);
    const int32_t n = g1 - g0, rows = y1 - y0, stride = n * w->bytesPerPixel;
    buffer_.resize(size_t(stride) * size_t(rows));
    packedId_ = info_->rendererId;
    workingId_ = w->rendererId;
    pixelBytes_ = w->bytesPerPixel;
    uint8_t* first = picture.top + ptrdiff_t(y0) * picture.step + GroupOffset(*info_, g0);
    if (IR_Convert(first, picture.step, packedId_, buffer_.data(), stride, workingId_, n, rows,
                   1) != 0)
        return false;
    first_ = first;
    block_ = {buffer_.data(), stride, n, rows, working};
    offsetX_ = x0 - g0;
    return true;
}

bool WorkingRows::WriteBack() {
    if (!first_) return true;  // drawn in place
    return IR_Convert(block_.top, block_.step, workingId_, first_, picture_.step, packedId_,
                      block_.width, block_.height, 1) == 0;
}

bool WorkingRows::WriteBack(int32_t b0, int32_t b1) {
    if (!first_) return true;
    const int32_t g0 = b0 / group_ * group_;
    const int32_t g1 = std::min(block_.width, ((b1 - 1) / group_ + 1) * group_);
    if (g1 <= g0) return true;
    return IR_Convert(block_.top + ptrdiff_t(g0) * pixelBytes_, block_.step, workingId_,
                      first_ + GroupOffset(*info_, g0), picture_.step, packedId_, g1 - g0,
                      block_.height, 1) == 0;
}

int32_t FetchRun(const FrameView& frame, int32_t y, int32_t x0, int32_t x1, uint32_t to,
                 uint8_t* out, WorkingRows& scratch) {
    const PixelFormatInfo* target = FindPixelFormat(to);
    if (!target || !frame) return -1;
    if (IsFourChannel(*frame.format))
        return IR_Convert(frame.Row(y) + size_t(x0) * frame.format->bytesPerPixel, 0,
                          frame.format->rendererId, out, 0, target->rendererId, x1 - x0, 1, 4);
    if (!scratch.Fetch(frame.Picture(), x0, y, x1, y + 1, {to, false})) return -1;
    std::memcpy(out, scratch.Block().top + size_t(scratch.OffsetX()) * target->bytesPerPixel,
                size_t(x1 - x0) * target->bytesPerPixel);
    return 0;
}

namespace {

// The codes of a pair of pixels that share one chroma sample.
struct Pair {
    uint32_t y0, y1, u, v;
};

void DecodePair(const renderer::YuvScale& s, const Pair& q, float* out, int count) {
    for (int k = 0; k < count; ++k) {
        const renderer::Yuv c = renderer::DecodeYuv(s, k == 0 ? q.y0 : q.y1, q.u, q.v);
        float* p = out + 4 * k;
        p[0] = c.v;
        p[1] = c.u;
        p[2] = c.y;
        p[3] = 1.f;
    }
}
Pair EncodePair(const renderer::YuvScale& s, const float* in, int count) {
    const float* second = count > 1 ? in + 4 : in;
    return {renderer::EncodeY(s, in[2]), renderer::EncodeY(s, second[2]),
            renderer::EncodeC(s, 0.5f * (in[1] + second[1])),
            renderer::EncodeC(s, 0.5f * (in[0] + second[0]))};
}

inline uint32_t LoadU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void StoreU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// 8-bit pairs in four bytes: U Y0 V Y1, or Y0 U Y1 V when the luma comes first.
void DecodePairs8(bool lumaFirst, const uint8_t* row, int32_t x0, int32_t n, float* out) {
    for (int32_t i = 0; i < n; i += 2) {
        const uint8_t* p = row + size_t(x0 + i) * 2;
        const Pair q = lumaFirst ? Pair{p[0], p[2], p[1], p[3]} : Pair{p[1], p[3], p[0], p[2]};
        DecodePair(renderer::kVideo8, q, out + size_t(i) * 4, std::min(2, n - i));
    }
}
void EncodePairs8(bool lumaFirst, const float* in, uint8_t* row, int32_t x0, int32_t n) {
    for (int32_t i = 0; i < n; i += 2) {
        uint8_t* p = row + size_t(x0 + i) * 2;
        const Pair q = EncodePair(renderer::kVideo8, in + size_t(i) * 4, std::min(2, n - i));
        const uint8_t chromaFirst[4] = {uint8_t(q.u), uint8_t(q.y0), uint8_t(q.v), uint8_t(q.y1)};
        const uint8_t lumaFirstBytes[4] = {uint8_t(q.y0), uint8_t(q.u), uint8_t(q.y1),
                                           uint8_t(q.v)};
        std::memcpy(p, lumaFirst ? lumaFirstBytes : chromaFirst, 4);
    }
}

// The 10-bit packing: six pixels in four little-endian words, fields of 10 bits from the low end:
// (U0 Y0 V0) (Y1 U1 Y2) (V1 Y3 U2) (Y4 V2 Y5).
void DecodeGroups10(const uint8_t* row, int32_t x0, int32_t n, float* out) {
    for (int32_t i = 0; i < n; i += 6) {
        const uint8_t* p = row + size_t(x0 + i) / 6 * 16;
        uint32_t f[12];
        for (int w = 0; w < 4; ++w) {
            const uint32_t word = LoadU32(p + 4 * w);
            for (int k = 0; k < 3; ++k) f[3 * w + k] = (word >> (10 * k)) & 0x3FF;
        }
        const Pair pairs[3] = {
            {f[1], f[3], f[0], f[2]}, {f[5], f[7], f[4], f[6]}, {f[9], f[11], f[8], f[10]}};
        for (int k = 0; k < 3 && i + 2 * k < n; ++k)
            DecodePair(renderer::kVideo10, pairs[k], out + size_t(i + 2 * k) * 4,
                       std::min(2, n - i - 2 * k));
    }
}
void EncodeGroups10(const float* in, uint8_t* row, int32_t x0, int32_t n) {
    for (int32_t i = 0; i < n; i += 6) {
        uint8_t* p = row + size_t(x0 + i) / 6 * 16;
        Pair s[3];
        for (int k = 0; k < 3; ++k) {
            const int32_t first = i + 2 * k;
            if (first < n) {
                s[k] =
                    EncodePair(renderer::kVideo10, in + size_t(first) * 4, std::min(2, n - first));
            } else {  // slots past the end of the row repeat the last pixel's samples
                s[k] = {s[k - 1].y1, s[k - 1].y1, s[k - 1].u, s[k - 1].v};
            }
        }
        const uint32_t f[12] = {s[0].u, s[0].y0, s[0].v, s[0].y1, s[1].u, s[1].y0,
                                s[1].v, s[1].y1, s[2].u, s[2].y0, s[2].v, s[2].y1};
        for (int w = 0; w < 4; ++w)
            StoreU32(p + 4 * w, f[3 * w] | f[3 * w + 1] << 10 | f[3 * w + 2] << 20);
    }
}

}  // namespace

void DecodePacked(const PixelFormatInfo& format, const uint8_t* row, int32_t x0, int32_t n,
                  float* vuya) {
    if (format.type == ChannelType::kPacked10Bit)
        DecodeGroups10(row, x0, n, vuya);
    else if (format.type == ChannelType::kPacked422)
        DecodePairs8(format.order[0] == 1, row, x0, n, vuya);
}

void EncodePacked(const PixelFormatInfo& format, const float* vuya, uint8_t* row, int32_t x0,
                  int32_t n) {
    if (format.type == ChannelType::kPacked10Bit)
        EncodeGroups10(vuya, row, x0, n);
    else if (format.type == ChannelType::kPacked422)
        EncodePairs8(format.order[0] == 1, vuya, row, x0, n);
}
