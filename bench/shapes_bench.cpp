// Shapes at 1920 x 1080 "bgra": a full-frame DoRenderPolygon and a mask composite beside a memcpy
// of the frame (target: each within 2x), an anti-aliased diamond for scale, and a region of 1000
// rectangles combined one by one (target: under 1 ms).
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "contract/host/tavl.h"
#include "contract/shapes/vertex_list.h"
#include "framework/shapes/mask_raster.h"
#include "framework/shapes/shape_region.h"
#include "host/host_api.h"

namespace {

constexpr int32_t kWidth = 1920, kHeight = 1080;
const Rect kBounds{0, 0, kWidth, kHeight};

struct Frames {
    TavlHand a = HostNewFrame(kBounds, FourCC("bgra"));
    TavlHand b = HostNewFrame(kBounds, FourCC("bgra"));
    TavlHand d = HostNewFrame(kBounds, FourCC("bgra"));
    Frames() {
        for (TavlHand f : {a, b, d}) {
            auto* p = static_cast<uint8_t*>(tavlGetPixels(f));
            const int32_t bytes = tavlGetRowbytes(f) * kHeight;
            for (int32_t i = 0; i < bytes; ++i) p[i] = uint8_t(i * 7 + (f == a ? 1 : 2));
        }
    }
    ~Frames() {
        tavlDispose(a);
        tavlDispose(b);
        tavlDispose(d);
    }
    size_t Bytes() const { return size_t(tavlGetRowbytes(a)) * kHeight; }
};

void BM_MemcpyFrame(benchmark::State& state) {
    Frames f;
    for (auto _ : state) {
        std::memcpy(tavlGetPixels(f.d), tavlGetPixels(f.b), f.Bytes());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.Bytes()));
}
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMicrosecond);

void BM_RenderPolygonFullFrame(benchmark::State& state) {
    Frames f;
    VertexList all;
    all.Append(0, 0), all.Append(kWidth, 0), all.Append(kWidth, kHeight), all.Append(0, kHeight);
    for (auto _ : state) {
        DoRenderPolygon(f.d, f.b, all, FourCC("bgra"));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.Bytes()));
}
BENCHMARK(BM_RenderPolygonFullFrame)->Unit(benchmark::kMicrosecond);

// A diamond through the edge midpoints: every row has two anti-aliased sloped edges.
void BM_RenderPolygonDiamond(benchmark::State& state) {
    Frames f;
    VertexList diamond;
    diamond.Append(0, kHeight / 2), diamond.Append(kWidth / 2, 0);
    diamond.Append(kWidth, kHeight / 2), diamond.Append(kWidth / 2, kHeight);
    for (auto _ : state) {
        DoRenderPolygon(f.d, f.b, diamond, FourCC("bgra"));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RenderPolygonDiamond)->Unit(benchmark::kMicrosecond);

// A mask of the inscribed ellipse: B inside, A outside, both copied on every row.
void BM_MaskCompositeEllipse(benchmark::State& state) {
    Frames f;
    MaskRaster mask = MakeMaskRaster(kBounds);
    MaskFillEllipse(mask, kBounds);
    for (auto _ : state) {
        tavlOneBitMaskComposite(f.b, f.a, f.d, mask.bits.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.Bytes()));
}
BENCHMARK(BM_MaskCompositeEllipse)->Unit(benchmark::kMicrosecond);

// 1000 rectangles in random places, combined one by one into one region by union.
void BM_RegionOf1000Rectangles(benchmark::State& state) {
    std::mt19937 rng(9);
    std::vector<Rect> rects;
    for (int i = 0; i < 1000; ++i) {
        const int32_t x = int32_t(rng() % kWidth), y = int32_t(rng() % kHeight);
        rects.push_back({x, y, x + 8 + int32_t(rng() % 120), y + 8 + int32_t(rng() % 120)});
    }
    for (auto _ : state) {
        RegionPtr region = NewRegion();
        for (const Rect& r : rects) {
            RegionPtr piece = NewRectRegion(r.left, r.top, r.right, r.bottom);
            CombineRegion(region.get(), region.get(), piece.get(), kRegionUnion);
        }
        benchmark::DoNotOptimize(region->bands.size());
    }
}
BENCHMARK(BM_RegionOf1000Rectangles)->Unit(benchmark::kMicrosecond);

// 1000 cells of a 40 x 25 grid over the frame in random order, the form block wipes build.
void BM_RegionOf1000GridCells(benchmark::State& state) {
    std::vector<Rect> cells;
    for (int32_t j = 0; j < 25; ++j)
        for (int32_t i = 0; i < 40; ++i)
            cells.push_back({i * 48, j * 43, i * 48 + 48, j * 43 + 43});
    std::shuffle(cells.begin(), cells.end(), std::mt19937(3));
    for (auto _ : state) {
        RegionPtr region = NewRegion();
        for (const Rect& r : cells) {
            RegionPtr piece = NewRectRegion(r.left, r.top, r.right, r.bottom);
            CombineRegion(region.get(), region.get(), piece.get(), kRegionUnion);
        }
        benchmark::DoNotOptimize(region->bands.size());
    }
}
BENCHMARK(BM_RegionOf1000GridCells)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {
// The floor of the ellipse composite: the same runs of the same frames copied by memmove, with
// no mask to read.
void BM_EllipseRunsByMemmove(benchmark::State& state) {
    Frames f;
    MaskRaster mask = MakeMaskRaster(kBounds);
    MaskFillEllipse(mask, kBounds);
    std::vector<std::pair<int32_t, int32_t>> spans;  // per row: first and last + 1 of B
    for (int32_t y = 0; y < kHeight; ++y) {
        int32_t x0 = 0;
        while (x0 < kWidth && !mask.Bit(x0, y)) ++x0;
        int32_t x1 = x0;
        while (x1 < kWidth && mask.Bit(x1, y)) ++x1;
        spans.push_back({x0, x1});
    }
    const int32_t rowBytes = tavlGetRowbytes(f.d);
    auto* a = static_cast<uint8_t*>(tavlGetPixels(f.a));
    auto* b = static_cast<uint8_t*>(tavlGetPixels(f.b));
    auto* d = static_cast<uint8_t*>(tavlGetPixels(f.d));
    for (auto _ : state) {
        for (int32_t y = 0; y < kHeight; ++y) {
            const size_t row = size_t(y) * size_t(rowBytes);
            const size_t x0 = size_t(spans[size_t(y)].first) * 4,
                         x1 = size_t(spans[size_t(y)].second) * 4;
            std::memmove(d + row, a + row, x0);
            std::memmove(d + row + x0, b + row + x0, x1 - x0);
            std::memmove(d + row + x1, a + row + x1, size_t(kWidth) * 4 - x1);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.Bytes()));
}
BENCHMARK(BM_EllipseRunsByMemmove)->Unit(benchmark::kMicrosecond);

// The same composite with a mask of ones everywhere: one run per row from one source.
void BM_MaskCompositeFull(benchmark::State& state) {
    Frames f;
    MaskRaster mask = MakeMaskRaster(kBounds);
    MaskFillRect(mask, kBounds);
    for (auto _ : state) {
        tavlOneBitMaskComposite(f.b, f.a, f.d, mask.bits.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.Bytes()));
}
BENCHMARK(BM_MaskCompositeFull)->Unit(benchmark::kMicrosecond);
}  // namespace
