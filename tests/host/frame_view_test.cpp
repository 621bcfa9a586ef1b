// Working rows: a block fetched from a frame in its working format maps to the frame's own
// pixels, writes back without changing what was not drawn on, and drawing on it changes only the
// pixel groups drawn on, in every format family.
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

}  // namespace
