#include "host/frame_view.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "contract/host/image_renderer.h"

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
