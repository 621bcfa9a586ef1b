// The frei0r plug-ins at 1920 x 1080, each beside the same transition through the command's
// in-process render (frames made from images, the call, the image read back) and beside the
// entry call alone on ready host frames (the floor). Target: the plug-in's update within 1.2x of
// the command's render; the counter vs_command is that ratio, measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/frei0r/plugin_loader.h"
#include "tools/module_host.h"
#include "tools/render_job.h"

namespace {

// Times each transition by three routes: the bare entry call, the in-process render and the frei0r
// plug-in's update. A static initialiser registers all three for each key. The entry and render
// routes look the transition up in one shared module, while the plug-in route loads its own
// library and uses the module only for its comparison figure. Every route works half-way through
// the transition on the same two generated pictures, which are built before the timed loop.
constexpr int32_t kWidth = 1920, kHeight = 1080, kTotal = 10000;
// Each key serves as the module lookup, the source of the plug-in's file name and the last part of
// the benchmark's name, so it has to suit all three.
const char* const kKeys[] = {"Wipe",     "CrossDissolve", "IrisRound", "BandSlide",
                             "CubeSpin", "PagePeel",      "Swirl",     "ZoomTrails"};

const LoadedModule& Module() {
    // Loaded at the first call, not while the benchmarks are being registered, and kept until the
    // program exits.
    static LoadedModule module(tooltest::BuildDir() + "/libtransitions.so");
    return module;
}

Image Picture(int tag) {
    Image image(kWidth, kHeight);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            uint8_t* p = image.At(x, y);
            // The tag moves only the first and third bytes. For tag 1 at (200, 10) the bytes are
            // 290 wrapped to 34, then 10, then 194 + 1 = 195.
            p[0] = uint8_t(x + tag * 90), p[1] = uint8_t(y), p[2] = uint8_t((x ^ y) + tag),
            p[3] = 255;
        }
    return image;
}

std::vector<uint32_t> Words(const Image& image) {
    std::vector<uint32_t> words(image.rgba.size() / 4);
    // Copies bytes without reordering them. The image's size must be a multiple of four, since the
    // word count is rounded down but the copy is not.
    std::memcpy(words.data(), image.rgba.data(), image.rgba.size());
    return words;
}

RenderRequest Request() {
    RenderRequest request;
    request.size = {kWidth, kHeight};
    // 5000 of 10000, the same half-way point that PluginRun sets as 0.5.
    request.part = kTotal / 2;
    request.total = kTotal;
    return request;
}

// One plug-in instance at 1080p, half-way.
struct PluginRun {
    frei0r_test::Plugin plugin;
    f0r_instance_t instance = nullptr;
    explicit PluginRun(const std::string& key) : plugin(frei0r_test::PluginFileName(key)) {
        // Any failure leaves instance null, which is what callers test. init is not called on a
        // library that failed to load.
        if (!plugin.ok() || plugin.init() != 1) return;
        instance = plugin.construct(kWidth, kHeight);
        if (instance) plugin.SetDouble(instance, 0, 0.5);
    }
    // The body runs before the plugin member is destroyed, so destruct is called while the plug-in
    // object still exists.
    ~PluginRun() {
        if (instance) plugin.destruct(instance);
    }
};

// Mean wall time of five renders after one untimed render, in seconds to match the plug-in's
// figure.
double SecondsPerCommandRender(const TransitionInfo& t, const Image& a, const Image& b) {
    const RenderRequest request = Request();
    RunRender(t, request, a, b);  // warm
    const int runs = 5;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) benchmark::DoNotOptimize(RunRender(t, request, a, b));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
}

void Command(benchmark::State& state, const char* key) {
    const TransitionInfo& t = Module().Find(key);
    const Image a = Picture(0), b = Picture(1);
    const RenderRequest request = Request();
    for (auto _ : state) benchmark::DoNotOptimize(RunRender(t, request, a, b));
}

void Plugin(benchmark::State& state, const char* key) {
    PluginRun run(key);
    if (!run.instance) return state.SkipWithError("the plug-in cannot be loaded");
    const Image a = Picture(0), b = Picture(1);
    const std::vector<uint32_t> wa = Words(a), wb = Words(b);
    std::vector<uint32_t> out(wa.size());
    run.plugin.update2(run.instance, 0, wa.data(), wb.data(), nullptr, out.data());  // warm
    // A second clock beside the benchmark's own, because the ratio below needs the mean time
    // inside this function.
    const auto start = std::chrono::steady_clock::now();
    int64_t frames = 0;
    for (auto _ : state) {
        run.plugin.update2(run.instance, 0, wa.data(), wb.data(), nullptr, out.data());
        benchmark::DoNotOptimize(out.data());
        ++frames;
    }
    // Read before the command renders start, so their time stays out. The fallback to 1 avoids
    // dividing by zero when no frame ran.
    const double plugin =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
        double(frames ? frames : 1);
    // Worked out after the timed loop, so it adds nothing to the reported time. A plug-in at 6 ms
    // against a render at 5 ms gives 1.2.
    state.counters["vs_command"] = plugin / SecondsPerCommandRender(Module().Find(key), a, b);
}

// The floor: the entry call alone, on host frames made once.
void Entry(benchmark::State& state, const char* key) {
    const TransitionInfo& t = Module().Find(key);
    FrameOwner a = FrameFromImage(Picture(0), {kWidth, kHeight}, kBgra);
    FrameOwner b = FrameFromImage(Picture(1), {kWidth, kHeight}, kBgra);
    FrameOwner d = NewHostFrame({kWidth, kHeight}, kBgra);
    TransitionRecord record{};
    TransitionRecord* pointer = &record;
    // The record only borrows these handles; the three owners must stay alive until the loop ends.
    record.sourceA = a.get(), record.sourceB = b.get(), record.destination = d.get();
    record.part = kTotal / 2, record.total = kTotal;
    record.direction = t.descriptor.DefaultDirection();
    // Start, end and centre all fall on the middle of the frame, (960, 540).
    record.startX = record.endX = record.centerX = kWidth / 2;
    record.startY = record.endY = record.centerY = kHeight / 2;
    record.pixelFormat = kBgra;
    FillHostTables(record);
    for (auto _ : state) benchmark::DoNotOptimize(t.entry(0, kExecute, &pointer));
}

// Initialising this constant runs the lambda before main, so the benchmarks exist when the library
// looks for them. The key pointers passed on refer to string literals, which last for the whole
// run.
const bool g_registered = [] {
    for (const char* key : kKeys) {
        benchmark::RegisterBenchmark((std::string("Entry/") + key).c_str(), Entry, key)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Command/") + key).c_str(), Command, key)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Plugin/") + key).c_str(), Plugin, key)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
