// Working rows: a block fetched from a frame in its working format (or one asked for) maps to the
// frame's own pixels, writes back without changing what was not drawn on, and drawing on it
// changes only the pixel groups drawn on, in every format family; runs fetched for reading are
// the row's own pixels converted.
#include "host/frame_view.h"

#include <gtest/gtest.h>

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

}  // namespace
