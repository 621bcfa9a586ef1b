// The image renderer: code translation, conversions and round trips per layout family, the fast
// rows against the generic path, cross-fades in every sample type, buffers and the pixel-format
// suite.
#include "contract/host/image_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "host/host_api.h"
#include "host/pixel_format_suite.h"
#include "host/pixel_formats.h"
#include "host/renderer_formats.h"
#include "host/renderer_kernels.h"

namespace renderer {
// Declared here by hand, so the parameter types have to match the definition exactly, or the call
// below won't link. It returns 0 on success, like IR_Convert, and takes the same arguments except
// the final one.
int32_t ConvertGeneric(const void* sourcePixels, int32_t sourceRowBytes, uint32_t sourceFormat,
                       void* destPixels, int32_t destRowBytes, uint32_t destFormat, int32_t width,
                       int32_t height);
}

namespace {

// Copies four characters in memory order, so the number depends on the machine's byte order, and
// text must hold at least four characters.
uint32_t Code(const char* text) {
    uint32_t code;
    std::memcpy(&code, text, 4);
    return code;
}
// Goes through both translation steps, four-character code to internal format to renderer id. An
// unknown code comes out as 0, because the first step gives 0 and the second maps 0 to 0.
uint32_t Id(const char* text) {
    return VF::BEToIRPixelFormat(MF::SDKToBEPixelFormat(Code(text)));
}

// A rejected id is recorded as a failure but does not stop the test: the caller gets a zeroed
// layout and carries on.
renderer::Layout LayoutOf(uint32_t id) {
    renderer::Layout l{};
    EXPECT_TRUE(renderer::DecodeFormat(id, &l)) << std::hex << id;
    return l;
}

// A frame of `height` rows in one renderer layout, rows padded to a multiple of 16 bytes plus 16.
struct Frame {
    uint32_t id;
    int32_t width, height, rowBytes;
    std::vector<uint8_t> bytes;
    Frame(uint32_t format, int32_t w, int32_t h) : id(format), width(w), height(h) {
        // For 7 "bgra" pixels the 28 bytes round up to 32 and become 48. The extra 16 keep the
        // stride larger than the pixel data, so code that confuses the two gives wrong rows.
        rowBytes = int32_t((renderer::MinRowBytes(LayoutOf(format), w) + 15) / 16 * 16 + 16);
        // Zeroed padding lets two frames be compared as whole vectors: a converter that writes
        // past its row shows up as a difference.
        bytes.assign(size_t(rowBytes) * h, 0);
    }
    uint8_t* Row(int32_t y) { return bytes.data() + size_t(rowBytes) * y; }
};

// Allocates the target with its own stride and converts into it. On failure the test is marked
// failed and the frame returned may still hold its initial zeros.
Frame ConvertTo(const Frame& source, uint32_t id) {
    Frame out(id, source.width, source.height);
    EXPECT_EQ(0, IR_Convert(source.bytes.data(), source.rowBytes, source.id, out.bytes.data(),
                            out.rowBytes, id, source.width, source.height, 4))
        << std::hex << source.id << " -> " << id;
    return out;
}

// Every stored sample of a frame as a number, row by row: bytes, 16-bit words, floats or the
// 10-bit fields of v210 words.
std::vector<double> Samples(const Frame& f) {
    const renderer::Layout l = LayoutOf(f.id);
    // Reads stop at the layout's minimum row size, so padding does not enter the sample list and
    // frames with different strides can be compared.
    const size_t rowSize = size_t(renderer::MinRowBytes(l, f.width));
    std::vector<double> out;
    for (int32_t y = 0; y < f.height; ++y) {
        const uint8_t* p = f.bytes.data() + size_t(f.rowBytes) * y;
        for (size_t i = 0; i < rowSize;) {
            switch (l.storage) {
                case renderer::Storage::kRgbF:
                case renderer::Storage::kYuvF: {
                    float v;
                    // Copied rather than read through a float pointer, which would break the
                    // aliasing rules on a byte buffer.
                    std::memcpy(&v, p + i, 4);
                    out.push_back(v);
                    i += 4;
                    break;
                }
                case renderer::Storage::kRgb16:
                case renderer::Storage::kYuv16:
                    // The low byte comes first: bytes 0x80 0x80 give 32896. The shift binds
                    // tighter than the OR.
                    out.push_back(p[i] | p[i + 1] << 8);
                    i += 2;
                    break;
                case renderer::Storage::kV210: {
                    uint32_t w;
                    std::memcpy(&w, p + i, 4);
                    // Fields are taken from the low bits up, at shifts 0, 10 and 20, and the top
                    // two bits are dropped. A word holding 512, 940 and 512 in that order yields
                    // those three samples.
                    for (int s = 0; s < 30; s += 10) out.push_back((w >> s) & 0x3FF);
                    i += 4;
                    break;
                }
                // What remains is byte storage, the 8-bit packed 4:2:2 layouts included, where one
                // byte is one sample.
                default:
                    out.push_back(p[i]);
                    i += 1;
                    break;
            }
        }
    }
    return out;
}

// A "bgra" picture with smooth ramps, saturated corners and varied alpha.
Frame Picture(int32_t w, int32_t h, bool opaque) {
    Frame f(0x0004, w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint8_t* p = f.Row(y) + 4 * x;
            // The max keeps a one-pixel-wide picture from dividing by zero. At width 37 the ramp
            // runs from 0 at x = 0 to 255 at x = 36.
            p[0] = uint8_t(x * 255 / std::max(1, w - 1));
            p[1] = uint8_t(y * 255 / std::max(1, h - 1));
            p[2] = uint8_t((x * 37 + y * 11) % 256);
            // The remainder is at most 199, so varied alpha stays between 56 and 255. It does not
            // reach 0, where colour could not be recovered from a premultiplied pixel.
            p[3] = opaque ? 255 : uint8_t(255 - (x * 7 + y * 3) % 200);
        }
    return f;
}

// Largest absolute difference between samples at the same index. Lists of different length fail
// the test, and the loop then covers just the common part so that it stays in bounds.
double MaxDifference(const std::vector<double>& a, const std::vector<double>& b) {
    EXPECT_EQ(a.size(), b.size());
    double worst = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        worst = std::max(worst, std::fabs(a[i] - b[i]));
    return worst;
}

// ---- codes ----

TEST(ImageRendererCodes, EveryCodeMapsToItsRendererId) {
    const struct {
        const char* code;
        uint32_t id;
    } rows[] = {
        {"bgra", 0x0004}, {"vuya", 0x0805}, {"VUYA", 0x0A05}, {"argb", 0x1004}, {"bgrp", 0x0008},
        {"vuyp", 0x0809}, {"vup7", 0x0A09}, {"prgb", 0x1008}, {"bgrx", 0x000C}, {"vuyx", 0x080D},
        {"vux7", 0x0A0D}, {"xrgb", 0x100C}, {"BGra", 0x0104}, {"BGaL", 0x0106}, {"VUya", 0x0905},
        {"vUYa", 0x0B05}, {"ARgb", 0x1104}, {"ARgL", 0x1106}, {"BGrp", 0x0108}, {"BGpL", 0x010A},
        {"VUyp", 0x0909}, {"VUp7", 0x0B09}, {"PRgb", 0x1108}, {"PRgL", 0x110A}, {"BGrx", 0x010C},
        {"BGxL", 0x010E}, {"VUyx", 0x090D}, {"VUx7", 0x0B0D}, {"XRgb", 0x110C}, {"XRgL", 0x110E},
        {"yuy2", 0x1811}, {"uyvy", 0x0811}, {"yuy3", 0x1A11}, {"uyv7", 0x0A11}, {"v210", 0x0851},
        {"v211", 0x0A51}, {"Bgra", 0x0404}, {"Argb", 0x1404}, {"Vuya", 0x0C05},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.id, Id(row.code)) << row.code;
    }
    // Both steps have to answer 0 for unknown input, since Id chains them and callers take 0 as
    // "no format".
    EXPECT_EQ(0u, MF::SDKToBEPixelFormat(FourCC("badf")));
    EXPECT_EQ(0u, VF::BEToIRPixelFormat(0));
    EXPECT_EQ(0u, VF::BEToIRPixelFormat(0x0004));  // a renderer id is not an internal format
}

TEST(ImageRendererCodes, IdsThatAreNoLayoutAreRejectedEverywhere) {
    // YUV half-marked, linear 8-bit, linear YUV, float and 16-bit at once, ARGB-ordered YUV,
    // packed with alpha bits or float, 10-bit without packing, unknown bits.
    const uint32_t bad[] = {0x0000 | 0x0001, 0x0805 & ~0x0001u,
                            0x0006,          0x0907,
                            0x0504,          0x1805,
                            0x0815,          0x0911,
                            0x0845,          0x1851,
                            0x2004,          0x0024,
                            0x0204,          0xFFFF};
    // The calls describe a 1x1 image with 16-byte rows. A pixel of four floats fills exactly that,
    // so an id accepted by mistake would still have room in these buffers.
    uint8_t a[64] = {}, b[64] = {}, d[64] = {};
    for (uint32_t id : bad) {
        renderer::Layout l;
        EXPECT_FALSE(renderer::DecodeFormat(id, &l)) << std::hex << id;
        EXPECT_NE(0, IR_Convert(a, 16, 0x0004, d, 16, id, 1, 1, 4)) << std::hex << id;
        EXPECT_NE(0, IR_Convert(a, 16, id, d, 16, 0x0004, 1, 1, 4)) << std::hex << id;
        EXPECT_NE(0, IR_CrossDissolve(a, 16, id, b, 16, id, d, 16, id, 1, 1, 0.5f, 4))
            << std::hex << id;
        // The outputs start with non-null pointers and a 7, so the checks below prove that a
        // refused allocation clears the block and the size instead of leaving them untouched.
        void *block = &a, *pixels = &a;
        int32_t rowBytes = 7, size = 7;
        EXPECT_NE(0, IR_AllocatePixelBuffer(id, 4, 4, &block, &pixels, &rowBytes, &size));
        EXPECT_EQ(nullptr, block);
        EXPECT_EQ(0, size);
    }
    // The working ids Film Dissolve builds for the packed codes are layouts: opaque float RGB.
    for (uint32_t id : {0x0102u, 0x1102u, 0x0100u, 0x1100u}) {
        // These ids carry neither of the bits in 0x000C, which the coded RGB formats use for their
        // kind of alpha, so DecodeFormat must report kNone. The 0x0002 bit marks linear light, as
        // in "BGaL", 0x0106.
        const renderer::Layout l = LayoutOf(id);
        EXPECT_EQ(renderer::Alpha::kNone, l.alpha);
        EXPECT_EQ(renderer::Storage::kRgbF, l.storage);
    }
}

// The renderer converts packed rows through their row of the host's format table: every packed
// layout it accepts has one, of the same packing and colour matrix.
TEST(ImageRendererCodes, EveryPackedLayoutHasARowOfTheFormatTable) {
    int packed = 0;
    // Walks the whole 16-bit id space instead of a list, so a packed layout newly accepted by
    // DecodeFormat is found here even if nobody adds it to a test.
    for (uint32_t id = 0; id <= 0xFFFF; ++id) {
        renderer::Layout l;
        if (!renderer::DecodeFormat(id, &l)) continue;
        const bool eightBit = l.storage == renderer::Storage::kPacked8;
        if (!eightBit && l.storage != renderer::Storage::kV210) continue;
        ++packed;
        const PixelFormatInfo* f = FindPixelFormatOfRendererId(id);
        // Asserted, not expected, because the lines below dereference the result.
        ASSERT_NE(f, nullptr) << std::hex << id;
        EXPECT_EQ(f->type, eightBit ? ChannelType::kPacked422 : ChannelType::kPacked10Bit);
        EXPECT_EQ(f->bt709, l.bt709) << std::hex << id;
        // The order is compared for the 8-bit packing, which exists both ways round: "uyvy" is
        // 0x0811 and "yuy2" 0x1811. The 10-bit packing has one order, as 0x1851 is among the
        // rejected ids above.
        if (eightBit) {
            EXPECT_EQ(f->order[0] == 1, l.argbOrder) << std::hex << id;
        }
    }
    // Four 8-bit layouts (yuy2, uyvy, yuy3, uyv7) and two 10-bit ones (v210, v211). Accepting
    // another packed layout means adding its table row and raising this number.
    EXPECT_EQ(packed, 6);
}

// ---- conversions ----

TEST(ImageRendererConvert, KnownValues) {
    // Input is given as b, g, r, a. The expected samples are in the target's storage order, so
    // "vuya" reads V, U, Y, A and white is 128, 128, 235, 255.
    const struct {
        const char* code;
        uint8_t b, g, r, a;
        std::vector<double> expected;
    } rows[] = {
        {"vuya", 255, 255, 255, 255, {128, 128, 235, 255}},
        {"vuya", 0, 0, 0, 255, {128, 128, 16, 255}},
        {"vuya", 0, 0, 255, 255, {240, 90, 81, 255}},   // BT.601 red
        {"VUYA", 0, 0, 255, 255, {240, 102, 63, 255}},  // BT.709 red
        {"argb", 1, 2, 3, 4, {4, 3, 2, 1}},
        {"bgrp", 200, 100, 50, 128, {100, 50, 25, 128}},
        {"bgrx", 9, 8, 7, 0, {9, 8, 7, 255}},
        {"Bgra", 255, 0, 128, 255, {65535, 0, 32896, 65535}},
        {"BGra", 255, 0, 51, 255, {1.0, 0.0, 0.2, 1.0}},
        {"BGaL", 255, 0, 51, 128, {1.0, 0.0, 0.04, 128 / 255.0}},
        {"VUya", 255, 255, 255, 255, {0.0, 0.0, 1.0, 1.0}},
        {"Vuya", 255, 255, 255, 255, {32768, 32768, 65535, 65535}},
    };
    // Some of the numbers: "bgrp" stores 200 * 128 / 255 = 100.4 as 100; "Bgra" widens 128 to 128
    // * 257 = 32896; "BGaL" turns 51 / 255 = 0.2 into 0.2 squared, 0.04, and leaves alpha linear
    // at 128 / 255; "bgrx" replaces alpha 0 with 255. BT.709 red has Y = 16 + 219 * 0.2126 = 62.6,
    // stored as 63.
    for (const auto& row : rows) {
        Frame f(0x0004, 1, 1);
        const uint8_t px[4] = {row.b, row.g, row.r, row.a};
        std::memcpy(f.Row(0), px, 4);
        const std::vector<double> got = Samples(ConvertTo(f, Id(row.code)));
        // Has to stop the test on a mismatch, since the loop indexes the expected list by the size
        // of the result.
        ASSERT_EQ(row.expected.size(), got.size()) << row.code;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(row.expected[i], got[i], 1e-6) << row.code << " sample " << i;
    }
}

TEST(ImageRendererConvert, PackedLayoutsStoreTheirSamplesInOrder) {
    // Two pixels, white then black: 4:2:2 chroma is the pair's mean.
    Frame f(0x0004, 6, 1);
    // Six pixels make one full v210 group of four 32-bit words. The memset covers alpha too, so
    // the black pixels are also transparent; that must not affect the packed result.
    for (int x = 0; x < 6; ++x) std::memset(f.Row(0) + 4 * x, x % 2 ? 0 : 255, 4);
    // Order U Y V Y: the pair shares 128 and 128, with 235 for white and 16 for black. The same
    // pair in "yuy2" is Y U Y V, and v210 holds the values times four: 940, 64 and 512.
    EXPECT_EQ((std::vector<double>{128, 235, 128, 16, 128, 235, 128, 16, 128, 235, 128, 16}),
              Samples(ConvertTo(f, Id("uyvy"))));
    EXPECT_EQ((std::vector<double>{235, 128, 16, 128, 235, 128, 16, 128, 235, 128, 16, 128}),
              Samples(ConvertTo(f, Id("yuy2"))));
    // v210 fields: (U0 Y0 V0) (Y1 U1 Y2) (V1 Y3 U2) (Y4 V2 Y5).
    EXPECT_EQ((std::vector<double>{512, 940, 512, 64, 512, 940, 512, 64, 512, 940, 512, 64}),
              Samples(ConvertTo(f, Id("v210"))));
}

// 8-bit RGB through every RGB layout and back. Straight layouts keep alpha and colour exactly;
// premultiplied and alpha-less ones are checked on an opaque picture.
TEST(ImageRendererConvert, RgbRoundTripsAreExact) {
    const Frame varied = Picture(37, 5, false), opaque = Picture(37, 5, true);
    const struct {
        const char* code;
        bool needsOpaque;
    } rows[] = {{"argb", false}, {"BGra", false}, {"ARgb", false}, {"BGaL", false}, {"ARgL", false},
                {"Bgra", false}, {"Argb", false}, {"bgrp", true},  {"prgb", true},  {"bgrx", true},
                {"xrgb", true},  {"BGrp", true},  {"BGpL", true},  {"PRgb", true},  {"PRgL", true},
                {"BGrx", true},  {"BGxL", true},  {"XRgb", true},  {"XRgL", true}};
    for (const auto& row : rows) {
        // Premultiplying in 8 bits merges colours: at alpha 56 both 196 and 197 become 43, so the
        // original can't be restored. With alpha 255 the factor is 1 and nothing is lost; the
        // layouts without alpha return 255, which also needs an opaque start.
        const Frame& start = row.needsOpaque ? opaque : varied;
        const uint32_t id = Id(row.code);
        EXPECT_EQ(0,
                  MaxDifference(Samples(start), Samples(ConvertTo(ConvertTo(start, id), 0x0004))))
            << row.code;
    }
}

// YUV samples through float RGB (and through the other YUV encodings) and back, within one code.
TEST(ImageRendererConvert, YuvRoundTripsStayWithinOneCode) {
    // Opaque because some of these codes keep no alpha, and an even width so that each 4:2:2 pair
    // has two pixels.
    const Frame picture = Picture(38, 4, true);
    const char* yuvCodes[] = {"vuya", "VUYA", "vuyx", "vux7", "VUya", "vUYa", "VUyx",
                              "Vuya", "yuy2", "uyvy", "yuy3", "uyv7", "v210", "v211"};
    for (const char* c : yuvCodes) {
        const uint32_t id = Id(c);
        // The comparison starts from this frame, already quantised to the YUV layout, so the loss
        // of the first step out of RGB is not counted.
        const Frame yuv = ConvertTo(picture, id);
        const bool isFloat = id & 0x0100, isPacked = id & 0x0010;
        // The intermediates are float RGB, linear float RGB, BT.601 float YUV and 16-bit RGB.
        for (uint32_t via : {0x0104u, 0x0106u, 0x0905u, 0x0404u}) {
            // A shared 4:2:2 chroma sample with each pixel's Y can leave the RGB gamut, which the
            // 16-bit RGB layout clamps: those do not come back.
            if (isPacked && via == 0x0404u) continue;
            const double worst =
                MaxDifference(Samples(yuv), Samples(ConvertTo(ConvertTo(yuv, via), id)));
            // Float samples are on a 0 to 1 scale, where one 16-bit step is 1 / 65535, about
            // 1.5e-5; hence the wider 2e-5 for the trip through 0x0404. Integer samples may be off
            // by one code of their own depth.
            EXPECT_LE(worst, isFloat ? (via == 0x0404u ? 2e-5 : 1e-5) : 1.0)
                << c << " via " << std::hex << via;
        }
    }
    // 8-bit RGB through 8-bit YUV loses at most the YUV quantisation.
    for (const char* c : {"vuya", "VUYA"}) {
        // Blue is the worst case. In BT.601, half a code of Y is worth about 0.6 and half a code
        // of U about 1.0 in 8-bit blue, together 1.6, so the rounded result stays within 2.
        const uint32_t id = Id(c);
        EXPECT_LE(
            MaxDifference(Samples(picture), Samples(ConvertTo(ConvertTo(picture, id), 0x0004))),
            2.0)
            << c;
    }
}

TEST(ImageRendererConvert, PremultipliedAndLinearStayConsistentAcrossDepths) {
    // bgrp -> BGpL -> bgrp is the same as straight conversions around it: colour survives.
    const Frame opaque = Picture(20, 3, true);
    EXPECT_EQ(
        0, MaxDifference(Samples(ConvertTo(opaque, 0x0008)),
                         Samples(ConvertTo(ConvertTo(ConvertTo(opaque, 0x0008), 0x010A), 0x0008))));
    // A half-transparent pixel premultiplied in linear light: colour^2 * alpha.
    Frame f(0x0004, 1, 1);
    // Alpha 51 is 0.2 and full blue stays 1 when squared, so blue must come out as 1 * 0.2 = 0.2.
    // Multiplying by alpha before squaring would give 0.04, so the check also fixes the order of
    // the two steps.
    const uint8_t px[4] = {255, 0, 0, 51};
    std::memcpy(f.Row(0), px, 4);
    const std::vector<double> pl = Samples(ConvertTo(f, 0x010A));
    EXPECT_NEAR(0.2, pl[0], 1e-6);
    EXPECT_NEAR(0.2, pl[3], 1e-6);
}

namespace {

// Runs both directions for each pair of layouts and demands identical bytes. An ASSERT here
// returns from this helper alone, so the caller goes on to its next pass and its final reset.
void ExpectFastRowsEqualTheGenericPath() {
    // The fixed seed is set again on each call, so the pass with AVX2 and the pass without it see
    // the same data.
    std::mt19937 rng(12345);
    struct Pair {
        uint32_t eightBit, floats;
    };
    const Pair pairs[] = {{0x0004, 0x0106}, {0x1004, 0x1106}, {0x0004, 0x0905},
                          {0x1004, 0x0905}, {0x0004, 0x0B05}, {0x1004, 0x0B05}};
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(std::to_string(pair.eightBit) + " and " + std::to_string(pair.floats));
        // 301 pixels leave one over after groups of four and five after groups of eight, so a row
        // that works in such groups has to handle its tail correctly too.
        Frame bytes(pair.eightBit, 301, 3);
        for (auto& v : bytes.bytes) v = uint8_t(rng());
        Frame fast(pair.floats, 301, 3), slow(pair.floats, 301, 3);
        ASSERT_EQ(0, IR_Convert(bytes.bytes.data(), bytes.rowBytes, bytes.id, fast.bytes.data(),
                                fast.rowBytes, fast.id, 301, 3, 4));
        ASSERT_EQ(0, renderer::ConvertGeneric(bytes.bytes.data(), bytes.rowBytes, bytes.id,
                                              slow.bytes.data(), slow.rowBytes, slow.id, 301, 3));
        // Compares the raw buffers, padding included: the floats must be equal to the last bit,
        // and neither path may write beyond its row.
        EXPECT_EQ(slow.bytes, fast.bytes);

        // Floats of every kind: negative, above one, NaN, near every rounding threshold.
        Frame floats(pair.floats, 301, 3);
        std::uniform_real_distribution<float> dist(-0.2f, 1.2f);
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t i = 0; i < 301 * 4; ++i) {
                // Drawn even when one of the next two lines replaces it. Those run in order, so
                // the threshold wins where both apply: i = 97 is NaN, while i = 485 is a threshold
                // value.
                float v = dist(rng);
                if (i % 97 == 0) v = std::nanf("");
                // With k = (i / 5) % 256 this is ((k + 0.5) / 255) squared, the linear value
                // halfway between codes k and k + 1. For i = 5, k is 1 and the square root times
                // 255 is 1.5, where the smallest difference in arithmetic changes the rounded
                // byte.
                if (i % 5 == 0)
                    v = float(((i / 5) % 256 + 0.5) / 255.0) * float(((i / 5) % 256 + 0.5) / 255.0);
                std::memcpy(floats.Row(y) + 4 * i, &v, 4);
            }
        Frame fast8(pair.eightBit, 301, 3), slow8(pair.eightBit, 301, 3);
        ASSERT_EQ(0, IR_Convert(floats.bytes.data(), floats.rowBytes, floats.id, fast8.bytes.data(),
                                fast8.rowBytes, fast8.id, 301, 3, 4));
        ASSERT_EQ(0,
                  renderer::ConvertGeneric(floats.bytes.data(), floats.rowBytes, floats.id,
                                           slow8.bytes.data(), slow8.rowBytes, slow8.id, 301, 3));
        // Out-of-range values and NaN have no obvious byte, so both paths must clamp and treat
        // them alike, not merely closely.
        EXPECT_EQ(slow8.bytes, fast8.bytes);
    }
}

}  // namespace

// Every fast row (8-bit straight RGB to and from linear-light float RGB, and to and from float
// straight YUV of both matrices) against the generic path, in both channel orders, in their AVX2
// forms (where the processor has them) and without.
TEST(ImageRendererConvert, FastRowsEqualTheGenericPath) {
    for (const bool avx2 : {true, false}) {
        SCOPED_TRACE(avx2 ? "AVX2 allowed" : "no AVX2");
        // The switch outlives this call, which is why the test sets it back to true after the
        // loop.
        renderer::UseAvx2Rows(avx2);
        ExpectFastRowsEqualTheGenericPath();
    }
    renderer::UseAvx2Rows(true);
}

// ---- cross-fade ----

TEST(ImageRendererCrossDissolve, EndsAreExactAndTheMiddleIsTheRoundedMean) {
    // Covers 8-bit, 16-bit, 10-bit and float storage, RGB and YUV, packed and not. The width of 13
    // leaves the packed layouts a last pixel without a partner.
    const uint32_t ids[] = {0x0004, 0x0805, 0x0404, 0x0C05, 0x0104, 0x0905,
                            0x0106, 0x1811, 0x0811, 0x0851, 0x0A51, 0x000C};
    for (uint32_t id : ids) {
        const Frame a = ConvertTo(Picture(13, 3, false), id);
        Frame bPicture = Picture(13, 3, true);
        // Inverting an opaque picture also turns its alpha into 0, so the second input is fully
        // transparent where the layout keeps alpha. The expected values still weight colour by the
        // fraction alone, not by alpha.
        for (auto& v : bPicture.bytes) v = uint8_t(255 - v);
        const Frame b = ConvertTo(bPicture, id);
        const renderer::Layout l = LayoutOf(id);
        const bool isFloat =
            l.storage == renderer::Storage::kRgbF || l.storage == renderer::Storage::kYuvF;
        for (float f : {0.0f, 0.5f, 1.0f}) {
            Frame d(id, 13, 3);
            ASSERT_EQ(
                0, IR_CrossDissolve(a.bytes.data(), a.rowBytes, id, b.bytes.data(), b.rowBytes, id,
                                    d.bytes.data(), d.rowBytes, id, 13, 3, f, 4));
            const std::vector<double> sa = Samples(a), sb = Samples(b), sd = Samples(d);
            ASSERT_EQ(sa.size(), sd.size());
            for (size_t i = 0; i < sd.size(); ++i) {
                // The ends must return the inputs unchanged. In the middle, integer samples round
                // a half upwards: 10 and 13 give floor(24 / 2) = 12. The integer tolerance is
                // zero, so a different rounding rule fails.
                const double expected = f == 0.f   ? sa[i]
                                        : f == 1.f ? sb[i]
                                        : isFloat  ? 0.5 * sa[i] + 0.5 * sb[i]
                                                   : std::floor((sa[i] + sb[i] + 1) / 2);
                ASSERT_NEAR(expected, sd[i], isFloat ? 1e-6 : 0.0)
                    << std::hex << id << std::dec << " f " << f << " sample " << i;
            }
        }
    }
}

TEST(ImageRendererCrossDissolve, EveryFractionIsRoundedToTheNearestCode) {
    Frame a(0x0004, 256, 1), b(0x0004, 256, 1), d(0x0004, 256, 1);
    // 1024 bytes are the 256 four-byte pixels of the single row; the frame's padding after them is
    // left alone.
    for (int i = 0; i < 1024; ++i) {
        a.bytes[i] = uint8_t(i);
        // Wraps modulo 256, so the inputs differ in both directions: at i = 100, a is 100 and b is
        // 255 - 300 + 256 = 211.
        b.bytes[i] = uint8_t(255 - i * 3);
    }
    for (float f : {0.1f, 0.3f, 0.77f}) {
        // Strides of 0 do for a single row, as there is no second row to step to.
        ASSERT_EQ(0, IR_CrossDissolve(a.bytes.data(), 0, 0x0004, b.bytes.data(), 0, 0x0004,
                                      d.bytes.data(), 0, 0x0004, 256, 1, f, 1));
        for (int i = 0; i < 1024; ++i)
            EXPECT_NEAR((1 - f) * a.bytes[i] + f * b.bytes[i], d.bytes[i], 1.0) << i;
    }
}

// Two different RGB inputs are faded straight into 8-bit YUV. The result must equal converting
// both first and fading the YUV samples; fading in RGB and converting afterwards would round at
// other points.
TEST(ImageRendererCrossDissolve, MixedLayoutsBlendInTheDestinationLayout) {
    const Frame a = Picture(9, 2, false);
    const Frame b = ConvertTo(Picture(9, 2, true), 0x0104);
    Frame d(0x0805, 9, 2);
    ASSERT_EQ(0, IR_CrossDissolve(a.bytes.data(), a.rowBytes, a.id, b.bytes.data(), b.rowBytes,
                                  b.id, d.bytes.data(), d.rowBytes, d.id, 9, 2, 0.25f, 4));
    const Frame ya = ConvertTo(a, 0x0805), yb = ConvertTo(b, 0x0805);
    Frame expected(0x0805, 9, 2);
    ASSERT_EQ(0, IR_CrossDissolve(ya.bytes.data(), ya.rowBytes, ya.id, yb.bytes.data(), yb.rowBytes,
                                  yb.id, expected.bytes.data(), expected.rowBytes, expected.id, 9,
                                  2, 0.25f, 4));
    // No tolerance: the mixed call has to round in the same places as the separate steps.
    EXPECT_EQ(Samples(expected), Samples(d));
}

// ---- buffers and the suite ----

TEST(ImageRendererMemory, BuffersAreCountedAndHoldTheirRows) {
    // Counts are compared with this starting value, so blocks already alive from elsewhere do not
    // disturb the test.
    const int64_t before = HostLiveCounts().blocks;
    // Minimum rows for 7 pixels: packed 4:2:2 needs four pairs of 4 bytes, 16, and v210 needs two
    // six-pixel groups of 16 bytes, 32. The other rows are plain pixel size times 7.
    const struct {
        uint32_t id;
        int32_t minRow;
    } rows[] = {{0x0004, 4 * 7}, {0x0104, 16 * 7}, {0x0811, 16}, {0x0851, 32}, {0x0404, 8 * 7}};
    for (const auto& row : rows) {
        void *block = nullptr, *pixels = nullptr;
        int32_t rowBytes = 0, size = 0;
        ASSERT_EQ(0, IR_AllocatePixelBuffer(row.id, 7, 3, &block, &pixels, &rowBytes, &size));
        EXPECT_GE(rowBytes, row.minRow);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(pixels) % 16);
        EXPECT_GE(size, rowBytes * 3);
        // Fills the reported size counting from pixels, not from block, so that many bytes must be
        // usable behind the aligned pointer.
        std::memset(pixels, 0xAB, size_t(size));
        EXPECT_EQ(before + 1, HostLiveCounts().blocks);
        // Freed by block and size, not by the pixel pointer. Freeing inside the loop is what lets
        // the next pass expect exactly one more block than before.
        EXPECT_EQ(0, IR_FreePixelBuffer(row.id, block, size));
    }
    void* block = nullptr;
    int32_t size = 0;
    void* p = IR_AllocateTransientMemoryBlock(1000, &block, &size);
    ASSERT_NE(nullptr, p);
    EXPECT_GE(size, 1000);
    EXPECT_EQ(before + 1, HostLiveCounts().blocks);
    EXPECT_EQ(0, IR_FreeTransientMemoryBlock(block, size));
    // A request for zero bytes returns null and leaves no block behind, which the count on the
    // next line confirms.
    EXPECT_EQ(nullptr, IR_AllocateTransientMemoryBlock(0, &block, &size));
    EXPECT_EQ(before, HostLiveCounts().blocks);

    // Injected failures reach both kinds of allocation.
    HostFailAllocationAfter(0);
    void* pixels = nullptr;
    int32_t rowBytes = 0;
    // The failed allocation must report an error and null the block, which still holds whatever
    // the earlier calls left in it.
    EXPECT_NE(0, IR_AllocatePixelBuffer(0x0004, 7, 3, &block, &pixels, &rowBytes, &size));
    EXPECT_EQ(nullptr, block);
    HostFailAllocationAfter(0);
    EXPECT_EQ(nullptr, IR_AllocateTransientMemoryBlock(100, &block, &size));
    // Ends the injection. The checks since it was switched on are EXPECTs, so this line is reached
    // even when one of them fails.
    HostFailAllocationAfter(-1);
    EXPECT_EQ(before, HostLiveCounts().blocks);
}

TEST(PixelFormatSuite, BlackAndWhiteInEachFormatsEncoding) {
    const PixelFormatSuite* suite = HostPixelFormatSuite();
    // Samples are in storage order, and black is opaque too. Y runs from 16 to 235 in 8 bits but
    // over the full 0 to 65535 and 0 to 1 in the deeper layouts; neutral chroma is 128, 32768 or
    // 0.
    const struct {
        const char* code;
        std::vector<double> black, white;
    } rows[] = {
        {"bgra", {0, 0, 0, 255}, {255, 255, 255, 255}},
        {"argb", {255, 0, 0, 0}, {255, 255, 255, 255}},
        {"vuya", {128, 128, 16, 255}, {128, 128, 235, 255}},
        {"VUYA", {128, 128, 16, 255}, {128, 128, 235, 255}},
        {"Bgra", {0, 0, 0, 65535}, {65535, 65535, 65535, 65535}},
        {"Argb", {65535, 0, 0, 0}, {65535, 65535, 65535, 65535}},
        {"Vuya", {32768, 32768, 0, 65535}, {32768, 32768, 65535, 65535}},
        {"BGra", {0, 0, 0, 1}, {1, 1, 1, 1}},
        {"ARgb", {1, 0, 0, 0}, {1, 1, 1, 1}},
        {"VUya", {0, 0, 0, 1}, {0, 0, 1, 1}},
        {"vUYa", {0, 0, 0, 1}, {0, 0, 1, 1}},
    };
    for (const auto& row : rows) {
        const uint32_t code = Code(row.code);
        const uint32_t id = Id(row.code);
        for (int white = 0; white < 2; ++white) {
            Frame f(id, 1, 1);
            // The suite takes the four-character code, while the frame and Samples work from the
            // renderer id, so both are kept for each row.
            ASSERT_EQ(0, (white ? suite->getWhiteForPixelFormat : suite->getBlackForPixelFormat)(
                             code, f.Row(0)));
            const std::vector<double> got = Samples(f);
            const std::vector<double>& want = white ? row.white : row.black;
            for (size_t i = 0; i < want.size(); ++i)
                EXPECT_NEAR(want[i], got[i], 1e-6)
                    << row.code << (white ? " white " : " black ") << i;
        }
    }
    // Room for four floats, the largest pixel in the table above.
    uint8_t pixel[16];
    // The renderer converts v210, but the suite must refuse it: its words share fields among
    // several pixels, so a single pixel has no encoding of its own. An unknown code is refused the
    // same way.
    EXPECT_NE(0, suite->getBlackForPixelFormat(FourCC("v210"), pixel));
    EXPECT_NE(0, suite->getWhiteForPixelFormat(FourCC("badf"), pixel));
}

}  // namespace
