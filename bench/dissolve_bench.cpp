// Dissolves at 1920 x 1080: Cross Dissolve beside a plain loop that reads two frames and writes
// one (the memory-bound floor), Film Dissolve beside Cross Dissolve, and both in "VUya" and
// "v210". Targets: Cross "bgra" within 1.5x of the plain loop, Film "bgra" within 4x of Cross.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "contract/host/tavl.h"
#include "framework/core/registry.h"
#include "host/host_api.h"

// Times two dissolves through the entry points they register, next to a plain loop that averages
// two buffers. Each named benchmark hands RunDissolve a registration function and a four-character
// format code. RunDissolve makes three host frames, fills the two sources, obtains the entry point
// through a stub registry, and then calls it repeatedly with one unchanged record. Frames belong
// to a single RunDissolve call, so the benchmarks share no pixels.
void RegisterCrossDissolve(Ykt::PluginRegistry* registry, uint32_t index);
void RegisterFilmDissolve(Ykt::PluginRegistry* registry, uint32_t index);

namespace {

constexpr int32_t kWidth = 1920, kHeight = 1080;

struct Captured : Ykt::PluginRegistry {
    TransitionEntry entry = nullptr;
    // Keeps the entry point and ignores the other arguments. A registration that adds several
    // entries leaves the last one here.
    int32_t AddEntry(uint32_t, TransitionEntry e, uint16_t) override {
        entry = e;
        return 0;
    }
};

TransitionEntry EntryOf(RegistrationFunction registration) {
    Captured c;
    registration(&c, 0);
    return c.entry;
}

// Writes whole rows, padding included, whatever the pixel format, so the row stride must be
// positive. Values wrap at 256: seed 1, row 2, byte 3 gives 21 + 2 + 1 = 24.
void Fill(TavlHand frame, uint8_t seed) {
    const int32_t rowBytes = tavlGetRowbytes(frame);
    auto* p = static_cast<uint8_t*>(tavlGetPixels(frame));
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t i = 0; i < rowBytes; ++i)
            p[ptrdiff_t(y) * rowBytes + i] = uint8_t(i * 7 + y + seed);
}

void BM_PlainTwoInOneOut(benchmark::State& state) {
    const size_t n = size_t(kWidth) * kHeight * 4;
    std::vector<uint8_t> a(n, 1), b(n, 2), d(n);
    for (auto _ : state) {
        const uint8_t* pa = a.data();
        const uint8_t* pb = b.data();
        uint8_t* pd = d.data();
        // The sum is done in int, so 255 + 255 + 1 does not wrap before the shift. Here (1 + 2 +
        // 1) >> 1 stores 2.
        for (size_t i = 0; i < n; ++i) pd[i] = uint8_t((pa[i] + pb[i] + 1) >> 1);
        // Lets the buffer escape; together with the clobber below, this keeps the compiler from
        // dropping stores that nothing reads.
        benchmark::DoNotOptimize(pd);
        benchmark::ClobberMemory();
    }
    // Counts two reads and one write per pass: 3 x 8,294,400 bytes.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n) * 3);
}
BENCHMARK(BM_PlainTwoInOneOut)->Unit(benchmark::kMillisecond);

void RunDissolve(benchmark::State& state, RegistrationFunction registration, const char* code) {
    uint32_t format;
    // Takes the characters in memory order, so the code must hold at least four.
    std::memcpy(&format, code, 4);
    const Rect bounds{0, 0, kWidth, kHeight};
    TavlHand a = HostNewFrame(bounds, format), b = HostNewFrame(bounds, format),
             d = HostNewFrame(bounds, format);
    if (!a || !b || !d) {
        state.SkipWithError("the host cannot make these frames");
    } else {
        Fill(a, 1);
        Fill(b, 2);
        TransitionRecord record{};
        // The entry point takes the address of a record pointer, so the pointer needs a variable
        // of its own.
        TransitionRecord* p = &record;
        record.sourceA = a;
        record.sourceB = b;
        record.destination = d;
        record.part = 30;
        record.total = 100;
        record.hostFuncs = HostFunctionTables();
        const TransitionEntry entry = EntryOf(registration);
        for (auto _ : state) {
            if (entry(0, kExecute, &p) != 0) {
                // SkipWithError does not leave the loop by itself, hence the break.
                state.SkipWithError("the transition refused the frame");
                break;
            }
            benchmark::ClobberMemory();
        }
    }
    // Also reached when a frame could not be made, so the null ones are passed over.
    for (TavlHand f : {a, b, d})
        if (f) tavlDispose(f);
}

void BM_CrossDissolve_bgra(benchmark::State& s) {
    RunDissolve(s, RegisterCrossDissolve, "bgra");
}
void BM_FilmDissolve_bgra(benchmark::State& s) {
    RunDissolve(s, RegisterFilmDissolve, "bgra");
}
void BM_CrossDissolve_VUya(benchmark::State& s) {
    RunDissolve(s, RegisterCrossDissolve, "VUya");
}
void BM_FilmDissolve_VUya(benchmark::State& s) {
    RunDissolve(s, RegisterFilmDissolve, "VUya");
}
void BM_CrossDissolve_v210(benchmark::State& s) {
    RunDissolve(s, RegisterCrossDissolve, "v210");
}
void BM_FilmDissolve_v210(benchmark::State& s) {
    RunDissolve(s, RegisterFilmDissolve, "v210");
}
BENCHMARK(BM_CrossDissolve_bgra)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilmDissolve_bgra)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrossDissolve_VUya)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilmDissolve_VUya)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrossDissolve_v210)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilmDissolve_v210)->Unit(benchmark::kMillisecond);

}  // namespace
