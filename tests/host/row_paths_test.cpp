// Every row of the host's fast-path table against the generic path: the same operation with the
// fast paths on and off, on seeded noise, at odd sizes and non-zero origins, for every format the
// row serves. Destination bytes must agree exactly, padding included.
#include "host/row_paths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "contract/host/image_renderer.h"
#include "contract/host/tavl.h"
#include "contract/shapes/mask.h"
#include "contract/shapes/region.h"
#include "contract/shapes/vertex_list.h"
#include "host/frame_store.h"
#include "host/host_api.h"

namespace {

// A host frame of seeded noise: random 8-bit "bgra" pixels converted into the frame's format,
// so every sample is one the format can hold; opaque noise has alpha 255 throughout.
struct Noise {
    TavlHand h;
    Noise(const Rect& bounds, uint32_t format, uint32_t seed, bool opaque = false)
        : h(HostNewFrame(bounds, format)) {
        const FrameView v = ViewFrame(h);
        std::mt19937 random(seed);
        std::vector<uint8_t> bgra(size_t(v.width) * 4);
        for (int32_t y = 0; y < v.height; ++y) {
            for (uint8_t& b : bgra) b = uint8_t(random());
            if (opaque)
                for (size_t i = 3; i < bgra.size(); i += 4) bgra[i] = 255;
            IR_Convert(bgra.data(), 0, RendererIdOf(FourCC("bgra")), v.Row(y), 0,
                       v.format->rendererId, v.width, 1, 1);
        }
    }
    ~Noise() { tavlDispose(h); }
    Noise(const Noise&) = delete;
    std::vector<uint8_t> Bytes() const {
        const FrameView v = ViewFrame(h);
        const uint8_t* p = v.bottomRow;
        return {p, p + size_t(v.rowBytes) * size_t(v.height)};
    }
};

std::string Name(uint32_t code) {
    return std::string(reinterpret_cast<const char*>(&code), 4);
}

// Runs `draw(destination)` on two copies of one destination, fast paths on and then off, and
// compares them. `tolerance` is the largest difference a byte may show (0: exact).
template <class Draw>
void ExpectSameBothWays(const Rect& bounds, uint32_t format, Draw draw, int tolerance = 0,
                        bool opaque = false) {
    Noise fast(bounds, format, 5, opaque), generic(bounds, format, 5, opaque);
    draw(fast.h);
    HostCopyUseFastPaths(false);
    draw(generic.h);
    HostCopyUseFastPaths(true);
    const std::vector<uint8_t> f = fast.Bytes(), g = generic.Bytes();
    ASSERT_EQ(f.size(), g.size());
    for (size_t i = 0; i < f.size(); ++i)
        ASSERT_LE(std::abs(int(f[i]) - int(g[i])), tolerance) << "byte " << i;
}

// Odd sizes, origins away from zero.
const Rect kSource{-3, 5, 34, 26};       // 37 x 21
const Rect kDestination{7, -4, 48, 19};  // 41 x 23

void Translations(uint32_t format) {
    const Noise src(kSource, format, 11);
    const Rect sr{-1, 6, 30, 24}, dr{9, -2, 40, 16};
    for (const int32_t mode : {0, 0x8000 | 77}) {
        SCOPED_TRACE(mode);
        ExpectSameBothWays(kDestination, format,
                           [&](TavlHand d) { EXPECT_EQ(tavlCopy(src.h, d, &sr, &dr, mode), 0); });
    }
    // Within one frame, and a copy large enough to take the streaming row moves.
    ExpectSameBothWays(kDestination, format, [&](TavlHand d) {
        const Rect from{8, -3, 40, 15}, to{11, -1, 43, 17};
        EXPECT_EQ(tavlCopy(d, d, &from, &to, 0), 0);
    });
    const FrameView v = ViewFrame(src.h);
    const int32_t width = 1031,
                  height = int32_t((size_t(5) << 20) / (width * v.format->bytesPerPixel));
    const Rect large{-2, 3, width - 2, height + 3};
    const Noise big(large, format, 13);
    ExpectSameBothWays(Rect{1, 1, width + 4, height + 5}, format,
                       [&](TavlHand d) { EXPECT_EQ(tavlStraightCopy(big.h, d), 0); });
}

void Scales(uint32_t format) {
    // The integer scaler filters premultiplied formats as they are stored, the generic path in
    // straight alpha: they agree where alpha is opaque.
    const bool opaque = FindPixelFormat(format)->alpha == AlphaKind::kPremultiplied;
    const Noise src(kSource, format, 17, opaque);
    const Rect cases[][2] = {{{-3, 5, 34, 26}, {7, -4, 80, 47}},
                             {{0, 6, 33, 25}, {9, -2, 22, 9}},
                             {{-5, 4, 30, 20}, {5, -6, 50, 20}}};
    for (const auto& c : cases)
        for (const int32_t mode : {0, 0x4000, 0x8000 | 90}) {
            SCOPED_TRACE(mode);
            // The integer scaler rounds its filter taps differently from the float one: one
            // level at most.
            ExpectSameBothWays(
                kDestination, format,
                [&](TavlHand d) { EXPECT_EQ(tavlCopy(src.h, d, &c[0], &c[1], mode), 0); }, 1,
                opaque);
        }
}

// Same-size blended copies: scaled ones differ by their scalers, not their blends.
void Blends(uint32_t format) {
    const Noise src(kSource, format, 37);
    const Rect sr{-1, 6, 30, 24}, dr{9, -2, 40, 16};
    for (const int32_t opacity : {0, 1, 77, 128, 254, 255}) {
        SCOPED_TRACE(opacity);
        ExpectSameBothWays(kDestination, format, [&](TavlHand d) {
            EXPECT_EQ(tavlCopy(src.h, d, &sr, &dr, 0x8000 | opacity), 0);
        });
    }
}

void Fills(uint32_t format) {
    for (const Rect r : {Rect{8, -3, 29, 14}, Rect{-50, -50, 100, 100}, Rect{47, 18, 48, 19}})
        ExpectSameBothWays(kDestination, format,
                           [&](TavlHand d) { tavlFillRect(d, &r, 0x80C04020); });
}

ShapeRegion Region() {
    ShapeRegion r;
    r.spans = {{6, 13}, {20, 31}, {9, 40}, {-2, 3}, {15, 16}, {44, 60}};
    r.bands = {{-6, 2, 0, 2}, {2, 9, 2, 1}, {11, 30, 3, 3}};
    return r;
}

void CompositeRuns(uint32_t format) {
    const Noise in(kSource, format, 19), out(Rect{0, 0, 43, 22}, format, 23);
    std::mt19937 random(29);
    std::vector<uint8_t> mask(size_t(MaskStride(41)) * 23);
    for (uint8_t& m : mask) m = random() % 3 ? uint8_t(random() % 2 ? 0xFF : 0) : uint8_t(random());
    const ShapeRegion region = Region();
    ExpectSameBothWays(kDestination, format, [&](TavlHand d) {
        EXPECT_EQ(tavlOneBitMaskComposite(in.h, out.h, d, mask.data()), 0);
    });
    ExpectSameBothWays(kDestination, format, [&](TavlHand d) {
        EXPECT_EQ(tavlOneBitMaskRegionComposite(in.h, out.h, d, &region), 0);
    });
    const Rect sr{-1, 6, 30, 24}, same{9, -2, 40, 16}, scaled{8, -3, 45, 17};
    for (const Rect& dr : {same, scaled})
        ExpectSameBothWays(kDestination, format, [&](TavlHand d) {
            EXPECT_EQ(tavlCopyRgn(in.h, d, &sr, &dr, 0, &region), 0);
        });
    VertexList outline;
    for (const FloatPoint p :
         {FloatPoint{2.3f, 1.7f}, {36.6f, 4.2f}, {30.1f, 21.9f}, {5.5f, 17.25f}})
        outline.Append(p);
    ExpectSameBothWays(kDestination, format, [&](TavlHand d) {
        EXPECT_EQ(DoRenderPolygon(d, in.h, outline, format), 0);
    });
}

TEST(RowPaths, EveryRowGivesTheGenericPathsBytesForEveryFormatItServes) {
    int32_t rows = 0, formats = 0;
    const RowPathRow* table = RowPathTable(&rows);
    const PixelFormatInfo* all = PixelFormatTable(&formats);
    for (int32_t r = 0; r < rows; ++r) {
        const RowPathRow& row = table[r];
        int served = 0;
        for (int32_t f = 0; f < formats; ++f) {
            const PixelFormatInfo& format = all[f];
            const PixelFormatInfo* source = row.op == HostOp::kFill ? nullptr : &format;
            if (!row.serves(source, format)) continue;
            SCOPED_TRACE(std::string(row.name) + " in " + Name(format.code));
            ASSERT_EQ(ChooseRowPath(row.op, source, format), row.path) << "the row is chosen";
            ++served;
            switch (row.op) {
                case HostOp::kTranslate:
                    Translations(format.code);
                    break;
                case HostOp::kScale:
                    Scales(format.code);
                    break;
                case HostOp::kFill:
                    Fills(format.code);
                    break;
                case HostOp::kCompositeRuns:
                    CompositeRuns(format.code);
                    break;
                case HostOp::kBlend:
                    Blends(format.code);
                    break;
            }
        }
        EXPECT_GT(served, 0) << row.name << " serves no format";
    }
}

TEST(RowPaths, TurnedOffEveryOperationTakesTheGenericPath) {
    int32_t rows = 0;
    const RowPathRow* table = RowPathTable(&rows);
    const PixelFormatInfo& bgra = *FindPixelFormat(FourCC("bgra"));
    HostCopyUseFastPaths(false);
    for (int32_t r = 0; r < rows; ++r)
        EXPECT_EQ(ChooseRowPath(table[r].op, &bgra, bgra), RowPath::kGeneric) << table[r].name;
    HostCopyUseFastPaths(true);
    // Formats no row serves take the generic path too: packed rows, and conversions.
    const PixelFormatInfo& yuy2 = *FindPixelFormat(FourCC("yuy2"));
    const PixelFormatInfo& argb = *FindPixelFormat(FourCC("argb"));
    for (const HostOp op : {HostOp::kTranslate, HostOp::kScale, HostOp::kCompositeRuns}) {
        EXPECT_EQ(ChooseRowPath(op, &yuy2, yuy2), RowPath::kGeneric);
        EXPECT_EQ(ChooseRowPath(op, &argb, bgra), RowPath::kGeneric);
    }
    EXPECT_EQ(ChooseRowPath(HostOp::kFill, nullptr, yuy2), RowPath::kGeneric);
}

}  // namespace
