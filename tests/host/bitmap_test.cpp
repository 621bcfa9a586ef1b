// Bitmaps: the decoder behind Bmp2Tavl and the image reader, and Paint Splatter's nine images.
#include "host/bitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "contract/host/tavl.h"
#include "contract/module_image.h"
#include "tests/support/patterns.h"

extern const ModuleImage g_moduleImage;

namespace {

void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v), Put16(b, v >> 16);
}

std::vector<uint8_t> Header(int32_t w, int32_t h, uint16_t bits, uint32_t compression,
                            uint32_t colours) {
    std::vector<uint8_t> b;
    Put32(b, 40), Put32(b, uint32_t(w)), Put32(b, uint32_t(h)), Put16(b, 1), Put16(b, bits);
    Put32(b, compression), Put32(b, 0), Put32(b, 0), Put32(b, 0), Put32(b, colours), Put32(b, 0);
    return b;
}

const ModuleResource* BitmapResource(uint16_t id) {
    for (uint32_t i = 0; i < g_moduleImage.count; ++i) {
        const ModuleResource& r = g_moduleImage.resources[i];
        if (!r.typeName && r.typeId == 2 && r.id == id) return &r;
    }
    return nullptr;
}

TEST(Dib, RunLength8WithDeltasAndLiterals) {
    // 5 x 3, grey palette of 4 entries; bottom row first.
    auto b = Header(5, 3, 8, 1, 4);
    for (uint32_t i = 0; i < 4; ++i) Put32(b, i * 0x404040u);
    const uint8_t data[] = {3, 1, 0, 3, 2, 3, 0, 0,  // row 0: 1 1 1 then literal 2 3 0 (pad)
                            0, 0,                    // ... end of line
                            0, 2, 1, 1,              // move right 1 and up 1: row 2, x 1
                            2, 3, 0, 1};             // 3 3, end of bitmap
    b.insert(b.end(), std::begin(data), std::end(data));
    DecodedImage image;
    ASSERT_TRUE(DecodeDib(b.data(), b.size(), &image));
    ASSERT_EQ(image.width, 5);
    ASSERT_EQ(image.height, 3);
    auto grey = [](uint32_t i) { return 0xff000000u | i * 0x404040u; };
    const uint32_t expected[3][5] = {
        {grey(0), grey(3), grey(3), grey(0), grey(0)},  // top picture row: stored row 2
        {grey(0), grey(0), grey(0), grey(0), grey(0)},
        {grey(1), grey(1), grey(1), grey(2), grey(3)},
    };
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(image.pixels[size_t(y * 5 + x)], expected[y][x]) << x << ", " << y;
}

TEST(Dib, TwentyFourBitRowsArePadded) {
    auto b = Header(3, 2, 24, 0, 0);
    const uint8_t rows[] = {
        1,  2,  3,  4,  5,  6,  7,  8,  9,  0, 0, 0,  // bottom row, 9 bytes + 3 pad
        10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0};
    b.insert(b.end(), std::begin(rows), std::end(rows));
    DecodedImage image;
    ASSERT_TRUE(DecodeDib(b.data(), b.size(), &image));
    EXPECT_EQ(image.pixels[0], 0xff0c0b0au);  // top-left: blue 10, green 11, red 12
    EXPECT_EQ(image.pixels[5], 0xff090807u);  // bottom-right
    // As a frame: bgra bytes, picture coordinates top-down.
    TavlHand frame = FrameFromImage(image);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(ReadPixelBgra(frame, 0, 0), 0xff0c0b0au);
    EXPECT_EQ(ReadPixelBgra(frame, 2, 1), 0xff090807u);
    tavlDispose(frame);
}

TEST(Dib, DamagedDataIsRefusedOrStopsSafely) {
    auto good = Header(4, 4, 24, 0, 0);
    good.resize(good.size() + 48, 0x80);
    DecodedImage image;
    EXPECT_TRUE(DecodeDib(good.data(), good.size(), &image));
    for (size_t cut = 0; cut < good.size(); cut += 7)
        EXPECT_FALSE(DecodeDib(good.data(), cut, &image)) << "cut at " << cut;
    EXPECT_FALSE(DecodeDib(Header(0, 4, 24, 0, 0).data(), 40, &image));
    EXPECT_FALSE(DecodeDib(Header(100000, 100000, 24, 0, 0).data(), 40, &image));
    EXPECT_FALSE(DecodeDib(Header(4, 4, 16, 0, 0).data(), 40, &image));
    // Run-length data that runs past the picture, moves out of it, or stops early.
    auto rle = Header(4, 2, 8, 1, 2);
    Put32(rle, 0), Put32(rle, 0xffffff);
    const uint8_t data[] = {200, 1, 0, 2, 250, 250, 3, 1, 0, 9, 1};
    rle.insert(rle.end(), std::begin(data), std::end(data));
    for (size_t cut = 48; cut <= rle.size(); ++cut) {
        EXPECT_TRUE(DecodeDib(rle.data(), cut, &image));
        EXPECT_EQ(image.pixels.size(), 8u);
    }
    EXPECT_FALSE(DecodeBmpFile(rle.data(), rle.size(), &image));  // no file header
}

// Run-length data that never ends a line: the column counter of a decoder that kept counting
// past the row would wrap after 2^31 pixels and store the next run far outside the picture.
// Each case is width 4, height 2, palette {black, red, green}; the stream fills row 0 with index
// 1, then pushes the column past 2^31 with `repeat` copies of `push`, then stores index 2.
TEST(Dib, RunsAndMovesPastTheRowNeverLeaveThePicture) {
    struct Case {
        const char* name;
        uint16_t bits;
        uint32_t compression;
        std::vector<uint8_t> push;  // one step of the column
        uint8_t red, green;         // a run of 4 of each index, as the format packs it
    };
    const Case cases[] = {
        {"8-bit runs", 8, 1, {255, 0}, 1, 2},
        {"8-bit moves", 8, 1, {0, 2, 255, 0}, 1, 2},
        {"4-bit runs", 4, 2, {255, 0x00}, 0x11, 0x22},
        {"4-bit moves", 4, 2, {0, 2, 255, 0}, 0x11, 0x22},
    };
    for (const Case& c : cases) {
        auto b = Header(4, 2, c.bits, c.compression, 3);
        Put32(b, 0), Put32(b, 0xff0000), Put32(b, 0x00ff00);
        const uint8_t first[] = {4, c.red};
        b.insert(b.end(), std::begin(first), std::end(first));
        const int64_t step = c.push[0] ? c.push[0] : c.push[1] == 2 ? c.push[2] : c.push[1];
        const int64_t repeat = (int64_t(1) << 31) / step + 2;
        const size_t at = b.size();
        b.resize(at + size_t(repeat) * c.push.size());
        for (size_t k = at; k < b.size(); k += c.push.size())
            std::copy(c.push.begin(), c.push.end(), b.begin() + ptrdiff_t(k));
        const uint8_t last[] = {4, c.green, 0, 0, 4, c.red, 0, 1};
        b.insert(b.end(), std::begin(last), std::end(last));
        DecodedImage image;
        ASSERT_TRUE(DecodeDib(b.data(), b.size(), &image)) << c.name;
        ASSERT_EQ(image.pixels.size(), 8u) << c.name;
        // Top picture row is stored row 1 (red after the end of line); bottom row is row 0.
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(image.pixels[size_t(x)], 0xffff0000u) << c.name << " top " << x;
            EXPECT_EQ(image.pixels[size_t(4 + x)], 0xffff0000u) << c.name << " bottom " << x;
        }
    }
}

// Declared sizes past the pixel limit are refused before anything is allocated, whatever the
// data; the limit is the environment's when it names one.
TEST(Dib, PicturesPastThePixelLimitAreRefused) {
    DecodedImage image;
    auto rle = Header(16384, 16384, 8, 1, 1);  // 1 KB of run-length data could claim 1 GB
    Put32(rle, 0);
    rle.resize(rle.size() + 1000, 0);
    EXPECT_FALSE(DecodeDib(rle.data(), rle.size(), &image));
    EXPECT_EQ(HostMaxImagePixels(), kDefaultMaxImagePixels);
    EXPECT_TRUE(HostImageSizeAccepted(8192, 8192));
    EXPECT_FALSE(HostImageSizeAccepted(8192, 8193));
    EXPECT_FALSE(HostImageSizeAccepted(16385, 1));
    auto small = Header(5, 4, 8, 1, 1);
    Put32(small, 0);
    const uint8_t end[] = {0, 1};
    small.insert(small.end(), std::begin(end), std::end(end));
    ASSERT_TRUE(DecodeDib(small.data(), small.size(), &image));
    setenv("TRANSITIONS_MAX_IMAGE_PIXELS", "19", 1);
    EXPECT_FALSE(DecodeDib(small.data(), small.size(), &image));
    setenv("TRANSITIONS_MAX_IMAGE_PIXELS", "20", 1);
    EXPECT_TRUE(DecodeDib(small.data(), small.size(), &image));
    setenv("TRANSITIONS_MAX_IMAGE_PIXELS", "many", 1);  // not a count: the default
    EXPECT_EQ(HostMaxImagePixels(), kDefaultMaxImagePixels);
    unsetenv("TRANSITIONS_MAX_IMAGE_PIXELS");
}

TEST(Bmp2Tavl, MissingResourcesAndForeignInstancesGiveNoFrame) {
    const HostCounts before = HostLiveCounts();
    EXPECT_EQ(Bmp2Tavl(2979, ToInstance(&g_moduleImage)), nullptr);
    EXPECT_EQ(Bmp2Tavl(2980, nullptr), nullptr);
    const ModuleImage other = {0, 0, nullptr};
    EXPECT_EQ(Bmp2Tavl(2980, ToInstance(&other)), nullptr);
    EXPECT_EQ(HostLiveCounts().frames, before.frames);
}

// The nine images: 320 x 240, 8-bit run-length with a grey palette, only 0 and 255, black shares
// as listed, each image's black inside the next one's.
TEST(SplatterBitmaps, CoverageAndNesting) {
    const double shares[9] = {6.6, 19.3, 33.9, 53.2, 64.0, 75.1, 82.6, 95.4, 98.0};
    std::vector<uint32_t> previous;
    for (uint16_t k = 0; k < 9; ++k) {
        const ModuleResource* r = BitmapResource(uint16_t(2980 + k));
        ASSERT_NE(r, nullptr) << 2980 + k;
        const uint8_t* h = r->data;
        EXPECT_EQ(h[14], 8);  // bits per pixel
        EXPECT_EQ(h[16], 1);  // 8-bit run-length
        for (uint32_t i = 0; i < 256; ++i)
            EXPECT_EQ(h[40 + 4 * i] | h[41 + 4 * i] << 8 | h[42 + 4 * i] << 16, int(i * 0x010101u));
        DecodedImage image;
        ASSERT_TRUE(DecodeDib(r->data, r->size, &image));
        ASSERT_EQ(image.width, 320);
        ASSERT_EQ(image.height, 240);
        size_t black = 0;
        for (size_t i = 0; i < image.pixels.size(); ++i) {
            const uint32_t v = image.pixels[i];
            ASSERT_TRUE(v == 0xff000000u || v == 0xffffffffu) << "pixel " << i;
            black += v == 0xff000000u;
            if (!previous.empty() && previous[i] == 0xff000000u) {
                ASSERT_EQ(v, 0xff000000u) << "image " << 2980 + k << " lost paint at " << i;
            }
        }
        EXPECT_NEAR(100.0 * double(black) / 76800.0, shares[k], 0.5) << 2980 + k;
        previous = image.pixels;
    }
}

// Paint comes in blobs: most black pixels have black neighbours all round, unlike noise.
TEST(SplatterBitmaps, PaintIsBlobsNotNoise) {
    const ModuleResource* r = BitmapResource(2983);
    ASSERT_NE(r, nullptr);
    DecodedImage image;
    ASSERT_TRUE(DecodeDib(r->data, r->size, &image));
    size_t black = 0, edge = 0;
    auto at = [&](int x, int y) { return image.pixels[size_t(y * 320 + x)] == 0xff000000u; };
    for (int y = 1; y < 239; ++y)
        for (int x = 1; x < 319; ++x) {
            if (!at(x, y)) continue;
            ++black;
            edge += !(at(x - 1, y) && at(x + 1, y) && at(x, y - 1) && at(x, y + 1));
        }
    EXPECT_LT(double(edge), 0.1 * double(black));
}

}  // namespace

namespace {

// Gradient Wipe's default image: 64 x 64, 24-bit grey, a noisy ramp with these corner statistics.
TEST(GradientBitmap, NoisyDiagonalRamp) {
    const ModuleResource* r = BitmapResource(2700);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->data[14], 24);
    DecodedImage image;
    ASSERT_TRUE(DecodeDib(r->data, r->size, &image));
    ASSERT_EQ(image.width, 64);
    ASSERT_EQ(image.height, 64);
    auto level = [&](int x, int y) {
        const uint32_t v = image.pixels[size_t(y * 64 + x)];
        EXPECT_TRUE((v & 0xff) == (v >> 8 & 0xff) && (v & 0xff) == (v >> 16 & 0xff))
            << x << "," << y;
        return int(v & 0xff);
    };
    struct Corner {
        int x, y;
        double lo, hi;
        int min, max;
    };
    for (const Corner c : {Corner{0, 0, 31, 33, 0, 89},
                           {56, 56, 243, 245, 221, 255},
                           {56, 0, 156, 160, 0, 255},
                           {0, 56, 156, 160, 0, 255},
                           {28, 28, 156, 160, 0, 255}}) {
        int sum = 0, lo = 255, hi = 0;
        for (int y = c.y; y < c.y + 8; ++y)
            for (int x = c.x; x < c.x + 8; ++x) {
                const int v = level(x, y);
                sum += v, lo = std::min(lo, v), hi = std::max(hi, v);
            }
        EXPECT_GE(sum / 64.0, c.lo) << c.x << ", " << c.y;
        EXPECT_LE(sum / 64.0, c.hi) << c.x << ", " << c.y;
        EXPECT_GE(lo, c.min) << c.x << ", " << c.y;
        EXPECT_LE(hi, c.max) << c.x << ", " << c.y;
    }
    int largest = 0;  // noisy: neighbours differ by dozens of levels somewhere
    for (int y = 0; y < 64; ++y)
        for (int x = 1; x < 64; ++x)
            largest = std::max(largest, std::abs(level(x, y) - level(x - 1, y)));
    EXPECT_GE(largest, 30);
}

}  // namespace
