/*
 * Turns a tag and a position into one 32-bit colour, stores it in frames of several channel types
 * and decodes it again. PaintPattern and WhereFrom go through WritePixelBgra and ReadPixelBgra,
 * which find the pixel with PixelAddress and convert channel by channel, so the code itself never
 * depends on a frame's channel order or depth. Frames that are not four-channel get a byte texture
 * instead, which WhereFrom cannot decode.
 */
#include "tests/support/patterns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstring>

#include "host/frame_store.h"

namespace {

// The index is the code stored in the pixel; 0 is kept for "no pattern".
constexpr char kTags[] = {0, 'A', 'B', 'C'};

// Alpha is 255, the tag code sits in bits 22-23, y in bits 11-21 and x in bits 0-10: ('B', 12, 8)
// gives 0xff80400c. An unknown tag gets code 0 and reads back as no pattern.
uint32_t Encode(char tag, int32_t x, int32_t y) {
    uint32_t code = 0;
    for (uint32_t i = 1; i < 4; ++i)
        if (kTags[i] == tag) code = i;
    return 0xff000000u | code << 22 | (uint32_t(y) & 0x7ff) << 11 | (uint32_t(x) & 0x7ff);
}

// Canonical channel k of the pixel at memory address p, brought to 8 bits.
uint8_t ReadChannel(const FrameView& v, const uint8_t* p, int k) {
    const int at = v.format->order[k];
    switch (v.format->type) {
        case ChannelType::kU8: return p[at];
        case ChannelType::kU16: {
            uint16_t c;
            std::memcpy(&c, p + 2 * at, 2);
            // Adding 128 rounds to the nearest step, so v * 257 comes back as v and 65535 as 255.
            return uint8_t((c + 128) / 257);
        }
        case ChannelType::kF32: {
            float c;
            std::memcpy(&c, p + 4 * at, 4);
            // Rounding matters because v / 255 is rarely exact in a float; truncating could return
            // v - 1 and corrupt the packed coordinates.
            const float s = std::nearbyint(c * 255.0f);
            return uint8_t(s < 0 ? 0 : s > 255 ? 255 : s);
        }
        default: return 0;
    }
}

void WriteChannel(const FrameView& v, uint8_t* p, int k, uint8_t value) {
    const int at = v.format->order[k];
    switch (v.format->type) {
        case ChannelType::kU8: p[at] = value; break;
        case ChannelType::kU16: {
            const uint16_t c = uint16_t(value * 257);
            std::memcpy(p + 2 * at, &c, 2);
            break;
        }
        case ChannelType::kF32: {
            const float c = float(value) / 255.0f;
            std::memcpy(p + 4 * at, &c, 4);
            break;
        }
        default: break;
    }
}

// Null means there is no such pixel; the view is tested first because the later checks read its
// format.
uint8_t* PixelAddress(const FrameView& v, int32_t x, int32_t y) {
    if (!v || !IsFourChannel(*v.format) || x < 0 || y < 0 || x >= v.width || y >= v.height)
        return nullptr;
    return v.Row(y) + int64_t(x) * v.format->bytesPerPixel;
}

}  // namespace

void PaintPattern(TavlHand frame, char tag) {
    const FrameView v = ViewFrame(frame);
    if (!v) return;
    if (!IsFourChannel(*v.format)) {
        const int64_t bytes = PixelFormatRowBytes(*v.format, v.width);
        // The seed depends on the tag alone, so equal tags and sizes give equal textures. The
        // state runs on from row to row, which keeps rows from simply repeating.
        uint32_t state = uint32_t(uint8_t(tag)) * 2654435761u + 1;
        for (int32_t y = 0; y < v.height; ++y) {
            uint8_t* row = v.Row(y);
            for (int64_t i = 0; i < bytes; ++i) {
                state = state * 1664525u + 1013904223u;
                // Takes the top byte, as the low bits of such a generator repeat quickly; results
                // lie in 16 to 235.
                row[i] = uint8_t(16 + (state >> 24) % 220);  // inside every video range
            }
        }
        return;
    }
    for (int32_t y = 0; y < v.height; ++y)
        for (int32_t x = 0; x < v.width; ++x) WritePixelBgra(frame, x, y, Encode(tag, x, y));
}

// x and y stay as given while bgra wraps them, so a match with WhereFrom needs coordinates from 0
// to 2047.
PixelOrigin Origin(char tag, int32_t x, int32_t y) {
    PixelOrigin o;
    o.tag = tag;
    o.x = x;
    o.y = y;
    o.bgra = Encode(tag, x, y);
    return o;
}

PixelOrigin WhereFrom(TavlHand frame, int32_t x, int32_t y) {
    PixelOrigin o;
    o.bgra = ReadPixelBgra(frame, x, y);
    const uint32_t code = (o.bgra >> 22) & 3;
    // A position outside the frame reads as 0 and ends here too; bgra stays filled for Describe.
    if (o.bgra >> 24 != 0xff || code == 0) return o;
    o.tag = kTags[code];
    o.x = int32_t(o.bgra & 0x7ff);
    o.y = int32_t((o.bgra >> 11) & 0x7ff);
    return o;
}

std::string PixelOrigin::Describe() const {
    char text[64];
    if (tag)
        std::snprintf(text, sizeof text, "%c at (%d, %d)", tag, int(x), int(y));
    else
        std::snprintf(text, sizeof text, "no pattern (0x%08x)", unsigned(bgra));
    return text;
}

uint32_t ReadPixelBgra(TavlHand frame, int32_t x, int32_t y) {
    const FrameView v = ViewFrame(frame);
    const uint8_t* p = PixelAddress(v, x, y);
    if (!p) return 0;
    uint32_t value = 0;
    for (int k = 0; k < 4; ++k) value |= uint32_t(ReadChannel(v, p, k)) << (8 * k);
    return value;
}

void WritePixelBgra(TavlHand frame, int32_t x, int32_t y, uint32_t bgra) {
    const FrameView v = ViewFrame(frame);
    uint8_t* p = PixelAddress(v, x, y);
    if (!p) return;
    for (int k = 0; k < 4; ++k) WriteChannel(v, p, k, uint8_t(bgra >> (8 * k)));
}

// Counts must be equal, so releasing too much fails as well; EXPECT lets every kind be reported.
void LeakGuard::ExpectNoLeaks() const {
    const HostCounts now = HostLiveCounts();
    EXPECT_EQ(now.blocks, start_.blocks) << "blocks and buffers";
    EXPECT_EQ(now.handles, start_.handles) << "handles";
    EXPECT_EQ(now.frames, start_.frames) << "frames";
    EXPECT_EQ(now.other, start_.other) << "regions, resources and other objects";
}
