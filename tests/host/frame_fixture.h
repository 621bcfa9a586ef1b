// Frames built by hand for the host's polygon and composite tests: rows stored bottom-up with
// padding, guard bytes around the pixels, and patterns that tell where each pixel came from.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "contract/types.h"

namespace frame_fixture {

// Owns one buffer holding guard bytes, pixel rows and row padding, and presents it through a
// header and double-pointer handle. The constructor fills the pixels through Store, which like
// Load finds them with PixelAt, so coordinates count from the picture's top left whatever the
// bounds' origin. Tests compare Origin, read from memory, with Pattern or PatternOf, computed from
// coordinates. GuardsIntact then tells whether bytes outside the pixels changed.
struct Frame {
    static constexpr int kBlack = 0, kWhite = 1;
    static constexpr int kGuard = 64;
    static constexpr uint8_t kGuardByte = 0x5A;

    TavlHeader header{};
    TavlHeader* headerPtr = &header;
    // Dereferenced twice, this reaches header, so it is valid only while this object lives.
    TavlHand hand = &headerPtr;
    std::vector<uint8_t> memory;
    int32_t width, height, bpp, rowBytes;
    uint32_t format;
    int tag;

    // tag 'A', 'B', ... fills the pattern of that image; kBlack / kWhite fill a plain colour.
    Frame(const Rect& bounds, uint32_t fourCC, int fillTag)
        : width(bounds.right - bounds.left),
          height(bounds.bottom - bounds.top),
          format(fourCC),
          tag(fillTag) {
        bpp = BytesPerPixel(fourCC);
        // Eight bytes of padding follow each row: 4 pixels of 4 bytes give 24 bytes per row.
        rowBytes = width * bpp + 8;
        memory.assign(size_t(2 * kGuard + rowBytes * height), kGuardByte);
        header.bounds = bounds;
        header.rowBytes = rowBytes;
        header.pixelFormat = fourCC;
        // Taken after assign, which allocates the buffer. This is the lowest address of the
        // pixels, where the bottom picture row lies.
        header.pixels = memory.data() + kGuard;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint32_t v[4] = {0, 0, 0, 0};
                if (fillTag == kBlack || fillTag == kWhite)
                    for (auto& c : v) c = fillTag == kWhite ? 255 : 0;
                else
                    PatternValues(fillTag, x, y, v);
                Store(x, y, v);
            }
    }
    // A copy's header, headerPtr and hand would still point into the source object.
    Frame(const Frame&) = delete;

    // Upper-case letters tell the channel size: none or four 8-bit, one 16-bit, two float.
    static int BytesPerPixel(uint32_t f) {
        int upper = 0;
        for (int i = 0; i < 4; ++i)
            upper += (f >> (8 * i) & 0xFF) >= 'A' && (f >> (8 * i) & 0xFF) <= 'Z';
        return upper == 1 ? 8 : upper == 2 ? 16 : 4;
    }
    // The remainder by 251 keeps values within 8 bits, so coordinates repeat every 251 pixels: x =
    // 300 stores 49.
    static void PatternValues(int t, int x, int y, uint32_t v[4]) {
        v[0] = uint32_t(t);
        v[1] = uint32_t(x % 251);
        v[2] = uint32_t(y % 251);
        v[3] = uint32_t((x * 7 + y * 3 + t) % 251);
    }

    uint8_t* PixelAt(int x, int y) const {
        // Row 0 is stored last: with height 3 it starts two rows past the first guard. Coordinates
        // are not range-checked.
        return const_cast<uint8_t*>(memory.data()) + kGuard + size_t(height - 1 - y) * rowBytes +
               size_t(x) * bpp;
    }
    // Channel values in 8-bit units (rounded) as stored.
    void Load(int x, int y, double v[4]) const {
        const uint8_t* p = PixelAt(x, y);
        for (int c = 0; c < 4; ++c) {
            v[c] = 0;
            if (bpp == 4) {
                v[c] = p[c];
            } else if (bpp == 8) {
                uint16_t s;
                std::memcpy(&s, p + 2 * c, 2);
                v[c] = s / 257.0;
            } else {
                float s;
                std::memcpy(&s, p + 4 * c, 4);
                v[c] = s * 255.0;
            }
        }
    }
    void Store(int x, int y, const uint32_t v[4]) {
        uint8_t* p = PixelAt(x, y);
        for (int c = 0; c < 4; ++c) {
            if (bpp == 4) {
                p[c] = uint8_t(v[c]);
            } else if (bpp == 8) {
                // The factor 257 maps 255 to 65535 exactly, and Load divides by it again.
                const uint16_t s = uint16_t(v[c] * 257);
                std::memcpy(p + 2 * c, &s, 2);
            } else {
                const float s = float(v[c]) / 255.0f;
                std::memcpy(p + 4 * c, &s, 4);
            }
        }
    }
    // Channel c in [0, 1].
    double Channel(int x, int y, int c) const {
        double v[4] = {0, 0, 0, 0};
        Load(x, y, v);
        return v[c] / 255.0;
    }
    // The pixel's channels packed, for exact comparison with Pattern.
    uint64_t Origin(int x, int y) const {
        double v[4] = {0, 0, 0, 0};
        Load(x, y, v);
        uint64_t out = 0;
        // Rounding to 1/256 of an 8-bit step absorbs float error while still telling blends apart:
        // 65 becomes 16640, 65.5 becomes 16768. Channel 0 ends in the top 16 bits.
        for (double c : v) out = out << 16 | uint64_t(int64_t(c * 256.0 + 0.5) & 0xFFFF);
        return out;
    }
    static uint64_t Pack(const uint32_t v[4]) {
        uint64_t out = 0;
        for (int c = 0; c < 4; ++c) out = out << 16 | uint64_t(v[c] * 256);
        return out;
    }
    // Matches the stored pixels only for a letter tag, since plain colours are filled without
    // PatternValues.
    uint64_t Pattern(int x, int y) const {
        uint32_t v[4] = {0, 0, 0, 0};
        PatternValues(tag, x, y, v);
        return Pack(v);
    }
    // Gives the expected value for a pixel that came from another frame, without needing that
    // frame.
    static uint64_t PatternOf(int t, int x, int y) {
        uint32_t v[4] = {0, 0, 0, 0};
        PatternValues(t, x, y, v);
        return Pack(v);
    }
    std::string Describe(int x, int y) const {
        double v[4] = {0, 0, 0, 0};
        Load(x, y, v);
        // A whole letter code in channel 0 is taken as an unblended pattern pixel. The coordinates
        // printed are the stored remainders by 251.
        if (v[0] >= 'A' && v[0] <= 'Z' && v[0] == int(v[0]))
            return std::string(1, char(v[0])) + " at (" + std::to_string(int(v[1])) + ", " +
                   std::to_string(int(v[2])) + ")";
        return "a blend (" + std::to_string(v[0]) + ", " + std::to_string(v[1]) + ", " +
               std::to_string(v[2]) + ", " + std::to_string(v[3]) + ")";
    }
    bool GuardsIntact() const {
        for (int i = 0; i < kGuard; ++i)
            if (memory[size_t(i)] != kGuardByte ||
                memory[memory.size() - 1 - size_t(i)] != kGuardByte)
                return false;
        // Here y counts rows in memory order, which is enough because each row has the same
        // padding.
        for (int y = 0; y < height; ++y)
            for (int i = width * bpp; i < rowBytes; ++i)
                if (memory[kGuard + size_t(y) * rowBytes + size_t(i)] != kGuardByte) return false;
        return true;
    }
};

}  // namespace frame_fixture
