#include "host/frame_view.h"

#include <algorithm>
#include <cstddef>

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

bool WorkingRows::Fetch(const PictureView& picture, int32_t x0, int32_t y0, int32_t x1,
                        int32_t y1) {
    picture_ = picture;
    first_ = nullptr;
    const PixelFormatInfo* info = FindPixelFormat(picture.format);
    if (!info) return false;
    if (IsFourChannel(*info)) {
        block_ = {picture.top + ptrdiff_t(y0) * picture.step + ptrdiff_t(x0) * info->bytesPerPixel,
                  picture.step, x1 - x0, y1 - y0, picture.format};
        offsetX_ = 0;
        return true;
    }
    const uint32_t working = WorkingFormatOf(*info);
    const PixelFormatInfo* w = FindPixelFormat(working);
    const int32_t group = info->type == ChannelType::kPacked422 ? 2 : 48;
    const int32_t g0 = x0 / group * group;
    const int32_t g1 = std::min(picture.width, ((x1 - 1) / group + 1) * group);
    const int32_t n = g1 - g0, rows = y1 - y0, stride = n * w->bytesPerPixel;
    buffer_.resize(size_t(stride) * size_t(rows));
    packedId_ = RendererIdOf(picture.format);
    workingId_ = RendererIdOf(working);
    uint8_t* first = picture.top + ptrdiff_t(y0) * picture.step + PixelFormatRowBytes(*info, g0);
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
