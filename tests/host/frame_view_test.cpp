// Working rows: a block fetched from a frame in its working format (or one asked for) maps to the
// frame's own pixels, writes back without changing what was not drawn on, and drawing on it
// changes only the pixel groups drawn on, in every format family; runs fetched for reading are
// the row's own pixels converted. Packed rows decode into float YUV with every sample taken from
// its place in the group, and encode back exactly.
#include "host/frame_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "contract/host/image_renderer.h"
#include "contract/host/tavl.h"
#include "host/host_api.h"

namespace {

struct Frame {
    TavlHand h;
    Frame(int w, int ht, uint32_t format) : h(HostNewFrame(Rect{3, -2, 3 + w, -2 + ht}, format)) {}
    ~Frame() { tavlDispose(h); }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    PictureView Picture() const { return PictureOf(h); }
    // Every byte of every row (the rows' padding included), top row first.
    std::vector<uint8_t> Bytes() const {
        const PictureView p = Picture();
        const int32_t rowBytes = std::abs(p.step);
        std::vector<uint8_t> all;
        for (int y = 0; y < p.height; ++y)
            all.insert(all.end(), p.top + ptrdiff_t(y) * p.step,
                       p.top + ptrdiff_t(y) * p.step + rowBytes);
        return all;
    }
};

void FillRandom(const Frame& f, uint32_t seed) {
    std::mt19937 rng(seed);
    const PictureView p = f.Picture();
    const PixelFormatInfo* info = FindPixelFormat(p.format);
    // Valid samples only: random 8-bit "bgra" pixels converted into the frame's format.
    std::vector<uint8_t> bgra(size_t(p.width) * 4);
    for (int y = 0; y < p.height; ++y) {
        for (auto& b : bgra) b = uint8_t(rng());
        ASSERT_EQ(IR_Convert(bgra.data(), 0, RendererIdOf(FourCC("bgra")),
                             p.top + ptrdiff_t(y) * p.step, 0, info->rendererId, p.width, 1, 1),
                  0);
    }
}

TEST(WorkingRows, FetchMapsAndWriteBackKeepsUndrawnPixels) {
    struct Case {
        const char* format;
        int32_t x0, y0, x1, y1;
    };
    const Case cases[] = {{"bgra", 5, 1, 30, 9},  {"Bgra", 0, 0, 61, 3},  {"VUya", 7, 2, 8, 3},
                          {"yuy2", 5, 1, 30, 9},  {"uyv7", 0, 3, 61, 4},  {"v210", 13, 1, 50, 7},
                          {"v211", 47, 0, 49, 2}, {"yuy3", 60, 5, 61, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        uint32_t code;
        std::memcpy(&code, c.format, 4);
        Frame f(61, 11, code);
        FillRandom(f, 7);
        const std::vector<uint8_t> before = f.Bytes();
        WorkingRows rows;
        ASSERT_TRUE(rows.Fetch(f.Picture(), c.x0, c.y0, c.x1, c.y1));
        const PictureView& block = rows.Block();
        const PixelFormatInfo* info = FindPixelFormat(code);
        EXPECT_EQ(block.format, WorkingFormatOf(*info));
        EXPECT_TRUE(IsFourChannel(*FindPixelFormat(block.format)));
        EXPECT_EQ(block.height, c.y1 - c.y0);
        EXPECT_GE(block.width - rows.OffsetX(), c.x1 - c.x0) << "the block holds the whole run";
        // The block's pixels are the frame's, converted into the working format.
        const int32_t bpp = FindPixelFormat(block.format)->bytesPerPixel;
        std::vector<uint8_t> expected(size_t(block.width) * size_t(bpp));
        for (int32_t y = 0; y < block.height; ++y) {
            const PictureView p = f.Picture();
            const int32_t first = c.x0 - rows.OffsetX();
            std::vector<uint8_t> row(size_t(p.width) * 16);
            ASSERT_EQ(IR_Convert(p.top + ptrdiff_t(c.y0 + y) * p.step, 0, info->rendererId,
                                 row.data(), 0, RendererIdOf(block.format), p.width, 1, 1),
                      0);
            EXPECT_EQ(std::memcmp(block.top + ptrdiff_t(y) * block.step,
                                  row.data() + size_t(first) * size_t(bpp),
                                  size_t(block.width) * size_t(bpp)),
                      0)
                << "row " << y;
        }
        ASSERT_TRUE(rows.WriteBack());
        EXPECT_EQ(f.Bytes(), before) << "an untouched block writes back the same bytes";
    }
}

// Drawing on a packed block changes the groups drawn on and no other byte of the frame.
TEST(WorkingRows, DrawingChangesOnlyTheGroupsDrawnOn) {
    for (const char* format : {"yuy2", "uyvy", "v210"}) {
        SCOPED_TRACE(format);
        uint32_t code;
        std::memcpy(&code, format, 4);
        Frame f(61, 5, code);
        FillRandom(f, 9);
        const std::vector<uint8_t> before = f.Bytes();
        WorkingRows rows;
        ASSERT_TRUE(rows.Fetch(f.Picture(), 20, 2, 21, 3));  // one pixel
        const PictureView& block = rows.Block();
        const int32_t bpp = FindPixelFormat(block.format)->bytesPerPixel;
        std::memset(block.top + size_t(rows.OffsetX()) * size_t(bpp), 0, size_t(bpp));
        ASSERT_TRUE(rows.WriteBack());
        const std::vector<uint8_t> after = f.Bytes();
        const PixelFormatInfo* info = FindPixelFormat(code);
        // Runs are widened to the row's blocks: pairs, or 48 pixels in 128 bytes.
        const int32_t group = info->type == ChannelType::kPacked422 ? 2 : 48;
        const int64_t rowBytes = std::abs(f.Picture().step);
        const int64_t g0 = PixelFormatRowBytes(*info, 20 / group * group);
        const int64_t g1 = PixelFormatRowBytes(*info, (20 / group + 1) * group);
        bool changed = false;
        for (size_t i = 0; i < before.size(); ++i) {
            const int64_t row = int64_t(i) / rowBytes, at = int64_t(i) % rowBytes;
            const bool inGroup = row == 2 && at >= g0 && at < g1;
            if (!inGroup) {
                ASSERT_EQ(after[i], before[i]) << "byte " << at << " of row " << row;
            }
            changed = changed || after[i] != before[i];
        }
        EXPECT_TRUE(changed);
    }
}

// A fetched run is widened to the row's blocks (48 pixels, 128 bytes of the 10-bit packing), or
// with whole groups to its groups (6 pixels, 16 bytes): the write-back rewrites exactly those
// bytes. Seen on words whose two unused top bits are set, which every write clears.
TEST(WorkingRows, RunsAreWidenedToBlocksOrToGroups) {
    for (const bool wholeGroups : {false, true}) {
        SCOPED_TRACE(wholeGroups ? "whole groups" : "blocks");
        Frame f(100, 1, FourCC("v210"));
        const PictureView p = f.Picture();
        for (int32_t i = 0; i < 256; i += 4) {
            const uint32_t word = 0xC0000000u | 0x200u << 20 | 0x200u << 10 | 0x200u;
            std::memcpy(p.top + i, &word, 4);
        }
        WorkingRows rows;
        ASSERT_TRUE(rows.Fetch(p, 60, 0, 61, 1, {0, wholeGroups}));
        ASSERT_TRUE(rows.WriteBack());
        const int32_t first = wholeGroups ? 160 : 128, last = wholeGroups ? 176 : 256;
        for (int32_t i = 3; i < 256; i += 4)
            EXPECT_EQ(p.top[i] >> 6, i >= first && i < last ? 0 : 3) << "byte " << i;
    }
}

// The whole of picture row y converted into `to`, `pixels` pixels of it (a packed row's
// padding included when past the width).
std::vector<uint8_t> WholeRow(const Frame& f, int32_t y, uint32_t to, int32_t pixels) {
    const PictureView p = f.Picture();
    std::vector<uint8_t> row(size_t(pixels) * 16);
    EXPECT_EQ(IR_Convert(p.top + ptrdiff_t(y) * p.step, 0, RendererIdOf(p.format), row.data(), 0,
                         RendererIdOf(to), pixels, 1, 1),
              0);
    return row;
}

// A layout names the working format; whole groups reach past the width into a packed row's
// padding, and otherwise a run stops at the width.
TEST(WorkingRows, FetchesInTheLayoutAskedFor) {
    struct Case {
        const char* format;
        const char* working;
        bool wholeGroups;
        int32_t x0, x1, blockEnd;  // blockEnd: one past the last picture pixel fetched
    };
    const Case cases[] = {
        {"yuy2", "BGra", true, 59, 61, 62},  {"yuy2", "BGra", false, 59, 61, 61},
        {"uyv7", "vUYa", false, 3, 10, 10},  {"v210", "BGra", true, 55, 61, 66},
        {"v211", "vUYa", false, 55, 61, 61}, {"v210", "VUya", true, 13, 14, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " in " + c.working);
        uint32_t code, working;
        std::memcpy(&code, c.format, 4);
        std::memcpy(&working, c.working, 4);
        Frame f(61, 4, code);
        FillRandom(f, 3);
        const std::vector<uint8_t> before = f.Bytes();
        WorkingRows rows;
        ASSERT_TRUE(rows.Fetch(f.Picture(), c.x0, 1, c.x1, 3, {working, c.wholeGroups}));
        const PictureView& block = rows.Block();
        EXPECT_EQ(block.format, working);
        EXPECT_EQ(rows.PixelBytes(), 16);
        const int32_t first = c.x0 - rows.OffsetX();
        EXPECT_EQ(first % GroupPixels(*FindPixelFormat(code)), 0);
        EXPECT_EQ(first + block.width, c.blockEnd);
        for (int32_t y = 0; y < 2; ++y) {
            const std::vector<uint8_t> row = WholeRow(f, 1 + y, working, c.blockEnd);
            EXPECT_EQ(std::memcmp(block.top + ptrdiff_t(y) * block.step,
                                  row.data() + size_t(first) * 16, size_t(block.width) * 16),
                      0);
        }
        ASSERT_TRUE(rows.WriteBack());
        EXPECT_EQ(f.Bytes(), before);
    }
}

// Writing back part of a block writes the groups holding that part and nothing else.
TEST(WorkingRows, WritesBackOnlyTheGroupsAskedFor) {
    for (const char* format : {"uyvy", "v211"}) {
        SCOPED_TRACE(format);
        uint32_t code;
        std::memcpy(&code, format, 4);
        const PixelFormatInfo& info = *FindPixelFormat(code);
        Frame f(61, 3, code);
        FillRandom(f, 4);
        const std::vector<uint8_t> before = f.Bytes();
        WorkingRows rows;
        ASSERT_TRUE(rows.Fetch(f.Picture(), 0, 1, 61, 2, {FourCC("BGra"), true}));
        std::memset(rows.Block().top, 0, size_t(rows.Block().width) * 16);  // all black
        ASSERT_TRUE(rows.WriteBack(25, 27));
        const std::vector<uint8_t> after = f.Bytes();
        const int64_t rowBytes = std::abs(f.Picture().step);
        const int64_t g0 = int64_t(25 / GroupPixels(info)) * GroupBytes(info);
        const int64_t g1 = int64_t((26 / GroupPixels(info)) + 1) * GroupBytes(info);
        for (size_t i = 0; i < before.size(); ++i) {
            const int64_t row = int64_t(i) / rowBytes, at = int64_t(i) % rowBytes;
            if (row != 1 || at < g0 || at >= g1) {
                ASSERT_EQ(after[i], before[i]) << "byte " << i;
            }
        }
        EXPECT_NE(std::memcmp(after.data() + rowBytes + g0, before.data() + rowBytes + g0,
                              size_t(g1 - g0)),
                  0);
    }
}

// A run read from anywhere in a row is the row's own pixels converted, whatever the layouts.
TEST(FetchRun, GivesTheRowsPixelsConverted) {
    struct Run {
        int32_t x0, x1;
    };
    const Run runs[] = {{0, 61}, {1, 2}, {5, 30}, {47, 61}, {60, 61}};
    for (const char* format : {"bgra", "Bgra", "VUya", "yuy2", "uyv7", "v210", "v211"})
        for (const uint32_t to : {FourCC("BGra"), FourCC("vUYa"), FourCC("bgra"), FourCC("Vuya")}) {
            uint32_t code;
            std::memcpy(&code, format, 4);
            Frame f(61, 3, code);
            FillRandom(f, 6);
            const FrameView v = ViewFrame(f.h);
            const int32_t bpp = FindPixelFormat(to)->bytesPerPixel;
            const std::vector<uint8_t> row = WholeRow(f, 2, to, 61);
            WorkingRows scratch;
            for (const Run& r : runs) {
                SCOPED_TRACE(testing::Message()
                             << format << " into "
                             << std::string(reinterpret_cast<const char*>(&to), 4) << " from "
                             << r.x0);
                std::vector<uint8_t> out(size_t(r.x1 - r.x0) * size_t(bpp));
                ASSERT_EQ(FetchRun(v, 2, r.x0, r.x1, to, out.data(), scratch), 0);
                EXPECT_EQ(std::memcmp(out.data(), row.data() + size_t(r.x0) * bpp, out.size()), 0);
            }
        }
}

// ---- the packed decoder and encoder ----

// Pixels [x0, x0 + n) of a packed row decoded, each pixel once and in order.
std::vector<renderer::Yuv> Decoded(const PixelFormatInfo& f, const uint8_t* row, int32_t x0,
                                   int32_t n) {
    std::vector<renderer::Yuv> out;
    DecodePacked(f, row, x0, n, [&](int32_t i, const renderer::Yuv& c) {
        EXPECT_EQ(i, int32_t(out.size()));
        out.push_back(c);
    });
    EXPECT_EQ(int32_t(out.size()), n);
    return out;
}
void Encode(const PixelFormatInfo& f, const std::vector<renderer::Yuv>& yuv, uint8_t* row,
            int32_t x0) {
    EncodePacked(
        f, [&](int32_t i) { return yuv[size_t(i)]; }, row, x0, int32_t(yuv.size()));
}

uint32_t CodeOf(const char* text) {
    uint32_t code;
    std::memcpy(&code, text, 4);
    return code;
}

// The packed row of a layout whose samples are the codes 20, 40, 60, ... in memory order (10-bit
// fields from each word's low end), `groups` groups long.
std::vector<uint8_t> CountingRow(const PixelFormatInfo& f, int32_t groups) {
    std::vector<uint8_t> row(size_t(groups) * size_t(GroupBytes(f)));
    uint32_t code = 20;
    if (f.type == ChannelType::kPacked422) {
        for (auto& b : row) b = uint8_t(code), code = code % 240 + 20;
        return row;
    }
    for (size_t w = 0; w < row.size(); w += 4) {
        uint32_t word = 0;
        for (int k = 0; k < 3; ++k, code = code % 1000 + 20) word |= code << (10 * k);
        for (int i = 0; i < 4; ++i) row[w + i] = uint8_t(word >> (8 * i));
    }
    return row;
}

// The Y, U and V codes of pixel x (of the first group) as positions in memory order.
struct SamplePlaces {
    int y, u, v;
};

TEST(PackedRows, DecodingTakesEverySampleFromItsPlace) {
    const struct {
        const char* code;
        std::vector<SamplePlaces> pixels;  // the sample indices of each pixel of a group
        double yOffset, yScale, cOffset, cScale;
    } layouts[] = {
        {"uyvy", {{1, 0, 2}, {3, 0, 2}}, 16, 219, 128, 224},
        {"uyv7", {{1, 0, 2}, {3, 0, 2}}, 16, 219, 128, 224},
        {"yuy2", {{0, 1, 3}, {2, 1, 3}}, 16, 219, 128, 224},
        {"yuy3", {{0, 1, 3}, {2, 1, 3}}, 16, 219, 128, 224},
        // (U0 Y0 V0) (Y1 U1 Y2) (V1 Y3 U2) (Y4 V2 Y5)
        {"v210",
         {{1, 0, 2}, {3, 0, 2}, {5, 4, 6}, {7, 4, 6}, {9, 8, 10}, {11, 8, 10}},
         64,
         876,
         512,
         896},
        {"v211",
         {{1, 0, 2}, {3, 0, 2}, {5, 4, 6}, {7, 4, 6}, {9, 8, 10}, {11, 8, 10}},
         64,
         876,
         512,
         896},
    };
    for (const auto& l : layouts) {
        SCOPED_TRACE(l.code);
        const PixelFormatInfo& f = *FindPixelFormat(CodeOf(l.code));
        const int32_t group = GroupPixels(f), samples = f.type == ChannelType::kPacked422 ? 4 : 12;
        const std::vector<uint8_t> row = CountingRow(f, 3);
        // Decoded from the second group on, ending one pixel into the third.
        const int32_t n = group + 1;
        const std::vector<renderer::Yuv> yuv = Decoded(f, row.data(), group, n);
        for (int32_t i = 0; i < n; ++i) {
            const SamplePlaces& at = l.pixels[size_t(i % group)];
            const int base = samples * (1 + i / group);  // codes count on from group to group
            auto codeAt = [&](int place) {
                const int k = base + place;
                return f.type == ChannelType::kPacked422 ? 20 + 20 * (k % 12) : 20 + 20 * (k % 50);
            };
            const renderer::Yuv& c = yuv[size_t(i)];
            EXPECT_NEAR(c.y, (codeAt(at.y) - l.yOffset) / l.yScale, 1e-6) << "Y of pixel " << i;
            EXPECT_NEAR(c.u, (codeAt(at.u) - l.cOffset) / l.cScale, 1e-6) << "U of pixel " << i;
            EXPECT_NEAR(c.v, (codeAt(at.v) - l.cOffset) / l.cScale, 1e-6) << "V of pixel " << i;
        }
    }
}

TEST(PackedRows, EncodingWhatWasDecodedGivesTheSameBytes) {
    std::mt19937 rng(14);
    for (const char* code : {"uyvy", "yuy2", "yuy3", "uyv7", "v210", "v211"}) {
        SCOPED_TRACE(code);
        const PixelFormatInfo& f = *FindPixelFormat(CodeOf(code));
        const int32_t group = GroupPixels(f), groups = 9;
        // Every code of the samples' range, reserved 10-bit codes included; the top two bits of
        // each 10-bit word are zero.
        std::vector<uint8_t> row(size_t(groups) * size_t(GroupBytes(f)));
        for (auto& b : row) b = uint8_t(rng());
        if (f.type == ChannelType::kPacked10Bit)
            for (size_t w = 3; w < row.size(); w += 4) row[w] &= 0x3F;
        for (const int32_t first : {0, 1, 4}) {
            const int32_t x0 = first * group, n = (groups - first) * group;
            const std::vector<renderer::Yuv> yuv = Decoded(f, row.data(), x0, n);
            std::vector<uint8_t> again = row;
            std::fill(again.begin() + x0 / group * GroupBytes(f), again.end(), 0x5A);
            Encode(f, yuv, again.data(), x0);
            EXPECT_EQ(again, row) << "from pixel " << x0;
        }
    }
}

// A pair stores the mean of its two pixels' chroma; the slots of the last group past the run
// repeat the run's last pixel; bytes of the groups around it are left alone.
TEST(PackedRows, EncodingSharesChromaAndFillsTheLastGroup) {
    // Five pixels: Y 0, 0.25, 0.5, 0.75, 1; U -0.25, 0.25, 0.125, 0.375, -0.5; V = -U.
    const float u[5] = {-0.25f, 0.25f, 0.125f, 0.375f, -0.5f};
    std::vector<renderer::Yuv> yuv;
    for (int i = 0; i < 5; ++i) yuv.push_back({0.25f * float(i), u[i], -u[i]});
    const struct {
        const char* code;
        std::vector<uint32_t> samples;  // memory order: bytes, or 10-bit fields
    } layouts[] = {
        // Pairs (0 1) (2 3) (4, its own chroma, Y repeated), in the second of four pairs.
        {"uyvy", {128, 16, 128, 71, 184, 126, 72, 180, 16, 235, 240, 235}},
        {"yuy2", {16, 128, 71, 128, 126, 184, 180, 72, 235, 16, 235, 240}},
        // One group of six: the sixth pixel repeats the fifth.
        {"v210", {512, 64, 512, 283, 736, 502, 288, 721, 64, 940, 960, 940}},
    };
    for (const auto& l : layouts) {
        SCOPED_TRACE(l.code);
        const PixelFormatInfo& f = *FindPixelFormat(CodeOf(l.code));
        const bool tenBit = f.type == ChannelType::kPacked10Bit;
        const int32_t x0 = tenBit ? 6 : 2, before = x0 / GroupPixels(f) * GroupBytes(f);
        std::vector<uint8_t> row(size_t(before) + 12 + 8, 0xA5);
        Encode(f, yuv, row.data(), x0);
        std::vector<uint32_t> got;
        for (int i = 0; i < 12; ++i) {
            if (!tenBit) {
                got.push_back(row[size_t(before + i)]);
                continue;
            }
            const uint8_t* w = &row[size_t(before + i / 3 * 4)];
            const uint32_t word = w[0] | w[1] << 8 | w[2] << 16 | uint32_t(w[3]) << 24;
            got.push_back((word >> (10 * (i % 3))) & 0x3FF);
            if (i % 3 == 2) {
                EXPECT_EQ(word >> 30, 0u) << "word " << i / 3;
            }
        }
        EXPECT_EQ(got, l.samples);
        const int32_t written = tenBit ? 16 : 12;
        for (size_t i = 0; i < row.size(); ++i)
            if (i < size_t(before) || i >= size_t(before + written)) {
                EXPECT_EQ(row[i], 0xA5) << "byte " << i;
            }
    }
}

}  // namespace
