// The host's image reader: a picture file decoded through the system's image libraries and scaled
// into a frame of any format, and the file-type filter the open-file dialog shows for it.
#include "host/image_reader.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "contract/host/tavl.h"

#ifdef HOST_HAVE_PNG
#include <png.h>
#endif
#ifdef HOST_HAVE_JPEG
#include <jpeglib.h>
#endif

namespace {

constexpr long kMaxFileBytes = 256L << 20;

bool ReadFile(const std::string& path, std::vector<uint8_t>* bytes) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) return false;
    const long size = std::ftell(file.get());
    if (size <= 0 || size > kMaxFileBytes || std::fseek(file.get(), 0, SEEK_SET) != 0) return false;
    bytes->resize(size_t(size));
    return std::fread(bytes->data(), 1, bytes->size(), file.get()) == bytes->size();
}

[[maybe_unused]] bool SizeAccepted(uint32_t width, uint32_t height) {
    return width > 0 && height > 0 && width <= uint32_t(kMaxDecodedSide) &&
           height <= uint32_t(kMaxDecodedSide);
}

#ifdef HOST_HAVE_PNG
bool DecodePng(const std::vector<uint8_t>& bytes, DecodedImage* out) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
    if (!SizeAccepted(image.width, image.height)) return png_image_free(&image), false;
    image.format = PNG_FORMAT_BGRA;  // bytes B G R A: one little-endian 0xAARRGGBB word
    out->width = int32_t(image.width), out->height = int32_t(image.height);
    out->pixels.assign(size_t(image.width) * image.height, 0);
    const bool ok = png_image_finish_read(&image, nullptr, out->pixels.data(), 0, nullptr) != 0;
    png_image_free(&image);
    if (!ok) return false;
    for (uint32_t& p : out->pixels) {  // as bytes B G R A in memory
        uint8_t b[4];
        std::memcpy(b, &p, 4);
        p = uint32_t(b[3]) << 24 | uint32_t(b[2]) << 16 | uint32_t(b[1]) << 8 | b[0];
    }
    return true;
}
#endif

#ifdef HOST_HAVE_JPEG
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};
void JpegFail(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}
void JpegQuiet(j_common_ptr, int) {}

// Only plain C objects live across the jump: the caller owns the output vectors.
bool DecodeJpegRows(const std::vector<uint8_t>& bytes, std::vector<uint8_t>* rgb, uint32_t* w,
                    uint32_t* h) {
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegFail;
    error.manager.emit_message = JpegQuiet;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK ||
        !SizeAccepted(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    *w = info.output_width, *h = info.output_height;
    rgb->resize(size_t(*w) * *h * 3);  // sized before rows are read; no allocation after a jump
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = rgb->data() + size_t(info.output_scanline) * *w * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

bool DecodeJpeg(const std::vector<uint8_t>& bytes, DecodedImage* out) {
    std::vector<uint8_t> rgb;
    uint32_t w = 0, h = 0;
    if (!DecodeJpegRows(bytes, &rgb, &w, &h)) return false;
    out->width = int32_t(w), out->height = int32_t(h);
    out->pixels.resize(size_t(w) * h);
    for (size_t i = 0; i < out->pixels.size(); ++i)
        out->pixels[i] = 0xff000000u | uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 |
                         rgb[3 * i + 2];
    return true;
}
#endif

}  // namespace

bool HostReadsPng() {
#ifdef HOST_HAVE_PNG
    return true;
#else
    return false;
#endif
}

bool HostReadsJpeg() {
#ifdef HOST_HAVE_JPEG
    return true;
#else
    return false;
#endif
}

bool HostDecodeImageFile(const std::string& path, DecodedImage* out) {
    std::vector<uint8_t> bytes;
    if (!out || !ReadFile(path, &bytes)) return false;
    DecodedImage image;
    bool ok = false;
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8) == 0) {
#ifdef HOST_HAVE_PNG
        ok = DecodePng(bytes, &image);
#endif
    } else if (bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff) {
#ifdef HOST_HAVE_JPEG
        ok = DecodeJpeg(bytes, &image);
#endif
    } else {
        ok = DecodeBmpFile(bytes.data(), bytes.size(), &image);
    }
    if (ok) *out = std::move(image);
    return ok;
}

// utilityFuncs entry 12: the picture scaled (filtered) onto the rectangle of the frame, converted
// into the frame's format. 0 on success; the frame is untouched on failure.
int32_t HostReadImageFile(const void* fileSpec, int32_t, TavlHand frame, const Rect* bounds,
                          int32_t) {
    if (!fileSpec || !frame) return -1;
    const auto* spec = static_cast<const HostFileSpec*>(fileSpec);
    const void* nul = std::memchr(spec->path, 0, sizeof spec->path);
    if (!nul || spec->path[0] == 0) return -1;
    DecodedImage image;
    if (!HostDecodeImageFile(spec->path, &image)) return -2;
    TavlHand picture = FrameFromImage(image);
    if (!picture) return -3;
    Rect target;
    if (bounds)
        target = *bounds;
    else
        tavlGetBounds(frame, &target);
    const Rect source{0, 0, image.width, image.height};
    tavlCopy(picture, frame, &source, &target, 0x4000);
    tavlDispose(picture);
    return 0;
}

// utilityFuncs entry 32: kind 1 (still images) as an open-file filter, pairs of NUL-terminated
// UTF-16 strings ending with an empty one; bufferSize in bytes. Non-zero for another kind or a
// buffer too small.
int32_t HostGetFileFilter(int32_t kind, char16_t* buffer, int32_t bufferSize) {
    static const char16_t kFilter[] =
        u"Still images (*.png;*.jpg;*.jpeg;*.bmp)\0*.png;*.jpg;*.jpeg;*.bmp\0"
        u"All files (*.*)\0*.*\0";
    if (kind != 1 || !buffer || bufferSize < int32_t(sizeof kFilter)) return -1;
    std::memcpy(buffer, kFilter, sizeof kFilter);  // the literal's own NUL ends the list
    return 0;
}
