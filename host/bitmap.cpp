// Device-independent bitmaps: the decoder shared by Bmp2Tavl and the image reader, and Bmp2Tavl
// itself, which makes a frame from a bitmap resource (type 2) of a module image.
#include "host/bitmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "contract/host/tavl.h"
#include "contract/module_image.h"

namespace {

uint32_t U16(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
uint32_t U32(const uint8_t* p) {
    return U16(p) | U16(p + 2) << 16;
}
int32_t I32(const uint8_t* p) {
    return int32_t(U32(p));
}

constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3;

// Run-length data, 8 or 4 bits a pixel: (count, value) runs, (0, 0) end of line, (0, 1) end of
// bitmap, (0, 2, dx, dy) a move, (0, n) n literal pixels padded to a 16-bit boundary. Rows are
// counted bottom-up; pixels past the end of a row are dropped (the column stops at the width, so
// no run or move can carry it anywhere else), and data running past the picture ends the
// decoding there. `put(row, x, index)` stores one pixel inside the picture.
template <typename Put>
void DecodeRunLength(const uint8_t* data, size_t size, bool four, int32_t width, int32_t height,
                     Put put) {
    size_t i = 0;
    int32_t x = 0, row = 0;  // row counted from the bottom; 0 <= x <= width, 0 <= row <= height
    auto advance = [](int32_t at, uint32_t by, int32_t limit) {
        return int32_t(std::min<int64_t>(int64_t(at) + by, limit));
    };
    while (i + 1 < size && row < height) {
        const uint8_t count = data[i], value = data[i + 1];
        i += 2;
        if (count > 0) {
            const int32_t n = std::min<int32_t>(count, width - x);
            for (int32_t k = 0; k < n; ++k)
                put(row, x + k, four ? uint8_t(k % 2 == 0 ? value >> 4 : value & 15) : value);
            x += n;
            continue;
        }
        if (value == 0) {
            x = 0, ++row;
        } else if (value == 1) {
            return;
        } else if (value == 2) {
            if (i + 1 >= size) return;
            x = advance(x, data[i], width), row = advance(row, data[i + 1], height);
            i += 2;
        } else {
            const size_t bytes = four ? (size_t(value) + 1) / 2 : value;
            if (i + bytes > size) return;
            const int32_t n = std::min<int32_t>(value, width - x);
            for (int32_t k = 0; k < n; ++k)
                put(row, x + k,
                    four ? uint8_t(k % 2 == 0 ? data[i + size_t(k / 2)] >> 4
                                              : data[i + size_t(k / 2)] & 15)
                         : data[i + size_t(k)]);
            x += n;
            i += (bytes + 1) / 2 * 2;
        }
    }
}

}  // namespace

bool DecodeDib(const uint8_t* bytes, size_t size, DecodedImage* out) {
    if (!bytes || !out || size < 16) return false;
    const uint32_t headerSize = U32(bytes);
    int32_t width, height;
    uint32_t bits, compression = kRgb, colours = 0;
    size_t paletteEntry = 4;
    if (headerSize == 12) {  // the old core header: 16-bit sizes, 3-byte palette entries
        width = int32_t(U16(bytes + 4)), height = int32_t(U16(bytes + 6));
        bits = U16(bytes + 10);
        paletteEntry = 3;
    } else if (headerSize >= 40 && headerSize <= size) {
        width = I32(bytes + 4), height = I32(bytes + 8);
        bits = U16(bytes + 14);
        compression = U32(bytes + 16);
        colours = U32(bytes + 32);
    } else {
        return false;
    }
    const bool topDown = height < 0;
    if (topDown) height = height == INT32_MIN ? 0 : -height;
    if (!HostImageSizeAccepted(width, height)) return false;
    size_t offset = headerSize;
    if (compression == kBitfields) offset += headerSize == 40 ? 12 : 0;

    std::vector<uint32_t> palette;
    if (bits <= 8) {
        if (bits != 1 && bits != 4 && bits != 8) return false;
        const size_t count = colours ? colours : size_t(1) << bits;
        if (count > 256 || offset + count * paletteEntry > size) return false;
        for (size_t k = 0; k < count; ++k) {
            const uint8_t* e = bytes + offset + k * paletteEntry;
            palette.push_back(0xff000000u | uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0]);
        }
        palette.resize(256, 0xff000000u);  // indices past the palette read as black
        offset += count * paletteEntry;
    } else if (bits != 24 && bits != 32) {
        return false;
    }
    if (offset > size) return false;
    const uint8_t* data = bytes + offset;
    const size_t dataSize = size - offset;
    const bool runLength = compression == kRle8 || compression == kRle4;
    if (runLength && (bits != (compression == kRle8 ? 8u : 4u) || topDown)) return false;
    if (!runLength && compression != kRgb && !(compression == kBitfields && bits == 32))
        return false;
    // Uncompressed rows must all be in the data before the picture is allocated. Run-length data
    // has no such bound (an early end of bitmap leaves the rest at index 0): the pixel limit is
    // what bounds it.
    const size_t stride = (size_t(width) * bits + 31) / 32 * 4;
    if (!runLength && stride * size_t(height) > dataSize) return false;

    out->width = width, out->height = height;
    out->pixels.assign(size_t(width) * size_t(height), runLength ? palette[0] : 0xff000000u);
    auto at = [&](int32_t fileRow, int32_t x) -> uint32_t& {  // fileRow 0 is the first stored row
        const int32_t y = topDown ? fileRow : height - 1 - fileRow;
        return out->pixels[size_t(y) * size_t(width) + size_t(x)];
    };

    if (runLength) {
        DecodeRunLength(
            data, dataSize, compression == kRle4, width, height,
            [&](int32_t row, int32_t x, uint8_t index) { at(row, x) = palette[index]; });
        return true;
    }
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t* line = data + stride * size_t(row);
        for (int32_t x = 0; x < width; ++x) {
            uint32_t& pixel = at(row, x);
            switch (bits) {
                case 1:
                    pixel = palette[(line[x / 8] >> (7 - x % 8)) & 1];
                    break;
                case 4:
                    pixel = palette[x % 2 == 0 ? line[x / 2] >> 4 : line[x / 2] & 15];
                    break;
                case 8:
                    pixel = palette[line[x]];
                    break;
                default: {  // 24 and 32: blue, green, red (and a pad byte)
                    const uint8_t* p = line + size_t(x) * (bits / 8);
                    pixel = 0xff000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
                }
            }
        }
    }
    return true;
}

bool DecodeBmpFile(const uint8_t* bytes, size_t size, DecodedImage* out) {
    if (!bytes || size < 14 || bytes[0] != 'B' || bytes[1] != 'M') return false;
    const uint32_t pixelOffset = U32(bytes + 10);
    if (pixelOffset < 14 + 12 || pixelOffset > size) return false;
    // The pixel offset of the file header may leave a gap after the palette; rebuild the block
    // as information header, palette and pixels when it does.
    const uint8_t* dib = bytes + 14;
    const size_t dibSize = size - 14;
    const uint32_t headerSize = U32(dib);
    if (headerSize < 12 || headerSize > dibSize) return false;
    if (pixelOffset == 14 + headerSize) return DecodeDib(dib, dibSize, out);
    // Palette then gap: the palette sits right after the header, the pixels at pixelOffset.
    const uint32_t bits = headerSize == 12 ? U16(dib + 10) : U16(dib + 14);
    size_t tableBytes = 0;
    if (headerSize >= 40) {
        const uint32_t colours = U32(dib + 32);
        const uint32_t compression = U32(dib + 16);
        if (bits <= 8) tableBytes = size_t(colours ? colours : 1u << (bits & 15)) * 4;
        if (compression == kBitfields && headerSize == 40) tableBytes += 12;
    } else if (bits <= 8) {
        tableBytes = size_t(1u << (bits & 15)) * 3;
    }
    if (14 + headerSize + tableBytes > pixelOffset) return DecodeDib(dib, dibSize, out);
    std::vector<uint8_t> packed(dib, dib + headerSize + tableBytes);
    packed.insert(packed.end(), bytes + pixelOffset, bytes + size);
    return DecodeDib(packed.data(), packed.size(), out);
}

int64_t HostMaxImagePixels() {
    const char* text = std::getenv("TRANSITIONS_MAX_IMAGE_PIXELS");
    if (!text || !*text) return kDefaultMaxImagePixels;
    char* end = nullptr;
    const long long n = std::strtoll(text, &end, 10);
    return *end == 0 && n > 0 ? int64_t(n) : kDefaultMaxImagePixels;
}

bool HostImageSizeAccepted(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kMaxDecodedSide && height <= kMaxDecodedSide &&
           width * height <= HostMaxImagePixels();
}

TavlHand FrameFromImage(const DecodedImage& image) {
    const Rect bounds{0, 0, image.width, image.height};
    TavlHand frame = tavlNew(&bounds);
    if (!frame) return nullptr;
    const int32_t rowBytes = tavlGetRowbytes(frame);
    auto* top = static_cast<uint8_t*>(tavlTopLine(tavlGetPixels(frame), rowBytes, image.height));
    for (int32_t y = 0; y < image.height; ++y) {
        uint8_t* row = top - int64_t(y) * rowBytes;
        for (int32_t x = 0; x < image.width; ++x) {
            const uint32_t v = image.pixels[size_t(y) * size_t(image.width) + size_t(x)];
            row[4 * x + 0] = uint8_t(v), row[4 * x + 1] = uint8_t(v >> 8);
            row[4 * x + 2] = uint8_t(v >> 16), row[4 * x + 3] = uint8_t(v >> 24);
        }
    }
    return frame;
}

#ifndef _WIN32  // on Windows from the library's resource section: windows/host/
TavlHand Bmp2Tavl(uint16_t resourceId, HINSTANCE instance) {
    const ModuleImage* image = FromInstance(instance);
    if (!image || image->magic != kModuleImageMagic) return nullptr;
    constexpr uint16_t kBitmapType = 2;
    for (uint32_t i = 0; i < image->count; ++i) {
        const ModuleResource& r = image->resources[i];
        if (r.typeName || r.typeId != kBitmapType || r.id != resourceId) continue;
        // Allocation failure is the null result here, as for every frame the host makes.
        try {
            DecodedImage decoded;
            if (!DecodeDib(r.data, r.size, &decoded)) return nullptr;
            return FrameFromImage(decoded);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    return nullptr;
}
#endif
