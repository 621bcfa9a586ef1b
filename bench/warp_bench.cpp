// The host's quad warp at 1080p, and every transition that draws through it, in ms per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "contract/host/image_renderer.h"
#include "contract/host/tavl.h"
#include "host/host_api.h"
#include "host/warp.h"
#include "host/warp_kernels.h"
#include "tests/support/recording_draw_procs.h"

void RegisterStretch(Ykt::PluginRegistry*, uint32_t);
void RegisterCrossStretch(Ykt::PluginRegistry*, uint32_t);
void RegisterStretchOver(Ykt::PluginRegistry*, uint32_t);
void RegisterZoom(Ykt::PluginRegistry*, uint32_t);
void RegisterCrossZoom(Ykt::PluginRegistry*, uint32_t);
void RegisterSwingIn(Ykt::PluginRegistry*, uint32_t);
void RegisterSwingOut(Ykt::PluginRegistry*, uint32_t);
void RegisterSpin(Ykt::PluginRegistry*, uint32_t);
void RegisterDoors(Ykt::PluginRegistry*, uint32_t);
void RegisterCubeSpin(Ykt::PluginRegistry*, uint32_t);
void RegisterSpinAway(Ykt::PluginRegistry*, uint32_t);
void RegisterTumbleAway(Ykt::PluginRegistry*, uint32_t);
void RegisterCurtain(Ykt::PluginRegistry*, uint32_t);
void RegisterFoldUp(Ykt::PluginRegistry*, uint32_t);
void RegisterPagePeel(Ykt::PluginRegistry*, uint32_t);

namespace {

constexpr int kW = 1920, kH = 1080;

// Spin Away's card at p = 0.5: a perspective trapezoid over the middle half of the frame.
void BM_SpinAwayCardWarp(benchmark::State& state) {
    DrawTestHost host(kW, kH);
    const double p = 0.5, cx = kW / 2, s = (1 - p * p) * (kH / 8);
    const WarpQuad from{{{0, 0}, {kW, 0}, {kW, kH}, {0, kH}}};
    const WarpQuad to{
        {{cx - cx * p, s}, {cx + cx * p, -s}, {cx + cx * p, kH + s}, {cx - cx * p, kH - s}}};
    Rect sb, db;
    tavlGetBounds(host.b, &sb);
    tavlGetBounds(host.destination, &db);
    for (auto _ : state) {
        IR_WarpAffineQuad(kW, kH, tavlGetPixels(host.b), tavlGetRowbytes(host.b), &sb, &from,
                          tavlGetPixels(host.destination), tavlGetRowbytes(host.destination), &db,
                          &to, 4, 255, 0, 1, 4, 0, 1, 1, 0.5f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kW) * kH / 2);  // the card's area
}
BENCHMARK(BM_SpinAwayCardWarp)->Unit(benchmark::kMillisecond);

// A perspective warp that covers every pixel of the frame: a tilted source quad (up to 1.3x
// magnified, slightly shrunk at the near side) mapped onto the whole destination.
void BM_FullFramePerspectiveWarp(benchmark::State& state) {
    DrawTestHost host(kW, kH);
    const FixedQuad from{{{200 << 16, 100 << 16},
                          {1720 << 16, 100 << 16},
                          {1920 << 16, 1080 << 16},
                          {0, 1080 << 16}}};
    const FixedQuad to{{{0, 0}, {kW << 16, 0}, {kW << 16, kH << 16}, {0, kH << 16}}};
    for (auto _ : state) {
        HostDrawProcs()->mapQuadToQuad(host.b, host.destination, &from, &to);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kW) * kH);
}
BENCHMARK(BM_FullFramePerspectiveWarp)->Unit(benchmark::kMillisecond);

// An affine warp that covers every pixel of the frame: the source turned by 10 degrees and
// magnified 1.2 times about the centre (the fast path's long exact runs at level 0).
void BM_FullFrameAffineWarp(benchmark::State& state) {
    DrawTestHost host(kW, kH);
    const double c = std::cos(0.1745) / 1.2, s = std::sin(0.1745) / 1.2;
    FixedQuad from;
    const double corners[4][2] = {{0, 0}, {kW, 0}, {kW, kH}, {0, kH}};
    for (int i = 0; i < 4; ++i) {
        const double dx = corners[i][0] - kW / 2.0, dy = corners[i][1] - kH / 2.0;
        from.corner[i].x = int32_t((kW / 2.0 + c * dx - s * dy) * 65536);
        from.corner[i].y = int32_t((kH / 2.0 + s * dx + c * dy) * 65536);
    }
    const FixedQuad to{{{0, 0}, {kW << 16, 0}, {kW << 16, kH << 16}, {0, kH << 16}}};
    for (auto _ : state) {
        HostDrawProcs()->mapQuadToQuad(host.b, host.destination, &from, &to);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kW) * kH);
}
BENCHMARK(BM_FullFrameAffineWarp)->Unit(benchmark::kMillisecond);

// A whole frame shrunk to a quarter of its size in perspective (the trilinear path).
void BM_MinifiedPerspectiveWarp(benchmark::State& state) {
    DrawTestHost host(kW, kH);
    const Rect from{0, 0, kW, kH};
    const IntQuad to{{{700, 380}, {1220, 400}, {1220, 680}, {700, 700}}};
    for (auto _ : state) {
        HostDrawProcs()->stretchRectToQuad(host.b, host.destination, &from, &to);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 520 * 310);
}
BENCHMARK(BM_MinifiedPerspectiveWarp)->Unit(benchmark::kMillisecond);

// The 8-bit fast path's span kernels alone, every row the processor runs: spans of n pixels
// across a 1920 x 1080 source shrunk 1.6 times (levels 1 and 2 between them), in perspective
// steps. Pixels per second of destination.
void BM_SpanKernel(benchmark::State& state, const warp::SpanKernels* kernels, bool between) {
    const int32_t n = int32_t(state.range(0));
    std::vector<uint8_t> source(size_t(kW) * kH * 4), level1(size_t(kW / 2) * (kH / 2) * 4),
        level2(size_t(kW / 4) * (kH / 4) * 4), out(size_t(kW) * 4);
    for (size_t i = 0; i < source.size(); ++i) source[i] = uint8_t(i * 7 + i / 4099);
    for (size_t i = 0; i < level1.size(); ++i) level1[i] = uint8_t(i * 5 + i / 997);
    for (size_t i = 0; i < level2.size(); ++i) level2[i] = uint8_t(i * 3 + i / 101);
    warp::Level<uint8_t> l0, l1, l2;
    l0.base = source.data(), l0.step = kW * 4, l0.w = kW, l0.h = kH;
    l1.base = level1.data(), l1.step = kW * 2, l1.w = kW / 2, l1.h = kH / 2;
    l2.base = level2.data(), l2.step = kW, l2.w = kW / 4, l2.h = kH / 4;
    const warp::PackedLevel p0(l0), p1(l1), p2(l2);
    int64_t pixels = 0;
    int32_t line = 0;
    for (auto _ : state) {
        // One destination row: spans of n pixels stepping 1.6 source pixels across and a
        // little down.
        const int64_t v0 = int64_t(line % 900 + 50) << 16;
        for (int32_t x = 0; x + n <= 1000; x += n) {
            const int64_t u = (int64_t(x) * 105000) + (20 << 16), v = v0 + int64_t(x) * 3000;
            if (between)
                kernels->between(p1, p2, 1, 77, out.data() + 4 * x, u, v, 105000, 3000, n);
            else
                kernels->level0(p0, out.data() + 4 * x, u, v, 105000, 3000, n);
            pixels += n;
        }
        line += 1;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(pixels);
}

void RegisterSpanKernels() {
    int count = 0;
    const warp::SpanKernels* const* rows = warp::AvailableSpanKernels(&count);
    for (int k = 0; k < count; ++k)
        for (const bool between : {false, true})
            benchmark::RegisterBenchmark(
                (std::string("BM_SpanKernel/") + rows[k]->name + (between ? "/between" : "/level0"))
                    .c_str(),
                BM_SpanKernel, rows[k], between)
                ->Arg(2)
                ->Arg(8)
                ->Arg(16)
                ->Arg(64);
}
const int kSpanKernelsRegistered = (RegisterSpanKernels(), 0);

// Every transition of the family at 1080p "bgra", averaged over the progress 0.1 .. 0.9.
void BM_Transition(benchmark::State& state, RegistrationFunction reg, uint8_t direction) {
    DrawTestHost host(kW, kH);
    host.record.startX = 400, host.record.startY = 300;
    host.record.endX = 1500, host.record.endY = 800;
    host.record.centerX = kW / 2, host.record.centerY = kH / 2;
    const TransitionEntry entry = EntryOf(reg);
    int32_t part = 1;
    for (auto _ : state) {
        host.record.part = part;
        host.record.total = 10;
        host.record.direction = direction;
        host.procs.calls.clear();
        entry(0, kExecute, host.Handle());
        part = part % 9 + 1;
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE(BM_Transition, Stretch, RegisterStretch, 8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Transition, CrossStretch, RegisterCrossStretch, 8)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Transition, StretchOver, RegisterStretchOver, 0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Transition, Zoom, RegisterZoom, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Transition, CrossZoom, RegisterCrossZoom, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Transition, SwingIn, RegisterSwingIn, 8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Transition, SwingOut, RegisterSwingOut, 8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Transition, Spin, RegisterSpin, 8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Transition, Doors, RegisterDoors, 5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Transition, CubeSpin, RegisterCubeSpin, 8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Transition, SpinAway, RegisterSpinAway, 8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Transition, TumbleAway, RegisterTumbleAway, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Transition, Curtain, RegisterCurtain, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Transition, FoldUp, RegisterFoldUp, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Transition, PagePeel, RegisterPagePeel, 128)->Unit(benchmark::kMillisecond);

}  // namespace
