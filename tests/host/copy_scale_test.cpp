// The 8-bit scaler's SIMD rows (SSE2 sums down, AVX2 filter across) against its portable rows:
// the same bytes for every filter, enlarging and shrinking by several factors (one to many
// taps), odd widths and shifted origins.
#include "host/copy_scale.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "contract/host/tavl.h"
#include "host/host_api.h"

namespace {

// Owns one frame: the constructor allocates it through HostNewFrame and the destructor disposes
// it. Copying is deleted because two owners would dispose the same handle twice.
struct Frame {
    TavlHand h;
    explicit Frame(const Rect& bounds) : h(HostNewFrame(bounds, FourCC("bgra"))) {}
    ~Frame() { tavlDispose(h); }
    Frame(const Frame&) = delete;
    uint8_t* bytes() const { return static_cast<uint8_t*>(tavlGetPixels(h)); }
    // Counts whole rows as the frame stores them, so padding after the last pixel is filled and
    // compared along with the pixels.
    size_t size() const {
        Rect b;
        tavlGetBounds(h, &b);
        return size_t(tavlGetRowbytes(h)) * size_t(b.bottom - b.top);
    }
};

// Runs one copy with the SIMD rows on or off and returns all the bytes of the destination, not
// only those in dr. A stray write by one of the two paths therefore shows up as a difference.
std::vector<uint8_t> Scaled(const Frame& source, const Rect& sr, const Rect& frame, const Rect& dr,
                            int32_t mode, bool simd) {
    Frame out(frame);
    // The fixed seed gives both runs the same background. Blended modes mix with it, and pixels
    // the copy leaves alone must compare equal.
    std::mt19937 random(7);
    for (size_t i = 0; i < out.size(); ++i) out.bytes()[i] = uint8_t(random());
    ByteScalerUseSimd(simd);
    // EXPECT lets the function go on after a failure, so the switch below is still set back to
    // SIMD for whatever runs next.
    EXPECT_EQ(tavlCopy(source.h, out.h, &sr, &dr, mode), 0);
    ByteScalerUseSimd(true);
    return std::vector<uint8_t>(out.bytes(), out.bytes() + out.size());
}

TEST(ByteScaler, SimdRowsGiveThePortableBytes) {
    const Rect sourceBounds{-3, 5, 214, 136};  // 217 x 131
    Frame source(sourceBounds);
    std::mt19937 random(11);
    for (size_t i = 0; i < source.size(); ++i) source.bytes()[i] = uint8_t(random());
    struct Case {
        Rect sr, frame, dr;
        const char* what;
    };
    // The second case maps 17 x 9 source pixels to 101 x 83, and its destination reaches past the
    // frame on all four sides. The fourth takes 217 columns to 37, about 5.9 source columns for
    // each output column.
    const Case cases[] = {
        {sourceBounds, {0, 0, 301, 203}, {0, 0, 301, 203}, "enlarged: two or four taps"},
        {{0, 10, 17, 19}, {4, -2, 91, 77}, {-6, -3, 95, 80}, "enlarged many times, cut"},
        {sourceBounds, {2, 1, 111, 70}, {2, 1, 111, 70}, "halved: three taps"},
        {sourceBounds, {0, 0, 37, 23}, {0, 0, 37, 23}, "shrunk six times"},
        {sourceBounds, {0, 0, 7, 5}, {-1, 0, 8, 5}, "shrunk thirty times: 32 taps"},
        {sourceBounds, {0, 0, 5, 3}, {0, 0, 5, 3}, "shrunk forty times: past the SIMD taps"},
        {{0, 10, 200, 11}, {0, 0, 57, 40}, {0, 0, 57, 40}, "one source row"},
        {sourceBounds, {0, 0, 217, 3}, {0, 0, 217, 3}, "only one axis shrunk"},
    };
    for (const Case& c : cases)
        for (const int32_t mode : {0, 0x4000, 0x8000 | 77, 0xC000 | 200}) {
            SCOPED_TRACE(testing::Message() << c.what << ", mode " << mode);
            const std::vector<uint8_t> simd = Scaled(source, c.sr, c.frame, c.dr, mode, true);
            const std::vector<uint8_t> portable = Scaled(source, c.sr, c.frame, c.dr, mode, false);
            // Equal sizes come first, since the loop below indexes both vectors with one counter.
            ASSERT_EQ(simd.size(), portable.size());
            for (size_t i = 0; i < simd.size(); ++i)
                ASSERT_EQ(simd[i], portable[i]) << "byte " << i;
        }
}

// Axes are kept for the copies that ask for them again: an axis asked for again, after others
// (more than are kept) came between, is the one built for it the first time.
TEST(AxisWeights, AskedForAgainGivesTheSameAxis) {
    struct Axis {
        int32_t s0, s1, v0, v1, d0, d1, c0, c1;
        ScaleFilter filter;
    };
    // Neighbouring entries differ in few arguments: the second changes only c1 and the third only
    // the filter against the first. A lookup that overlooked one of them would hand back the wrong
    // axis.
    const Axis axes[] = {
        {0, 1920, 0, 1920, 96, 1824, 96, 1824, ScaleFilter::kStandard},
        {0, 1920, 0, 1920, 96, 1824, 96, 300, ScaleFilter::kStandard},  // clipped
        {0, 1920, 0, 1920, 96, 1824, 96, 1824, ScaleFilter::kHighQuality},
        {0, 320, 0, 320, 0, 1920, 0, 1920, ScaleFilter::kHighQuality},    // enlarged
        {0, 320, 0, 320, -40, 1880, 0, 1920, ScaleFilter::kHighQuality},  // moved
        {-3, 214, 5, 200, 0, 37, 0, 37, ScaleFilter::kStandard},          // part of the span valid
    };
    auto same = [](const AxisWeights& a, const AxisWeights& b) {
        return a.outBegin == b.outBegin && a.outEnd == b.outEnd && a.tapMin == b.tapMin &&
               a.tapMax == b.tapMax && a.stride == b.stride && a.taps == b.taps &&
               a.first == b.first && a.count == b.count && a.weights == b.weights &&
               a.fixedWeights == b.fixedWeights;
    };
    // Kept in the order of axes, so one index finds both the arguments and the result.
    std::vector<AxisWeights> firstTime;
    for (const Axis& x : axes) {
        firstTime.emplace_back();
        ASSERT_TRUE(
            firstTime.back().Build(x.s0, x.s1, x.v0, x.v1, x.d0, x.d1, x.c0, x.c1, x.filter));
    }
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < std::size(axes); ++i) {
            // Steps of 5 modulo 6 visit each entry once, in falling order: 0, 5, 4, 3, 2, 1 in the
            // first round and 1, 0, 5, 4, 3, 2 in the second.
            const Axis& x = axes[(i * 5 + size_t(round)) % std::size(axes)];
            AxisWeights again;
            ASSERT_TRUE(again.Build(x.s0, x.s1, x.v0, x.v1, x.d0, x.d1, x.c0, x.c1, x.filter));
            EXPECT_TRUE(same(again, firstTime[size_t(&x - axes)])) << "axis " << (&x - axes);
        }
}

}  // namespace
