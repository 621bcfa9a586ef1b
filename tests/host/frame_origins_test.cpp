// Frames whose bounds do not start at (0, 0), as hosts make them: the host's operations must give
// the pixels they give for the same frame at the origin, without reaching outside its rows.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "contract/host/tavl.h"
#include "host/host_api.h"
#include "tests/support/patterns.h"

namespace {

std::vector<uint8_t> Bytes(TavlHand frame) {
    const TavlHeader& h = **frame;
    const auto* p = static_cast<const uint8_t*>(h.pixels);
    return {p, p + size_t(h.rowBytes) * size_t(h.bounds.bottom - h.bounds.top)};
}

TEST(FrameOrigins, ScaledCopiesFromAFrameLeftOfTheOrigin) {
    // A source 115 x 182 scaled onto 64 x 40 (both axes filtered), its left edge at -50, 0 and
    // 50: the destination is the same each time.
    std::vector<std::vector<uint8_t>> results;
    for (int32_t left : {-50, 0, 50}) {
        const Rect sourceBounds{left, 45, left + 115, 45 + 182};
        TavlHand source = HostNewFrame(sourceBounds, FourCC("bgra"));
        TavlHand dest = HostNewFrame(Rect{0, 0, 64, 40}, FourCC("bgra"));
        ASSERT_TRUE(source && dest);
        PaintPattern(source, 'A');
        const Rect destBounds{0, 0, 64, 40};
        EXPECT_EQ(tavlCopy(source, dest, &sourceBounds, &destBounds, 0x4000), 0) << left;
        results.push_back(Bytes(dest));
        tavlDispose(source);
        tavlDispose(dest);
    }
    EXPECT_TRUE(results[0] == results[1]) << "left edge -50";
    EXPECT_TRUE(results[2] == results[1]) << "left edge 50";
}

}  // namespace
