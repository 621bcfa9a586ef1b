// DoLine's fast rows against its generic per-pixel path: the same bytes for every format a row
// serves, at odd sizes and shifted origins, for lines inside, across and far beyond the edges,
// drawn one over another so that the order of the shadow's blends shows.
#include "host/line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "contract/host/tavl.h"
#include "contract/host/utility.h"
#include "host/host_api.h"
#include "host/pixel_formats.h"

namespace {

struct Line {
    int32_t x1, y1, x2, y2;  // from the frame's top-left pixel
    uint32_t colour;
    int32_t mode;
};

// Long and short, shallow and steep, in all eight directions, along and across the edges, single
// points, and ends beyond the exact stepping's range (those take the generic path in both).
const Line kLines[] = {
    {0, 0, 36, 22, 0xFF808080u, 0},
    {36, 0, 0, 22, 0xFFC8C8C8u, 0},
    {5, 21, 30, 2, 0, 1},
    {30, 2, 5, 21, 0, 1},
    {-20, -9, 50, 30, 0xFF646464u, 0},
    {50, 30, -20, -9, 0, 1},
    {3, -40, 9, 60, 0xFFFAFAFAu, 0},
    {9, 60, 3, -40, 0, 1},
    {-5, 7, 80, 7, 0xFF909090u, 0},
    {12, -3, 12, 40, 0, 1},
    {4, 4, 4, 4, 0xFF202020u, 0},
    {6, 6, 6, 6, 0, 1},
    {0, 22, 36, 0, 0x12345678u, 0},
    {-100, 50, 100, -50, 0, 2},
    {-60, -61, 1, 0, 0xFFF0F0F0u, 0},
    {36, 22, 90, 80, 0, 1},
    {2, 1, 6, 3, 0xFF0A0A0Au, 0},
    {0, 0, 36, 22, 0, 1},
    {-1, 0, 36, 23, 0, 1},
    {1000000, 5, -1000000, 6, 0xFF777777u, 0},
    {INT32_MIN, 3, INT32_MAX, 4, 0, 1},
    {5, INT32_MIN, 6, INT32_MAX, 0xFF333333u, 0},
    {1 << 30, 1 << 30, -(1 << 30), -(1 << 30), 0, 1},
};

// A frame whose every byte, padding included, is a fixed function of its offset.
struct Frame {
    TavlHand h = nullptr;
    Frame(const Rect& bounds, uint32_t format) : h(HostNewFrame(bounds, format)) {
        const size_t n = Bytes();
        uint8_t* p = First();
        for (size_t i = 0; i < n; ++i) p[i] = uint8_t(i * 131 + (i >> 8) * 7 + 3);
    }
    ~Frame() { tavlDispose(h); }
    Frame(const Frame&) = delete;
    size_t Bytes() const {
        Rect b;
        tavlGetBounds(h, &b);
        const int32_t rowBytes = tavlGetRowbytes(h);
        return size_t(rowBytes < 0 ? -rowBytes : rowBytes) * size_t(b.bottom - b.top);
    }
    uint8_t* First() const {
        const int32_t rowBytes = tavlGetRowbytes(h);
        auto* p = static_cast<uint8_t*>(tavlGetPixels(h));
        return rowBytes < 0 ? p - Bytes() - size_t(rowBytes) : p;
    }
};

// Every line of the table, one over another, in the order given.
std::vector<uint8_t> Draw(const Rect& bounds, uint32_t format, bool fast, bool lines = true) {
    HostLineUseFastPaths(fast);
    Frame f(bounds, format);
    for (const Line& l : kLines) {
        if (!lines) break;
        const auto at = [](int32_t origin, int32_t v) {
            return int32_t(int64_t(origin) + v < INT32_MIN   ? INT32_MIN
                           : int64_t(origin) + v > INT32_MAX ? INT32_MAX
                                                             : origin + v);
        };
        DoLine(*f.h, at(bounds.left, l.x1), at(bounds.top, l.y1), at(bounds.left, l.x2),
               at(bounds.top, l.y2), l.colour, l.mode);
    }
    HostLineUseFastPaths(true);
    return {f.First(), f.First() + f.Bytes()};
}

// The 8-bit row serves every 8-bit four-channel format, and the 8-bit working rows of the
// 8-bit packed 4:2:2 formats.
TEST(LineFastPaths, MatchTheGenericPathByteForByte) {
    const Rect cases[] = {{0, 0, 37, 23}, {-7, 5, 30, 28}, {13, -4, 14, 17}, {3, 2, 64, 3}};
    int32_t count = 0;
    const PixelFormatInfo* table = PixelFormatTable(&count);
    int served = 0;
    for (int32_t i = 0; i < count; ++i) {
        const PixelFormatInfo& info = table[i];
        const bool packed8 = info.type == ChannelType::kPacked422;
        if (info.type != ChannelType::kU8 && !packed8) continue;
        ++served;
        for (const Rect& c : cases) {
            SCOPED_TRACE(::testing::Message()
                         << std::string(reinterpret_cast<const char*>(&info.code), 4) << " "
                         << c.right - c.left << "x" << c.bottom - c.top << " at (" << c.left << ", "
                         << c.top << ")");
            const std::vector<uint8_t> generic = Draw(c, info.code, false);
            const std::vector<uint8_t> fast = Draw(c, info.code, true);
            ASSERT_EQ(generic.size(), fast.size());
            EXPECT_NE(fast, Draw(c, info.code, true, false)) << "the lines drew nothing";
            size_t first = 0;
            while (first < fast.size() && fast[first] == generic[first]) ++first;
            EXPECT_EQ(first, fast.size()) << "first differing byte";
        }
    }
    EXPECT_GE(served, 12);
}

}  // namespace
