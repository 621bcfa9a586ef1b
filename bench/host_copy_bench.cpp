// The host's copies on 1080p "bgra" frames, beside a plain memcpy of the same frame in the same run.
#include <benchmark/benchmark.h>

#include <cstring>

#include "contract/host/tavl.h"
#include "host/host_api.h"

namespace {

// Times the host's straight copy, shifted copy, scaling, blending and filling, with memcpy as the
// yardstick. Each benchmark builds its own pair of equally sized frames before its loop and
// disposes of them afterwards, so setup is not timed. Inside the loop there is just the operation
// and a memory clobber that keeps its writes from being optimised away.
constexpr int32_t kWidth = 1920, kHeight = 1080;

// Owns both handles, so it must not be copied: two copies would dispose of the same frames. Only
// the source is filled.
struct Frames {
    TavlHand source = nullptr, destination = nullptr;
    Frames() {
        const Rect bounds{0, 0, kWidth, kHeight};
        source = tavlNew(&bounds);
        destination = tavlNew(&bounds);
        auto* p = static_cast<uint8_t*>(tavlGetPixels(source));
        const size_t bytes = size_t(tavlGetRowbytes(source)) * kHeight;
        // The product is shifted first and then cut to a byte, which keeps bits 13 to 20. Byte 0
        // becomes 0 and byte 1 becomes 187.
        for (size_t i = 0; i < bytes; ++i) p[i] = uint8_t(i * 2654435761u >> 13);
    }
    ~Frames() {
        tavlDispose(source);
        tavlDispose(destination);
    }
    // Covers whole rows with any padding, and relies on a positive row stride.
    size_t Bytes() const { return size_t(tavlGetRowbytes(source)) * kHeight; }
};

void Memcpy(benchmark::State& state) {
    Frames f;
    for (auto _ : state) {
        // One block copy takes in the padding too, which works because both frames are made from
        // the same bounds.
        std::memcpy(tavlGetPixels(f.destination), tavlGetPixels(f.source), f.Bytes());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.Bytes()));
}
BENCHMARK(Memcpy)->Unit(benchmark::kMillisecond);

void StraightCopy(benchmark::State& state) {
    Frames f;
    for (auto _ : state) {
        tavlStraightCopy(f.source, f.destination);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.Bytes()));
}
BENCHMARK(StraightCopy)->Unit(benchmark::kMillisecond);

// A same-size copy shifted by (7, 3): the whole frame but a thin border.
void CopyTranslation(benchmark::State& state) {
    Frames f;
    // The destination runs 7 columns and 3 rows past the frame, so at most 1913 x 1077 pixels can
    // land inside it.
    const Rect source{0, 0, kWidth, kHeight}, destination{7, 3, kWidth + 7, kHeight + 3};
    for (auto _ : state) {
        tavlCopy(f.source, f.destination, &source, &destination, 0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.Bytes()));
}
BENCHMARK(CopyTranslation)->Unit(benchmark::kMillisecond);

// 2x down: the whole frame into a quarter; 2x up: a quarter onto the whole frame.
void CopyScale(benchmark::State& state, Rect source, Rect destination, int32_t mode) {
    Frames f;
    for (auto _ : state) {
        tavlCopy(f.source, f.destination, &source, &destination, mode);
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE(CopyScale, Down2x, Rect{0, 0, kWidth, kHeight},
                  Rect{0, 0, kWidth / 2, kHeight / 2}, 0)
    ->Unit(benchmark::kMillisecond);
// Same rectangles as Down2x, so the gap between the two times comes from the mode alone.
BENCHMARK_CAPTURE(CopyScale, Down2xHighQuality, Rect{0, 0, kWidth, kHeight},
                  Rect{0, 0, kWidth / 2, kHeight / 2}, 0x4000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CopyScale, Up2x, Rect{0, 0, kWidth / 2, kHeight / 2},
                  Rect{0, 0, kWidth, kHeight}, 0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CopyScale, Up2xHighQuality, Rect{0, 0, kWidth / 2, kHeight / 2},
                  Rect{0, 0, kWidth, kHeight}, 0x4000)
    ->Unit(benchmark::kMillisecond);
// Equal rectangles, so nothing is scaled. The mode combines to 0x8064.
BENCHMARK_CAPTURE(CopyScale, BlendSameSize, Rect{0, 0, kWidth, kHeight},
                  Rect{0, 0, kWidth, kHeight}, 0x8000 | 100)
    ->Unit(benchmark::kMillisecond);

void FillRect(benchmark::State& state) {
    Frames f;
    const Rect all{0, 0, kWidth, kHeight};
    for (auto _ : state) {
        tavlFillRect(f.destination, &all, 0xff336699u);
        benchmark::ClobberMemory();
    }
    // Counts the bytes written once; the source frame takes no part in the fill.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.Bytes()));
}
BENCHMARK(FillRect)->Unit(benchmark::kMillisecond);

}  // namespace
