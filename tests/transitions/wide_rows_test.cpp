// The per-pixel walks (Channel Map, Texturize, Displace, Paint Splatter) on frames whose rows reach
// 32768 bytes and beyond: every row is stepped to by its full row bytes, so each row's pixels are
// written and nothing outside the frames is touched.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "contract/host/tavl.h"
#include "tests/support/patterns.h"
#include "tests/support/test_host.h"

namespace {

constexpr uint8_t kA = 128;  // every byte of A: mid-grey, no displacement, texture neutral
constexpr uint8_t kB = 77;   // every byte of B

void FillBytes(TavlHand frame, uint8_t value, int32_t height) {
    std::memset(tavlGetPixels(frame), value, size_t(tavlGetRowbytes(frame)) * size_t(height));
}

struct WideCase {
    const char* key;
    std::vector<uint8_t> shows;  // what each 4-byte pixel may come out as: all bytes one value
    int32_t width, height;
    const char* format;
};

// With A all 128 and B all 77: Channel Map's defaults show A, Texturize with a neutral A shows B,
// Displace with no displacement samples B in place, Paint Splatter takes A or B per pixel.
std::vector<WideCase> Cases() {
    std::vector<WideCase> cases;
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> transitions = {
        {"ChannelMap", {kA}}, {"Texturize", {kB}}, {"Displace", {kB}}, {"PaintSplatter", {kA, kB}}};
    struct Size {
        int32_t width, height;
        const char* format;
    };
    // The first widths whose rows reach 32768 bytes in each channel size, one just below a
    // multiple of the row alignment, one that is twice over, and a 2-byte packed format whose
    // rows hold half as many 4-byte pixels as the frame is wide.
    for (Size s : {Size{8192, 4, "bgra"}, Size{8189, 2, "bgra"}, Size{16384, 8, "bgra"},
                   Size{4096, 2, "Bgra"}, Size{2048, 2, "BGra"}, Size{8192, 2, "yuy2"}})
        for (const auto& [key, shows] : transitions)
            cases.push_back({key, shows, s.width, s.height, s.format});
    return cases;
}

// "" when each memory row's first pixels (as many 4-byte pixels as the frame is wide, at most as
// many as the row holds) are each one of `shows` in all four bytes; else the first that is not.
std::string FirstUnwritten(TavlHand frame, const WideCase& c) {
    const int32_t rowBytes = tavlGetRowbytes(frame);
    const int32_t pixels = std::min(c.width, rowBytes / 4);
    for (int32_t n = 0; n < c.height; ++n) {
        const uint8_t* row =
            static_cast<const uint8_t*>(tavlGetPixels(frame)) + intptr_t(n) * rowBytes;
        for (int32_t x = 0; x < pixels; ++x) {
            const uint8_t* p = row + 4 * x;
            bool ok = false;
            for (uint8_t v : c.shows) ok = ok || (p[0] == v && p[1] == v && p[2] == v && p[3] == v);
            if (!ok)
                return "memory row " + std::to_string(n) + " pixel " + std::to_string(x) +
                       " holds " + std::to_string(p[0]) + " " + std::to_string(p[1]) + " " +
                       std::to_string(p[2]) + " " + std::to_string(p[3]);
        }
    }
    return "";
}

uint32_t Code(const char* format) {
    char code[5] = {};
    std::memcpy(code, format, 4);
    return FourCC(code);
}

TEST(WideRows, EveryRowOfAWideFrameIsWalked) {
    for (const WideCase& c : Cases()) {
        const std::string what = std::string(c.key) + " " + std::to_string(c.width) + "x" +
                                 std::to_string(c.height) + " " + c.format;
        TransitionEntry entry = EntryForKey(c.key);
        ASSERT_NE(entry, nullptr) << c.key;
        TestRecord r(c.width, c.height, Code(c.format));
        ASSERT_NE(r.dest, nullptr) << what;
        FillBytes(r.a, kA, c.height);
        FillBytes(r.b, kB, c.height);
        FillBytes(r.dest, 0x11, c.height);
        LeakGuard guard;
        ASSERT_EQ(r.Run(entry), 0) << what;
        guard.ExpectNoLeaks();
        EXPECT_EQ(FirstUnwritten(r.dest, c), "") << what;
    }
}

}  // namespace
