// Every registered transition writes every destination pixel: a host may hand over a frame it
// used before, so a pixel left alone shows a stale picture. Each call runs twice, the destination
// filled first with a pattern and then with its bitwise complement; a pixel the call wrote is the
// same after both runs, one it left alone differs. The transitions are found through the module's
// export, as a host finds them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contract/host/tavl.h"
#include "generated/descriptor_ids.h"
#include "tests/support/patterns.h"
#include "tests/support/test_host.h"

namespace {

void Complement(TavlHand frame, int32_t height) {
    auto* bytes = static_cast<uint8_t*>(tavlGetPixels(frame));
    for (size_t i = 0, n = size_t(tavlGetRowbytes(frame)) * size_t(height); i < n; ++i)
        bytes[i] = uint8_t(~bytes[i]);
}

// The destination after one call, its pixels read in canonical order.
std::vector<uint32_t> RenderOver(TestRecord& r, TransitionEntry entry, int32_t w, int32_t h,
                                 bool complement) {
    PaintPattern(r.dest, 'C');
    if (complement) Complement(r.dest, h);
    HostSeedRandom(1);
    EXPECT_EQ(r.Run(entry), 0);
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) pixels.push_back(ReadPixelBgra(r.dest, x, y));
    return pixels;
}

struct Frame {
    int32_t w, h, left, top;
};
struct Progress {
    int32_t part, total;
};

class EveryPixelWritten : public ::testing::TestWithParam<RegisteredTransition> {};

TEST_P(EveryPixelWritten, AtEveryProgressDirectionAndSize) {
    const Frame frames[] = {{48, 32, 0, 0}, {17, 9, 5, -3},  {1, 1, 0, 0},   {3, 40, 0, 0},
                            {2, 2, 0, 0},   {64, 5, -7, 11}, {31, 17, 0, 0}, {97, 61, 0, 0}};
    const Progress progress[] = {{0, 100},  {1, 100},  {25, 100},  {50, 100}, {51, 100},
                                 {75, 100}, {99, 100}, {100, 100}, {1, 3},    {1, 1}};
    const uint8_t directions[] = {0, 1, 2, 4, 5, 8, 10, 16, 32, 64, 80, 128, 160, 255};
    const TransitionEntry entry = GetParam().entry;
    auto firstStale = [&]() -> std::string {
        for (const Frame& f : frames) {
            TestRecord r(f.w, f.h, FourCC("bgra"), f.left, f.top);
            for (uint8_t direction : directions)
                for (const Progress& at : progress) {
                    r.rec.direction = direction;
                    r.rec.part = at.part;
                    r.rec.total = at.total;
                    const std::vector<uint32_t> one = RenderOver(r, entry, f.w, f.h, false);
                    const std::vector<uint32_t> two = RenderOver(r, entry, f.w, f.h, true);
                    for (size_t i = 0; i < one.size(); ++i)
                        if (one[i] != two[i])
                            return "pixel (" + std::to_string(int32_t(i) % f.w) + ", " +
                                   std::to_string(int32_t(i) / f.w) + ") of " +
                                   std::to_string(f.w) + "x" + std::to_string(f.h) + " at part " +
                                   std::to_string(at.part) + "/" + std::to_string(at.total) +
                                   ", direction " + std::to_string(direction);
                }
        }
        return "";
    };
    EXPECT_EQ(firstStale(), "") << GetParam().key << " left a destination pixel as it was";
}

TEST(EveryPixelWrittenSweep, CoversEveryRegisteredTransition) {
    EXPECT_EQ(RegisteredTransitions().size(), kTransitionCount);
}

// One test per registered transition, named after its key.
INSTANTIATE_TEST_SUITE_P(Registry, EveryPixelWritten, ::testing::ValuesIn(RegisteredTransitions()),
                         [](const ::testing::TestParamInfo<RegisteredTransition>& info) {
                             return info.param.key;
                         });

}  // namespace
