// The host's image reader: a picture file decoded through the system's image libraries and scaled
// into a frame of any format, and the file-type filter the open-file dialog shows for it.
#include "host/image_reader.h"

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "contract/host/tavl.h"

#ifdef HOST_HAVE_PNG
#include <png.h>
#endif
#ifdef HOST_HAVE_JPEG
#include <jpeglib.h>
// after jpeglib.h, which it needs
#include <jerror.h>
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

#ifdef HOST_HAVE_PNG
// Deflate packs at most 1032 bytes into one: a PNG whose rows (a filter byte and the packed
// samples each) could not come out of the file's bytes is damaged, and is refused before its
// picture is allocated.
bool PngFitsFile(const uint8_t* bytes, size_t size, uint32_t width, uint32_t height) {
    if (size < 29) return false;
    const uint8_t depth = bytes[24], colourType = bytes[25];
    const int channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    const uint64_t rowBytes = (uint64_t(width) * channels * depth + 7) / 8 + 1;
    return rowBytes * height <= uint64_t(size) * 1032;
}

bool DecodePng(const uint8_t* bytes, size_t size, DecodedImage* out) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, size)) return false;
    if (!HostImageSizeAccepted(image.width, image.height) ||
        !PngFitsFile(bytes, size, image.width, image.height))
        return png_image_free(&image), false;
    image.format = PNG_FORMAT_BGRA;  // bytes B G R A: one little-endian 0xAARRGGBB word
    out->width = int32_t(image.width), out->height = int32_t(image.height);
    try {
        out->pixels.assign(size_t(image.width) * image.height, 0);
    } catch (const std::bad_alloc&) {
        return png_image_free(&image), false;
    }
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
// Warnings are quiet, but data ending before the picture does is damage: the reader would make
// up the rest.
void JpegWarning(j_common_ptr info, int level) {
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) JpegFail(info);
}

// Every block of the first component takes at least one bit of Huffman-coded data, so a picture
// declaring more blocks than the file has bits is damaged (arithmetic coding has no such floor).
bool JpegFitsFile(const jpeg_decompress_struct& info, size_t fileBytes) {
    if (info.arith_code) return true;
    const uint64_t blocks = (uint64_t(info.image_width) + 7) / 8 * ((info.image_height + 7) / 8);
    return blocks <= uint64_t(fileBytes) * 8;
}

// Only plain C objects live across the jump: the caller owns the output picture, sized here
// before the first row is decoded.
bool DecodeJpeg(const uint8_t* bytes, size_t size, DecodedImage* out) {
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegFail;
    error.manager.emit_message = JpegWarning;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK ||
        !HostImageSizeAccepted(info.image_width, info.image_height) || !JpegFitsFile(info, size)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // A progressive picture is held as coefficients while it is read: bounded like the pixels.
    info.mem->max_memory_to_use = long(std::min<int64_t>(HostMaxImagePixels() * 8, LONG_MAX));
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const uint32_t w = info.output_width, h = info.output_height;
    if (!HostImageSizeAccepted(w, h)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    out->width = int32_t(w), out->height = int32_t(h);
    try {  // no allocation after a jump: the picture is the caller's
        out->pixels.resize(size_t(w) * h);
    } catch (const std::bad_alloc&) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    JSAMPARRAY row =
        (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, w * 3, 1);
    while (info.output_scanline < info.output_height) {
        uint32_t* pixels = out->pixels.data() + size_t(info.output_scanline) * w;
        jpeg_read_scanlines(&info, row, 1);
        for (uint32_t x = 0; x < w; ++x) {
            const JSAMPLE* p = row[0] + 3 * x;
            pixels[x] = 0xff000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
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

namespace {

struct KeptImages {
    std::mutex lock;
    std::map<std::string, std::shared_ptr<const DecodedImage>> byPath;
};
KeptImages& Kept() {
    static KeptImages* kept = new KeptImages;  // never destroyed: reads may come late
    return *kept;
}

std::shared_ptr<const DecodedImage> KeptImage(const std::string& path) {
    KeptImages& k = Kept();
    std::lock_guard<std::mutex> hold(k.lock);
    const auto it = k.byPath.find(path);
    return it == k.byPath.end() ? nullptr : it->second;
}

}  // namespace

void HostKeepDecodedImage(const std::string& path, std::shared_ptr<const DecodedImage> image) {
    KeptImages& k = Kept();
    std::lock_guard<std::mutex> hold(k.lock);
    k.byPath[path] = std::move(image);
}

void HostForgetDecodedImage(const std::string& path) {
    KeptImages& k = Kept();
    std::lock_guard<std::mutex> hold(k.lock);
    k.byPath.erase(path);
}

bool HostDecodeImageFile(const std::string& path, DecodedImage* out) try {
    if (!out) return false;
    if (const std::shared_ptr<const DecodedImage> kept = KeptImage(path)) {
        *out = *kept;
        return true;
    }
    std::vector<uint8_t> bytes;
    return ReadFile(path, &bytes) && HostDecodeImageBytes(bytes.data(), bytes.size(), out);
} catch (const std::bad_alloc&) {
    return false;  // a picture too large for the memory left is one the host cannot read
}

bool HostDecodeImageBytes(const uint8_t* data, size_t size, DecodedImage* out) try {
    if (!data || !out) return false;
    DecodedImage image;
    bool ok = false;
    if (size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0) {
#ifdef HOST_HAVE_PNG
        ok = DecodePng(data, size, &image);
#endif
    } else if (size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff) {
#ifdef HOST_HAVE_JPEG
        ok = DecodeJpeg(data, size, &image);
#endif
    } else {
        ok = DecodeBmpFile(data, size, &image);
    }
    if (ok) *out = std::move(image);
    return ok;
} catch (const std::bad_alloc&) {
    return false;
}

// utilityFuncs entry 12: the picture scaled (filtered) onto the rectangle of the frame, converted
// into the frame's format. 0 on success; the frame is untouched on failure.
int32_t HostReadImageFile(const void* fileSpec, int32_t, TavlHand frame, const Rect* bounds,
                          int32_t) {
    if (!fileSpec || !frame) return -1;
    const auto* spec = static_cast<const HostFileSpec*>(fileSpec);
    const void* nul = std::memchr(spec->path, 0, sizeof spec->path);
    if (!nul || spec->path[0] == 0) return -1;
    DecodedImage image;  // nothing below throws: the decoder reports memory running out as false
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
