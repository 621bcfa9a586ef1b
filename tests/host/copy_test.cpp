// Copies, fills and scaling: clipping against every frame whatever the rectangles, exact
// translations, filtered scaling, the blend mode and conversions between formats.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "contract/host/tavl.h"
#include "host/copy_rows.h"
#include "host/host_api.h"
#include "tests/support/patterns.h"

namespace {

// A frame owned by the test.
struct Frame {
    TavlHand h = nullptr;
    // The four characters of the code go into the format in memory order, so code must hold at
    // least four. With a tag, PaintPattern marks the pixels so that WhereFrom can later tell which
    // frame and position a pixel came from; tag 0 leaves the frame as HostNewFrame made it.
    Frame(const Rect& bounds, const char* code = "bgra", char tag = 0) {
        uint32_t format;
        std::memcpy(&format, code, 4);
        h = HostNewFrame(bounds, format);
        if (tag) PaintPattern(h, tag);
    }
    Frame(int32_t w, int32_t ht, const char* code = "bgra", char tag = 0)
        : Frame(Rect{0, 0, w, ht}, code, tag) {}
    ~Frame() { tavlDispose(h); }
    Frame(const Frame&) = delete;
    // Bounds may start anywhere, while WhereFrom and ReadPixelBgra count from the frame's top left
    // pixel. Tests that work in bounds coordinates subtract left and top before reading.
    Rect bounds() const {
        Rect r;
        tavlGetBounds(h, &r);
        return r;
    }
};

// Right and bottom are exclusive, so an empty or inverted rectangle contains no point. The 64-bit
// coordinates take source positions worked out from extreme rectangles without wrapping.
bool Inside(const Rect& r, int64_t x, int64_t y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// What a same-size copy must leave at destination pixel (X, Y), in bounds coordinates: A's pixel
// when (X, Y) is in the destination rectangle and its source pixel exists, else B as it was.
PixelOrigin ExpectedTranslation(const Rect& srcBounds, const Rect& dstBounds, const Rect& sr,
                                const Rect& dr, int32_t X, int32_t Y) {
    // Worked in 64 bits because a rectangle may start at INT32_MIN. In the "inner block" case,
    // destination pixel (6, 4) comes from 6 - 5 + 2 = 3 and 4 - 3 + 1 = 2, so it must hold A's
    // pixel (3, 2).
    const int64_t sx = int64_t(X) - dr.left + sr.left, sy = int64_t(Y) - dr.top + sr.top;
    const bool nonEmpty = sr.right > sr.left && sr.bottom > sr.top;
    if (nonEmpty && Inside(dr, X, Y) && Inside(sr, sx, sy) && Inside(srcBounds, sx, sy))
        return Origin('A', int32_t(sx - srcBounds.left), int32_t(sy - srcBounds.top));
    return Origin('B', X - dstBounds.left, Y - dstBounds.top);
}

// Walks the whole destination frame, not just dr, which is how a write outside the rectangle is
// caught. A failed ASSERT returns from this helper only, so the caller carries on with its next
// case and still restores the switches it changed.
void ExpectTranslation(const Frame& dst, const Rect& srcBounds, const Rect& sr, const Rect& dr) {
    const Rect b = dst.bounds();
    for (int32_t Y = b.top; Y < b.bottom; ++Y)
        for (int32_t X = b.left; X < b.right; ++X) {
            const PixelOrigin want = ExpectedTranslation(srcBounds, b, sr, dr, X, Y);
            const PixelOrigin got = WhereFrom(dst.h, X - b.left, Y - b.top);
            ASSERT_EQ(got, want) << "pixel (" << X - b.left << ", " << Y - b.top << ") came from "
                                 << got.Describe() << ", expected " << want.Describe();
        }
}

struct CopyCase {
    const char* what;
    Rect srcBounds, dstBounds, sr, dr;
};

constexpr int32_t kMax = INT32_MAX, kMin = INT32_MIN;

// Apart from the two inverted entries, source and destination rectangles have equal sizes, so the
// copy is a pure move. In "source partly outside", source pixel (0, 0) lands on (4, 3); columns 1
// to 3 and rows 1 to 2 of the destination rectangle have no source and must keep B.
const CopyCase kTranslations[] = {
    {"identity", {0, 0, 9, 7}, {0, 0, 9, 7}, {0, 0, 9, 7}, {0, 0, 9, 7}},
    {"shift right and down", {0, 0, 9, 7}, {0, 0, 9, 7}, {0, 0, 9, 7}, {3, 2, 12, 9}},
    {"shift left and up", {0, 0, 9, 7}, {0, 0, 9, 7}, {0, 0, 9, 7}, {-4, -3, 5, 4}},
    {"inner block", {0, 0, 9, 7}, {0, 0, 9, 7}, {2, 1, 5, 4}, {5, 3, 8, 6}},
    {"source partly outside", {0, 0, 9, 7}, {0, 0, 9, 7}, {-3, -2, 4, 3}, {1, 1, 8, 6}},
    {"far outside", {0, 0, 9, 7}, {0, 0, 9, 7}, {0, 0, 9, 7}, {1 << 30, 5, (1 << 30) + 9, 12}},
    {"huge rectangles", {0, 0, 9, 7}, {0, 0, 9, 7}, {kMin, kMin, kMax, kMax},
     {kMin, kMin, kMax, kMax}},
    {"inverted source", {0, 0, 9, 7}, {0, 0, 9, 7}, {5, 5, 1, 1}, {1, 1, 5, 5}},
    {"inverted destination", {0, 0, 9, 7}, {0, 0, 9, 7}, {1, 1, 5, 5}, {5, 5, 1, 1}},
    {"empty", {0, 0, 9, 7}, {0, 0, 9, 7}, {2, 2, 2, 6}, {2, 2, 2, 6}},
    {"non-zero origins", {-5, 10, 4, 17}, {100, -50, 109, -43}, {-5, 10, 4, 17},
     {102, -49, 111, -42}},
    {"1x1 frames", {0, 0, 1, 1}, {3, 3, 4, 4}, {0, 0, 1, 1}, {3, 3, 4, 4}},
    {"1x1 source onto a frame", {0, 0, 1, 1}, {0, 0, 6, 6}, {0, 0, 1, 1}, {2, 3, 3, 4}},
    {"different sizes", {0, 0, 20, 3}, {0, 0, 4, 11}, {2, 0, 12, 3}, {-3, 4, 7, 7}},
};

TEST(Translation, EveryPixelFromWhereItShouldAndNothingElseTouched) {
    for (const bool fast : {true, false}) {
        // The switch takes no frame and stays in force for later copies, so it is turned back on
        // after the loops.
        HostCopyUseFastPaths(fast);
        for (const char* code : {"bgra", "argb", "Bgra", "VUya"}) {
            for (const CopyCase& c : kTranslations) {
                SCOPED_TRACE(std::string(c.what) + " in " + code + (fast ? "" : " (generic)"));
                // Created before the two frames, whose inner scope ends before the check. Their
                // own memory is released by then, and anything still held counts as a leak.
                const LeakGuard guard;
                {
                    Frame a(c.srcBounds, code, 'A'), b(c.dstBounds, code, 'B');
                    tavlCopy(a.h, b.h, &c.sr, &c.dr, 0);
                    ExpectTranslation(b, c.srcBounds, c.sr, c.dr);
                }
                guard.ExpectNoLeaks();
            }
        }
    }
    HostCopyUseFastPaths(true);
}

// Runs the same table through the call that takes a source point instead of a source rectangle.
// The right and bottom of the table's source are ignored, so "inverted source" does copy here: its
// 4 x 4 block is read from (5, 5) on and lands at (1, 1), as far as the source has rows.
TEST(Translation, StraightCopyRectTakesTheBlockAtTheSourcePoint) {
    for (const CopyCase& c : kTranslations) {
        SCOPED_TRACE(c.what);
        Frame a(c.srcBounds, "bgra", 'A'), b(c.dstBounds, "bgra", 'B');
        const Rect& d = c.dr;
        tavlStraightCopyRect(a.h, c.sr.left, c.sr.top, b.h, d.left, d.top, d.right, d.bottom);
        // Rebuilds the source rectangle from the point and the destination's size. The sum needs
        // 64 bits: in the "huge rectangles" case the width alone, INT32_MAX - INT32_MIN, does not
        // fit in 32.
        const Rect sr{c.sr.left, c.sr.top,
                      int32_t(std::min<int64_t>(kMax, int64_t(c.sr.left) + d.right - d.left)),
                      int32_t(std::min<int64_t>(kMax, int64_t(c.sr.top) + d.bottom - d.top))};
        // Sized from sr, so the two rectangles handed to the check stay equal in size even if the
        // source edge was capped.
        const Rect dr{d.left, d.top, int32_t(int64_t(d.left) + (int64_t(sr.right) - sr.left)),
                      int32_t(int64_t(d.top) + (int64_t(sr.bottom) - sr.top))};
        ExpectTranslation(b, c.srcBounds, sr, dr);
    }
}

TEST(Translation, StraightCopyPutsCornersTogether) {
    Frame a(Rect{-5, 10, 4, 17}, "bgra", 'A'), b(Rect{100, -50, 106, -40}, "bgra", 'B');
    tavlStraightCopy(a.h, b.h);
    // The source is 9 x 7 and the destination 6 x 10, so the common block is 6 x 7. The last three
    // columns of the source are dropped and the last three rows of the destination keep B.
    ExpectTranslation(b, a.bounds(), Rect{-5, 10, 1, 17}, Rect{100, -50, 106, -43});
}

TEST(Translation, WithinOneFrameReadsBeforeWriting) {
    // The overlap is tried down and right, up and left, and straight down. No single row order
    // suits them all: with the move by (1, 1), writing the first row first would overwrite source
    // row 1 before it is read.
    for (const Rect dr : {Rect{1, 1, 7, 6}, Rect{-1, -1, 5, 4}, Rect{0, 2, 6, 7}}) {
        Frame a(8, 8, "bgra", 'A'), expected(8, 8, "bgra", 'A'), copy(8, 8, "bgra", 'A');
        const Rect sr{0, 0, 6, 5};
        // The reference comes from a second frame with the same pattern. Source and destination
        // share no memory there, so the order of reading and writing cannot affect it.
        tavlCopy(copy.h, expected.h, &sr, &dr, 0);
        tavlCopy(a.h, a.h, &sr, &dr, 0);
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 8; ++x)
                ASSERT_EQ(WhereFrom(a.h, x, y), WhereFrom(expected.h, x, y)) << x << ", " << y;
    }
}

// Copies and scales with a null argument must return a non-zero result. For the fills only the
// absence of an effect is checked, through the last pixel, which must still hold its pattern.
TEST(Copy, NullAndForeignArgumentsDoNothing) {
    Frame a(4, 4, "bgra", 'A');
    const Rect r{0, 0, 4, 4};
    EXPECT_NE(tavlCopy(nullptr, a.h, &r, &r, 0), 0);
    EXPECT_NE(tavlCopy(a.h, nullptr, &r, &r, 0), 0);
    EXPECT_NE(tavlCopy(a.h, a.h, nullptr, &r, 0), 0);
    EXPECT_NE(tavlStraightCopy(a.h, nullptr), 0);
    EXPECT_NE(tavlStraightScale(nullptr, a.h), 0);
    tavlFillRect(nullptr, &r, 0);
    tavlFillRect(a.h, nullptr, 0);
    EXPECT_EQ(WhereFrom(a.h, 3, 3), Origin('A', 3, 3));
}

// ---- blend ----

TEST(Blend, MixesColourAtTheOpacityAndTakesTheSourceAlpha) {
    // As Additive Dissolve uses it: a zero frame receives the image scaled by w / 255.
    for (const int32_t w : {0, 1, 100, 127, 128, 200, 255}) {
        SCOPED_TRACE(w);
        // The conversion through int8_t extends the sign, so the bits above the low byte differ
        // with w: 100 gives 0xffff8064 and 200 gives 0xffffffc8. The opacity must come from the
        // low byte alone, whatever stands in the bits between it and 0x8000.
        const int32_t mode = int32_t(int8_t(uint8_t(w))) | int32_t(0xffff8000u);  // low byte w
        Frame src(5, 3), dst(5, 3), over(5, 3);
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 5; ++x) {
                // The sum can carry from one channel into the next: at x 4, y 2 the step is 162,
                // and 0x80 + 0xa2 is 0x122. The expected colour is therefore read back from src
                // below instead of being worked out per channel.
                WritePixelBgra(src.h, x, y, 0x40c08010u + uint32_t(x * 40 + y) * 0x01010101u);
                WritePixelBgra(over.h, x, y, 0x80204060u + uint32_t(x * 7) * 0x00010101u);
            }
        const Rect r{0, 0, 5, 3};
        tavlCopy(src.h, dst.h, &r, &r, mode);
        tavlCopy(src.h, over.h, &r, &r, mode);
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 5; ++x) {
                const uint32_t s = ReadPixelBgra(src.h, x, y);
                const uint32_t onZero = ReadPixelBgra(dst.h, x, y);
                // Worked out again from the formula, because the blend has already replaced this
                // background in the frame.
                const uint32_t d = 0x80204060u + uint32_t(x * 7) * 0x00010101u;
                const uint32_t mixed = ReadPixelBgra(over.h, x, y);
                for (int k = 0; k < 3; ++k) {
                    const int32_t sc = (s >> (8 * k)) & 0xff, dc = (d >> (8 * k)) & 0xff;
                    // A tolerance of 0.5 asks for rounding to the nearest value. At pixel (0, 0)
                    // with w = 128, source blue 16 over zero gives 8.03, so 8; over a background
                    // of 96 it gives (16 * 128 + 96 * 127) / 255 = 55.8, so 56.
                    EXPECT_NEAR(int32_t((onZero >> (8 * k)) & 0xff), sc * w / 255.0, 0.5);
                    EXPECT_NEAR(int32_t((mixed >> (8 * k)) & 0xff),
                                (sc * w + dc * (255 - w)) / 255.0, 0.5);
                }
                EXPECT_EQ(onZero >> 24, s >> 24) << "alpha is the source's";
                EXPECT_EQ(mixed >> 24, s >> 24) << "alpha is the source's";
            }
    }
}

TEST(Blend, AgreesAcrossSampleTypes) {
    for (const char* code : {"argb", "Bgra", "BGra", "ARgb", "yuy2"}) {
        SCOPED_TRACE(code);
        Frame src(6, 2, code), dst(6, 2, code);
        const Rect r{0, 0, 6, 2};
        tavlFillRect(src.h, &r, 0x80ff8040u);
        tavlFillRect(dst.h, &r, 0xff0040ffu);
        tavlCopy(src.h, dst.h, &r, &r, 0x8000 | 51);  // 20 %
        Frame check(6, 2);
        // Both frames are filled and blended in the format under test; the result is converted to
        // bgra only for reading.
        tavlStraightCopy(dst.h, check.h);
        const uint32_t p = ReadPixelBgra(check.h, 3, 1);
        const bool yuv = std::strcmp(code, "yuy2") == 0;
        // In the order blue, green, red, with 51 / 255 = 0.2 of the source: 216.8, 76.8 and 51.
        // The yuy2 case gets a wider tolerance for its way through YUV and back, and no alpha
        // check because the format stores none.
        const double want[3] = {0x40 * 0.2 + 0xff * 0.8, 0x80 * 0.2 + 0x40 * 0.8, 0xff * 0.2};
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(double((p >> (8 * k)) & 0xff), want[k], yuv ? 3.0 : 1.0) << k;
        if (!yuv) {
            EXPECT_NEAR(double(p >> 24), 0x80, 1.0);
        }
    }
}

// ---- fills and conversions ----

TEST(Fill, ClipsAndConvertsTheColour) {
    for (const char* code : {"bgra", "argb", "Bgra", "Argb", "BGra", "ARgb", "bgrx"}) {
        SCOPED_TRACE(code);
        Frame f(Rect{-2, -2, 5, 4}, code);
        // Left and bottom lie far beyond the frame, so the fill must clip them without
        // overflowing. The right and top edges cut through the frame and decide which pixels
        // change.
        const Rect r{kMin, 1, 2, kMax};
        tavlFillRect(f.h, &r, 0xc0306090u);
        for (int32_t y = 0; y < 6; ++y)
            for (int32_t x = 0; x < 7; ++x) {
                // Subtracting 2 turns pixel positions into bounds coordinates. Columns 0 to 3 and
                // rows 3 to 5 are filled; the rest must still read as zero, the state of a new
                // frame.
                const bool in = x - 2 < 2 && y - 2 >= 1;
                uint32_t want = in ? 0xc0306090u : 0;
                if (std::strcmp(code, "bgrx") == 0 && in) want |= 0xff000000u;  // no alpha: opaque
                ASSERT_EQ(ReadPixelBgra(f.h, x, y), want) << x << ", " << y;
            }
    }
    const uint32_t argb = FourCC("argb");
    Frame f(1, 1, "argb");
    const Rect all{0, 0, 1, 1};
    tavlFillRect(f.h, &all, 0x11223344u);
    uint8_t bytes[4];
    // Looks at the raw bytes. Reading through ReadPixelBgra would miss a channel order that
    // writing and reading got wrong in the same way.
    std::memcpy(bytes, tavlGetPixels(f.h), 4);
    EXPECT_EQ(HostFramePixelFormat(f.h), argb);
    EXPECT_EQ(bytes[0], 0x11);  // A R G B in memory
    EXPECT_EQ(bytes[1], 0x22);
    EXPECT_EQ(bytes[3], 0x44);
}

TEST(Fill, FastPathMatchesTheGenericPath) {
    for (const char* code : {"bgra", "argb", "vuya", "bgrx"}) {
        // Both frames start with the same pattern, so the comparison of whole rows also covers the
        // pixels around the rectangle, which starts one row above the frame.
        Frame fast(Rect{0, 0, 9, 5}, code, 'B'), generic(Rect{0, 0, 9, 5}, code, 'B');
        const Rect r{2, -1, 7, 3};
        tavlFillRect(fast.h, &r, 0x7f10e0a0u);
        HostCopyUseFastPaths(false);
        tavlFillRect(generic.h, &r, 0x7f10e0a0u);
        HostCopyUseFastPaths(true);
        EXPECT_EQ(std::memcmp(tavlGetPixels(fast.h), tavlGetPixels(generic.h),
                              size_t(tavlGetRowbytes(fast.h)) * 5),
                  0)
            << code;
    }
}

TEST(Fill, PackedFormatsTakeTheWholeRectangle) {
    for (const char* code : {"yuy2", "uyvy", "yuy3", "uyv7", "v210", "v211"}) {
        SCOPED_TRACE(code);
        // The odd width leaves the last pixel without a partner in formats that store pixels in
        // pairs, and the second fill starts at column 5, the second half of the pair of columns 4
        // and 5.
        Frame f(Rect{0, 0, 13, 3}, code);
        // Zero bytes are no colour of a YUV format: the frame is made black first.
        const Rect all{0, 0, 13, 3}, right{5, 0, 100, 3};
        tavlFillRect(f.h, &all, 0xff000000u);
        tavlFillRect(f.h, &right, 0xffffffffu);
        Frame back(13, 3);
        tavlStraightCopy(f.h, back.h);
        // Black and white differ only in luma, so the edge can be checked to the exact column: 0
        // up to column 4 and 255 from column 5, give or take 2.
        for (int32_t x = 0; x < 13; ++x) {
            const uint32_t p = ReadPixelBgra(back.h, x, 1);
            const uint32_t want = x < 5 ? 0 : 255;
            // The pair straddling the edge shares its chroma; luma stays sharp.
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(double((p >> (8 * k)) & 0xff), want, 2) << x;
        }
    }
}

TEST(Conversion, CopiesBetweenFormatsKeepTheColour) {
    const char* codes[] = {"bgra", "argb", "Bgra", "Argb", "BGra", "ARgb", "vuya", "VUYA",
                           "Vuya", "VUya", "vUYa", "bgrp", "BGaL"};
    // Takes each ordered pair of the 13 formats, a format with itself included, which makes 169
    // combinations.
    for (const char* from : codes)
        for (const char* to : codes) {
            SCOPED_TRACE(std::string(from) + " -> " + to);
            Frame a(7, 5), mid(7, 5, from), there(7, 5, to), back(7, 5);
            for (int32_t y = 0; y < 5; ++y)
                for (int32_t x = 0; x < 7; ++x)
                    WritePixelBgra(a.h, x, y, 0xff000000u | uint32_t(x * 30 + 20) << 16 |
                                                  uint32_t(y * 40 + 30) << 8 | uint32_t(x * y * 5 + 40));
            // The colour goes from bgra to the first format, from there to the second and back to
            // bgra. The middle copy is the pair under test, and the tolerance of 3 has to absorb
            // the rounding of all three steps.
            tavlStraightCopy(a.h, mid.h);
            tavlStraightCopy(mid.h, there.h);
            tavlStraightCopy(there.h, back.h);
            for (int32_t y = 0; y < 5; ++y)
                for (int32_t x = 0; x < 7; ++x) {
                    const uint32_t want = ReadPixelBgra(a.h, x, y), got = ReadPixelBgra(back.h, x, y);
                    for (int k = 0; k < 4; ++k)
                        ASSERT_NEAR(double((got >> (8 * k)) & 0xff), double((want >> (8 * k)) & 0xff),
                                    3.0)
                            << x << ", " << y << " channel " << k;
                }
        }
}

// ---- scaling ----

std::vector<uint8_t> Channel(TavlHand f, int k) {
    // Lists one channel row by row, so pixel (x, y) is at y * width + x. The shift by 8 * k makes
    // 0 blue, 1 green, 2 red and 3 alpha.
    Rect b;
    tavlGetBounds(f, &b);
    std::vector<uint8_t> out;
    for (int32_t y = 0; y < b.bottom - b.top; ++y)
        for (int32_t x = 0; x < b.right - b.left; ++x)
            out.push_back(uint8_t(ReadPixelBgra(f, x, y) >> (8 * k)));
    return out;
}

TEST(Scale, ShrinkingFineDetailGivesItsAverageNotAlias) {
    // One-pixel checks: nearest-neighbour sampling would give all black or all white.
    for (const int32_t mode : {0, 0x4000}) {
        // The factors run from exactly 2 to about 9.1, with uneven ones between. At 32, each
        // output pixel covers 2 x 2 source pixels, two black and two white, whose mean is 127.5.
        for (const int32_t target : {32, 21, 13, 7}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " to " << target);
            Frame src(64, 64), dst(target, target);
            for (int32_t y = 0; y < 64; ++y)
                for (int32_t x = 0; x < 64; ++x)
                    WritePixelBgra(src.h, x, y, (x + y) % 2 ? 0xffffffffu : 0xff000000u);
            const Rect sr{0, 0, 64, 64}, dr{0, 0, target, target};
            tavlCopy(src.h, dst.h, &sr, &dr, mode);
            for (uint8_t v : Channel(dst.h, 1)) ASSERT_NEAR(v, 127.5, 16.0);  // a box keeps a little
            // Alpha is 255 throughout the source and must come out exact, which fails if the
            // weights of some output pixel add up to less than one.
            for (uint8_t v : Channel(dst.h, 3)) ASSERT_EQ(v, 255);
        }
    }
}

TEST(Scale, AFootprintBeyondTheSourceAveragesWhatExists) {
    // One destination pixel covering a 100 x 100 source rectangle of which the frame holds 10 x 10.
    for (const int32_t mode : {0, 0x4000}) {
        Frame src(10, 10), dst(1, 1);
        for (int32_t y = 0; y < 10; ++y)
            for (int32_t x = 0; x < 10; ++x)
                WritePixelBgra(src.h, x, y, (x + y) % 2 ? 0xffffffffu : 0xff000000u);
        // The frame's ten columns and rows sit in the middle of the 100 x 100 rectangle. The
        // weights have to be scaled up to the pixels that exist: counting the missing ones as
        // black would leave about a hundredth of the mean under equal weights.
        const Rect sr{-45, -45, 55, 55}, dr{0, 0, 1, 1};
        tavlCopy(src.h, dst.h, &sr, &dr, mode);
        EXPECT_NEAR(double(ReadPixelBgra(dst.h, 0, 0) & 0xff), 127.5, 20.0) << mode;
    }
}

TEST(Scale, EnlargingInterpolatesSmoothly) {
    for (const int32_t mode : {0, 0x4000}) {
        SCOPED_TRACE(mode);
        Frame src(8, 1), dst(64, 3);
        // Blue rises by 30 for each source pixel, from 0 to 210. Enlarged eight times, that is
        // 3.75 per output pixel on average, and the limit of 6 below leaves room for a filter that
        // is steeper in places.
        for (int32_t x = 0; x < 8; ++x) WritePixelBgra(src.h, x, 0, 0xff000000u | uint32_t(x * 30));
        const Rect sr{0, 0, 8, 1}, dr{0, 0, 64, 3};
        tavlCopy(src.h, dst.h, &sr, &dr, mode);
        const std::vector<uint8_t> blue = Channel(dst.h, 0);
        for (int32_t x = 1; x < 64; ++x) {
            // A ramp stays a ramp: rising by small steps (never a staircase of 30s).
            EXPECT_GE(blue[x], blue[x - 1]) << x;
            EXPECT_LE(blue[x] - blue[x - 1], 6) << x;
        }
        // The outermost output pixels lie beyond the centres of the first and last source pixels,
        // so they have to stay close to the end values 0 and 210.
        EXPECT_LE(blue[0], 2);
        EXPECT_GE(blue[63], 208);
        EXPECT_EQ(blue[64 + 10], blue[10]);  // every row alike
    }
}

TEST(Scale, ConstantStaysConstantAndOnlyTheRectangleChanges) {
    for (const int32_t mode : {0, 0x4000}) {
        Frame src(Rect{-3, -3, 17, 9}), dst(Rect{5, 5, 45, 35}, "bgra", 'B');
        const Rect all{-3, -3, 17, 9};
        tavlFillRect(src.h, &all, 0xff336699u);
        const Rect dr{0, 8, 31, 60};  // beyond the destination's left, bottom
        tavlCopy(src.h, dst.h, &all, &dr, mode);
        for (int32_t y = 0; y < 30; ++y)
            for (int32_t x = 0; x < 40; ++x) {
                // Adding 5 turns pixel positions into the destination's bounds coordinates. After
                // clipping, the rectangle covers columns 0 to 25 and rows 3 to 29; there the
                // colour must be exact, and everywhere else the B pattern must survive.
                const bool in = Inside(dr, x + 5, y + 5);
                if (in)
                    ASSERT_EQ(ReadPixelBgra(dst.h, x, y), 0xff336699u) << x << ", " << y;
                else
                    ASSERT_EQ(WhereFrom(dst.h, x, y), Origin('B', x, y)) << x << ", " << y;
            }
    }
}

TEST(Scale, ClipsSourceAndDestinationWhateverTheRectangles) {
    const Rect cases[][2] = {
        {{kMin, kMin, kMax, kMax}, {0, 0, 10, 10}},
        {{0, 0, 10, 10}, {kMin, kMin, kMax, kMax}},
        {{-100, -100, 110, 110}, {3, 3, 7, 7}},
        {{0, 0, 1, 1}, {-1000000, -1000000, 1000000, 1000000}},
        {{2, 2, 4, 4}, {-5, -5, 1 << 30, 3}},
        {{0, 0, 3, 3}, {0, 0, 1, 1}},
        {{5, 5, 9, 9}, {1, 1, 40, 40}},
    };
    for (const auto& c : cases) {
        Frame src(10, 10, "bgra", 'A'), dst(10, 10, "bgra", 'B');
        // Set up after the frames, which are still alive at the check, so it watches only what the
        // three copies allocate.
        const LeakGuard guard;
        tavlCopy(src.h, dst.h, &c[0], &c[1], 0);
        tavlCopy(src.h, dst.h, &c[0], &c[1], 0x4000);
        tavlCopy(src.h, dst.h, &c[0], &c[1], 0x8000 | 77);
        for (int32_t y = 0; y < 10; ++y)
            for (int32_t x = 0; x < 10; ++x)
                if (!Inside(c[1], x, y)) {
                    // Three copies in different modes have gone over the same frame, so no single
                    // value is expected inside the rectangle. Outside it, none of them may have
                    // changed a pixel.
                    ASSERT_EQ(WhereFrom(dst.h, x, y), Origin('B', x, y));
                }
        guard.ExpectNoLeaks();
    }
}

TEST(Scale, AShrinkCutByTheDestinationEdgeReadsOnlyTheSource) {
    // The last destination column before the frame's edge takes fewer taps than its neighbours.
    for (const char* code : {"bgra", "Vuya", "BGra"}) {
        Frame src(33, 21, code, 'A'), dst(33, 21, code, 'B');
        // The rectangle is 28 x 18 for a source of 33 x 21, a slight shrink by about 1.18 across.
        // The frame ends at column 33, so only the first 19 output columns and 12 output rows are
        // produced.
        const Rect sr{0, 0, 33, 21}, dr{14, 9, 42, 27};
        for (const int32_t mode : {0, 0x4000}) tavlCopy(src.h, dst.h, &sr, &dr, mode);
        // This pixel is just left of the rectangle, on the frame's last row.
        EXPECT_EQ(WhereFrom(dst.h, 13, 20), Origin('B', 13, 20)) << code;
    }
}

TEST(Scale, OneByOneFramesBothWays) {
    Frame one(1, 1), big(9, 7);
    const Rect p{0, 0, 1, 1}, all{0, 0, 9, 7};
    tavlFillRect(one.h, &p, 0xff102030u);
    // With a single source pixel, each output pixel has nothing else to draw on, so the colour
    // must be exact. The way back averages 63 equal pixels and must be exact too.
    tavlStraightScale(one.h, big.h);
    for (int32_t y = 0; y < 7; ++y)
        for (int32_t x = 0; x < 9; ++x) ASSERT_EQ(ReadPixelBgra(big.h, x, y), 0xff102030u);
    tavlFillRect(big.h, &all, 0xff405060u);
    tavlStraightScale(big.h, one.h);
    EXPECT_EQ(ReadPixelBgra(one.h, 0, 0), 0xff405060u);
}

TEST(Scale, AnUnscaledAxisStaysExact) {
    // Rows of distinct colours stretched only across: no row borrows from its neighbours; and the
    // same for columns stretched only down.
    for (const int32_t mode : {0, 0x4000}) {
        Frame rows(6, 9), wide(17, 9), cols(6, 9), tall(6, 25);
        for (int32_t y = 0; y < 9; ++y)
            for (int32_t x = 0; x < 6; ++x) {
                WritePixelBgra(rows.h, x, y, 0xff000000u | uint32_t(y * 29) << 8 | uint32_t(y * 13));
                WritePixelBgra(cols.h, x, y, 0xff000000u | uint32_t(x * 41) << 16 | uint32_t(x * 7));
            }
        // Each copy changes one size only: 6 to 17 columns with 9 rows kept, then 9 to 25 rows
        // with 6 columns kept. The kept axis must map one to one, even though the other goes
        // through a filter.
        const Rect sr{0, 0, 6, 9}, across{0, 0, 17, 9}, down{0, 0, 6, 25};
        tavlCopy(rows.h, wide.h, &sr, &across, mode);
        tavlCopy(cols.h, tall.h, &sr, &down, mode);
        for (int32_t y = 0; y < 9; ++y)
            for (int32_t x = 0; x < 17; ++x)
                ASSERT_EQ(ReadPixelBgra(wide.h, x, y), ReadPixelBgra(rows.h, 0, y)) << x << ", " << y;
        for (int32_t y = 0; y < 25; ++y)
            for (int32_t x = 0; x < 6; ++x)
                ASSERT_EQ(ReadPixelBgra(tall.h, x, y), ReadPixelBgra(cols.h, x, 0)) << x << ", " << y;
    }
}

// Seeded random rectangles, small and large, every path: nothing outside the destination
// rectangle changes (and the sanitizer build sees every read and write stay in the frames).
TEST(Scale, RandomRectanglesStayInsideEveryFrame) {
    std::mt19937 random(2024);
    // Draws one edge at a chosen distance from the frame. One time in 16 it is an extreme of
    // int32_t divided by 1, 2 or 3, three times in 16 it is up to 20 spans away, and otherwise it
    // lies between -span and 2 * span - 1, for instance -11 to 21 for a span of 11.
    auto coordinate = [&](int32_t span) {
        const int32_t kind = int32_t(random() % 16);
        if (kind == 0) return int32_t(random() % 2 ? kMin : kMax) / int32_t(1 + random() % 3);
        if (kind < 4) return int32_t(random() % uint32_t(40 * span)) - 20 * span;
        return int32_t(random() % uint32_t(3 * span)) - span;
    };
    for (const char* code : {"bgra", "BGra", "yuy2"}) {
        for (int i = 0; i < 1500; ++i) {
            Frame src(Rect{-3, 2, 14, 13}, code, 'A'), dst(Rect{1, -4, 12, 9}, code, 'B');
            // The four edges are drawn independently, so empty and inverted rectangles turn up
            // among the cases as well.
            const Rect sr{coordinate(17), coordinate(11), coordinate(17), coordinate(11)};
            const Rect dr{coordinate(11), coordinate(13), coordinate(11), coordinate(13)};
            const int32_t modes[] = {0, 0x4000, 0x8000 | 77};
            const int32_t mode = modes[random() % 3];
            std::vector<uint8_t> before(size_t(tavlGetRowbytes(dst.h)) * 13);
            std::memcpy(before.data(), tavlGetPixels(dst.h), before.size());
            tavlCopy(src.h, dst.h, &sr, &dr, mode);
            if (std::strcmp(code, "yuy2") == 0) continue;  // pairs share chroma across the edge
            for (int32_t y = 0; y < 13; ++y)
                for (int32_t x = 0; x < 11; ++x) {
                    // The destination's bounds start at (1, -4), so pixel (x, y) is tested as (x +
                    // 1, y - 4). Pixels inside the rectangle are passed over, since their value
                    // depends on the mode and the scale.
                    if (Inside(dr, x + 1, y - 4)) continue;
                    ASSERT_EQ(WhereFrom(dst.h, x, y), Origin('B', x, y))
                        << code << " case " << i << " pixel " << x << ", " << y;
                }
        }
    }
}

// The fast paths against the generic path on seeded noise.
TEST(Scale, FastPathsMatchTheGenericPath) {
    std::mt19937 random(1234);
    // The pairs cover an enlargement cut by the frame, a shrink, a part of the source enlarged
    // past the left edge, and two copies of unchanged size, the last one shifted.
    const Rect rects[][2] = {
        {{0, 0, 37, 23}, {0, 0, 80, 51}},  {{0, 0, 37, 23}, {3, 2, 18, 11}},
        {{5, 3, 30, 20}, {-4, 1, 50, 22}}, {{0, 0, 37, 23}, {0, 0, 37, 23}},
        {{1, 1, 36, 22}, {2, 3, 37, 24}},
    };
    for (const char* code : {"bgra", "argb", "vuya"}) {
        Frame src(37, 23, code);
        auto* bytes = static_cast<uint8_t*>(tavlGetPixels(src.h));
        for (int32_t i = 0; i < tavlGetRowbytes(src.h) * 23; ++i) bytes[i] = uint8_t(random());
        for (const auto& r : rects)
            for (const int32_t mode : {0, 0x4000, 0x8000 | 90}) {
                SCOPED_TRACE(testing::Message() << code << " mode " << mode);
                Frame fast(40, 30, code, 'B'), generic(40, 30, code, 'B');
                tavlCopy(src.h, fast.h, &r[0], &r[1], mode);
                HostCopyUseFastPaths(false);
                tavlCopy(src.h, generic.h, &r[0], &r[1], mode);
                // Turned back on before the comparison, because a failed ASSERT leaves the test at
                // once and would otherwise keep the fast paths off for later tests.
                HostCopyUseFastPaths(true);
                const auto* f = static_cast<const uint8_t*>(tavlGetPixels(fast.h));
                const auto* g = static_cast<const uint8_t*>(tavlGetPixels(generic.h));
                // The two paths may round differently, so a byte may be off by one. Padding is
                // compared as well.
                for (int32_t i = 0; i < tavlGetRowbytes(fast.h) * 30; ++i)
                    ASSERT_LE(std::abs(f[i] - g[i]), 1) << "byte " << i;
            }
    }
}

}  // namespace

namespace {

// Copies beyond the caches' size take the streaming row moves.
TEST(Translation, LargeCopiesMatchTheGenericPath) {
    const Rect bounds{0, 0, 1200, 1000};
    Frame src(bounds), fast(bounds, "bgra", 'B'), generic(bounds, "bgra", 'B');
    auto* bytes = static_cast<uint8_t*>(tavlGetPixels(src.h));
    std::mt19937 random(99);
    for (int32_t i = 0; i < tavlGetRowbytes(src.h) * 1000; ++i) bytes[i] = uint8_t(random());
    // The shifts move the start of the rows on one side by 7 or 5 pixels, which is 28 or 20 bytes,
    // and cut the block at opposite edges of the frame. Both destinations carry over from one
    // rectangle to the next, so they keep matching contents between copies.
    for (const Rect dr : {bounds, Rect{7, 3, 1207, 1003}, Rect{-5, -1, 1195, 999}}) {
        tavlCopy(src.h, fast.h, &bounds, &dr, 0);
        HostCopyUseFastPaths(false);
        tavlCopy(src.h, generic.h, &bounds, &dr, 0);
        HostCopyUseFastPaths(true);
        // Unlike scaling, a pure move has nothing to round, so the two results must agree in each
        // byte.
        ASSERT_EQ(std::memcmp(tavlGetPixels(fast.h), tavlGetPixels(generic.h),
                              size_t(tavlGetRowbytes(fast.h)) * 1000),
                  0);
    }
}

}  // namespace

namespace {

// The blended copy's vector row against the plain one: random bytes, odd widths, rows that start
// at odd pixels of frames with non-zero origins, both alpha positions, every opacity class.
TEST(Blend, FastRowMatchesTheGenericRow) {
    std::mt19937 random(2023);
    const Rect srcBounds{-7, 5, 30, 18}, dstBounds{11, -4, 52, 9};
    // The rows blended are 37, 23 and 2 pixels long; the last rectangle is 3 wide, but the frame
    // ends after its second pixel. The second starts at source pixel 1 and destination pixel 3,
    // the third at 7 and 39.
    const Rect rects[][2] = {
        {{-7, 5, 30, 18}, {11, -4, 48, 9}},
        {{-6, 6, 17, 15}, {14, -3, 37, 6}},
        {{0, 9, 3, 10}, {50, 0, 53, 1}},
    };
    for (const char* code : {"bgra", "argb", "vuya", "bgrx"}) {
        Frame src(srcBounds, code);
        auto* bytes = static_cast<uint8_t*>(tavlGetPixels(src.h));
        for (int32_t i = 0; i < tavlGetRowbytes(src.h) * 13; ++i) bytes[i] = uint8_t(random());
        for (const auto& r : rects)
            for (const int32_t opacity : {0, 1, 77, 128, 200, 255}) {
                SCOPED_TRACE(testing::Message() << code << " opacity " << opacity);
                Frame fast(dstBounds, code), generic(dstBounds, code);
                const size_t size = size_t(tavlGetRowbytes(fast.h)) * 13;
                auto* f = static_cast<uint8_t*>(tavlGetPixels(fast.h));
                auto* g = static_cast<uint8_t*>(tavlGetPixels(generic.h));
                // Both destinations get the same random bytes, padding included, because the blend
                // reads them as well as writing them.
                for (size_t i = 0; i < size; ++i) f[i] = g[i] = uint8_t(random());
                tavlCopy(src.h, fast.h, &r[0], &r[1], 0x8000 | opacity);
                HostCopyUseFastPaths(false);
                tavlCopy(src.h, generic.h, &r[0], &r[1], 0x8000 | opacity);
                HostCopyUseFastPaths(true);
                // No tolerance here: the vector row must round just as the plain one does, and
                // must leave the bytes outside the rectangle alone.
                ASSERT_EQ(std::memcmp(f, g, size), 0);
            }
    }
}

}  // namespace
