// Picture files written by tests: 24-bit BMP and uncompressed (stored-deflate) PNG of grey or
// colour pixels, so the host's image reader can be fed known pictures.
#pragma once
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace test_pictures {

// A file path in a folder of this test process's own, so test programs running side by side
// never read one another's half-written pictures.
inline std::string TempPath(const std::string& name) {
    // The static is set on the first call and kept for the life of the process, so later calls
    // with one name give one path.
    static const std::string dir = [] {
        // mkdtemp overwrites the X's in place and returns a pointer into this array, so it must be
        // writable and is copied to a string before the lambda returns.
        char pattern[] = "/tmp/transitions_pictures_XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    return dir + "/" + name;
}

using PixelAt = std::function<uint32_t(int32_t x, int32_t y)>;  // 0x00RRGGBB

inline void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8));
}
inline void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v), Put16(b, v >> 16);
}
// Most significant byte first, the order PNG wants; Put16 and Put32 write the least significant
// first, as BMP and stored deflate lengths do.
inline void PutBe32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 3; i >= 0; --i) b.push_back(uint8_t(v >> (8 * i)));
}

// Rows go out bottom first, as a positive BMP height means, while `at` is still asked with y
// counted from the top.
inline std::vector<uint8_t> Bmp24(int32_t w, int32_t h, const PixelAt& at) {
    // Rounds a row up to a multiple of four bytes: 5 pixels are 15 bytes, (15 + 3) / 4 * 4 = 16,
    // so one padding byte follows.
    const uint32_t stride = (uint32_t(w) * 3 + 3) / 4 * 4;
    std::vector<uint8_t> b = {'B', 'M'};
    // The pixels start at 54, after a 14-byte file header and a 40-byte info header; the total
    // file size counts the row padding.
    Put32(b, 54 + stride * uint32_t(h)), Put32(b, 0), Put32(b, 54);
    Put32(b, 40), Put32(b, uint32_t(w)), Put32(b, uint32_t(h)), Put16(b, 1), Put16(b, 24);
    // Six zero fields end the info header; the first, compression, must be 0 for plain pixels.
    for (int i = 0; i < 6; ++i) Put32(b, 0);
    for (int32_t row = h - 1; row >= 0; --row) {
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t v = at(x, row);
            b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8)), b.push_back(uint8_t(v >> 16));
        }
        for (uint32_t k = uint32_t(w) * 3; k < stride; ++k) b.push_back(0);
    }
    return b;
}

inline uint32_t Crc(const uint8_t* p, size_t n) {
    uint32_t c = 0xffffffffu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // The mask is all ones when the low bit is set and zero otherwise, which applies the
        // polynomial without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1)));
    }
    return ~c;
}

// The length counts the data alone, but the CRC also covers the four type letters, so `start` is
// taken between the two.
inline void Chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
    PutBe32(png, uint32_t(data.size()));
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    PutBe32(png, Crc(png.data() + start, png.size() - start));
}

// RGB, 8 bits a channel, the image data in stored deflate blocks.
inline std::vector<uint8_t> Png(int32_t w, int32_t h, const PixelAt& at) {
    std::vector<uint8_t> raw;
    for (int32_t y = 0; y < h; ++y) {
        raw.push_back(0);  // no filter
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t v = at(x, y);
            raw.push_back(uint8_t(v >> 16)), raw.push_back(uint8_t(v >> 8)),
                raw.push_back(uint8_t(v));
        }
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    // A stored block's length has 16 bits, hence the 65535 step. A 100x300 picture has 300 * 301 =
    // 90300 raw bytes: one block of 65535, then one of 24765 marked as last. The i == 0 test still
    // writes one empty last block when there are no pixels.
    for (size_t i = 0; i < raw.size() || i == 0; i += 65535) {
        const size_t n = std::min<size_t>(65535, raw.size() - i);
        z.push_back(i + n >= raw.size() ? 1 : 0);
        Put16(z, uint32_t(n)), Put16(z, uint32_t(~n & 0xffff));
        z.insert(z.end(), raw.begin() + long(i), raw.begin() + long(i + n));
        if (raw.empty()) break;
    }
    // The Adler-32 that ends a zlib stream, taken over the raw bytes and not over the block
    // headers.
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) a = (a + v) % 65521, b = (b + a) % 65521;
    PutBe32(z, b << 16 | a);
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    PutBe32(header, uint32_t(w)), PutBe32(header, uint32_t(h));
    header.insert(header.end(), {8, 2, 0, 0, 0});
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});
    return png;
}

// The stream closes on return, so the file is flushed before the caller uses the returned path.
inline std::string Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

}  // namespace test_pictures
