// Every registered transition at 1920 x 1080 "bgra" on one core, at 25, 50 and 75 %, printed as
// one table beside two floors measured in the same run: a memcpy of one frame, and a vectorised
// loop that reads two frames and writes their weighted mean (the least a dissolve can do). A
// scaling run at 720p, 1080p and 2160p follows for a few transitions.
//
//   transitions_table [--only Key,Key,...] [--reps N [--exact]] [--no-scaling]
//   transitions_table --checksums     a hash of every transition's output at small sizes, in
//                                     several formats and at a shifted origin, for comparing the
//                                     bytes of two builds
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "contract/host/tavl.h"
#include "contract/meta_plugin.h"
#include "host/host_api.h"
#include "tests/support/test_host.h"
#include "tools/descriptor.h"

namespace {

struct Transition {
    std::string key;
    TransitionEntry entry;
    uint8_t direction;  // the descriptor's default
};

// The registry as a host sees it: every entry and its descriptor through QKMetaPlugin.
std::vector<Transition> Registered() {
    uint32_t count = 0;
    QKMetaPlugin(kMetaCount, &count);
    if (count == 0) {
        uint16_t value = 0;
        QKMetaPlugin(kMetaRegister, &value);
        QKMetaPlugin(kMetaCount, &count);
    }
    std::vector<Transition> all;
    for (uint32_t i = 0; i < count; ++i) {
        EntryQuery entry{i, 0, 0, nullptr};
        DescriptorQuery query{i, nullptr, 0};
        if (QKMetaPlugin(kMetaGetEntry, &entry) != kMetaOk ||
            QKMetaPlugin(kMetaGetDescriptor, &query) != kMetaOk || query.size <= 0)
            continue;
        std::vector<uint8_t> bytes(size_t(query.size));
        query.buffer = bytes.data();
        if (QKMetaPlugin(kMetaGetDescriptor, &query) != kMetaOk) continue;
        const Descriptor d = ParseDescriptor(std::move(bytes));
        all.push_back({d.key, entry.entry, d.DefaultDirection()});
    }
    return all;
}

double NowMs() {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

// Exactly `reps` runs when set (for counting instructions on a loaded machine).
bool g_exactRuns = false;

// The fastest of several runs (at least `reps`, and at least 150 ms in all), after one warm-up.
double TimeMs(const std::function<void()>& run, int reps) {
    run();
    double best = 1e30, spent = 0;
    for (int i = 0; i < reps || (!g_exactRuns && spent < 150); ++i) {
        const double t0 = NowMs();
        run();
        const double t = NowMs() - t0;
        best = std::min(best, t);
        spent += t;
        if (i > 1000) break;
    }
    return best;
}

struct Floors {
    double memcpyMs, lerpMs;
};

// d = (a * (256 - w) + b * w + 128) >> 8 per byte: vectorised by the compiler.
__attribute__((noinline)) void Lerp(const uint8_t* __restrict a, const uint8_t* __restrict b,
                                    uint8_t* __restrict d, size_t n, uint16_t w) {
    const uint16_t wa = uint16_t(256 - w);
    for (size_t i = 0; i < n; ++i) d[i] = uint8_t((uint16_t(a[i] * wa + b[i] * w) + 128) >> 8);
}

// Both floors on frames of w x h four-byte pixels, taken from memory rather than the caches: the
// runs cycle through sets of frames well beyond the last-level cache.
Floors MeasureFloors(int32_t w, int32_t h, int reps) {
    const size_t n = size_t(w) * size_t(h) * 4;
    const size_t sets = std::max<size_t>(2, (size_t(96) << 20) / (3 * n) + 1);
    std::vector<std::vector<uint8_t>> a(sets), b(sets), d(sets);
    for (size_t s = 0; s < sets; ++s) {
        a[s].resize(n), b[s].resize(n), d[s].resize(n);
        for (size_t i = 0; i < n; ++i) a[s][i] = uint8_t(i * 7), b[s][i] = uint8_t(i * 13 + 5);
    }
    size_t next = 0;
    Floors f;
    f.memcpyMs = TimeMs(
        [&] {
            const size_t s = next++ % sets;
            std::memcpy(d[s].data(), a[s].data(), n);
        },
        reps);
    f.lerpMs = TimeMs(
        [&] {
            const size_t s = next++ % sets;
            Lerp(a[s].data(), b[s].data(), d[s].data(), n, 77);
        },
        reps);
    return f;
}

void RunOnce(TestRecord& r, const Transition& t, int32_t part) {
    r.rec.part = part;
    r.rec.total = 100;
    r.rec.direction = t.direction;
    HostSeedRandom(1);
    t.entry(0, kExecute, r.handle());
}

bool Wanted(const std::vector<std::string>& only, const std::string& key) {
    return only.empty() || std::find(only.begin(), only.end(), key) != only.end();
}

void PrintTable(const std::vector<Transition>& all, const std::vector<std::string>& only,
                int reps) {
    constexpr int32_t kW = 1920, kH = 1080;
    const Floors f = MeasureFloors(kW, kH, reps);
    std::printf(
        "1920 x 1080 bgra, one core: memcpy of one frame %.2f ms, two-in-one-out lerp %.2f ms\n",
        f.memcpyMs, f.lerpMs);
    std::printf("%-22s %8s %8s %8s %9s %9s %8s\n", "transition", "ms 25%", "ms 50%", "ms 75%",
                "x memcpy", "x lerp", "Mpix/s");
    TestRecord r(kW, kH);
    for (const Transition& t : all) {
        if (!Wanted(only, t.key)) continue;
        double ms[3], worst = 0;
        for (int i = 0; i < 3; ++i) {
            const int32_t part = 25 * (i + 1);
            ms[i] = TimeMs([&] { RunOnce(r, t, part); }, reps);
            worst = std::max(worst, ms[i]);
        }
        // The ratios and the pixel rate are those of the slowest of the three.
        std::printf("%-22s %8.2f %8.2f %8.2f %9.1f %9.1f %8.0f\n", t.key.c_str(), ms[0], ms[1],
                    ms[2], worst / f.memcpyMs, worst / f.lerpMs, double(kW) * kH / worst / 1000);
        std::fflush(stdout);
    }
}

// Cost per pixel at three sizes: flat when the cost is linear in pixels.
void PrintScaling(const std::vector<Transition>& all, const std::vector<std::string>& only,
                  int reps) {
    struct Size {
        int32_t w, h;
    };
    const Size sizes[] = {{1280, 720}, {1920, 1080}, {3840, 2160}};
    std::vector<std::string> keys = {"CrossDissolve", "Wipe",         "CubeSpin",  "PagePeel",
                                     "Swirl",         "GradientWipe", "ZoomTrails"};
    if (!only.empty()) keys = only;
    std::printf("\nscaling at 50 %%: ms (ns per pixel)\n%-22s", "transition");
    for (const Size& s : sizes) std::printf(" %17s", (std::to_string(s.h) + "p").c_str());
    std::printf("\n%-22s", "memcpy floor");
    std::vector<Floors> floors;
    for (const Size& s : sizes) {
        floors.push_back(MeasureFloors(s.w, s.h, reps));
        std::printf(" %8.2f (%6.2f)", floors.back().memcpyMs,
                    floors.back().memcpyMs * 1e6 / (double(s.w) * s.h));
    }
    std::printf("\n");
    std::vector<TestRecord*> records;
    for (const Size& s : sizes) records.push_back(new TestRecord(s.w, s.h));
    for (const Transition& t : all) {
        if (std::find(keys.begin(), keys.end(), t.key) == keys.end()) continue;
        std::printf("%-22s", t.key.c_str());
        for (size_t i = 0; i < std::size(sizes); ++i) {
            const double ms = TimeMs([&] { RunOnce(*records[i], t, 50); }, reps);
            std::printf(" %8.2f (%6.2f)", ms, ms * 1e6 / (double(sizes[i].w) * sizes[i].h));
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    for (TestRecord* r : records) delete r;
}

// Whether the transition draws frames of this format: those its pixel-format requests list, or
// "bgra" alone when it has no list.
bool Accepts(const Transition& t, uint32_t code) {
    TestRecord r(1, 1);
    for (int32_t index = 0; index < 256; ++index) {
        r.rec.formatIndex = index;
        r.rec.pixelFormat = 0;
        const int32_t result = t.entry(0, kGetPixelFormat, r.handle());
        if (result == 1 || r.rec.pixelFormat == 0) return index == 0 && code == FourCC("bgra");
        if (r.rec.pixelFormat == code) return true;
    }
    return false;
}

uint64_t HashFrame(TavlHand frame) {
    Rect b;
    tavlGetBounds(frame, &b);
    const int32_t rowBytes = tavlGetRowbytes(frame);
    const auto* p = static_cast<const uint8_t*>(tavlGetPixels(frame));
    const size_t n = size_t(rowBytes < 0 ? -rowBytes : rowBytes) * size_t(b.bottom - b.top);
    const uint8_t* first = rowBytes < 0 ? p - n + size_t(-rowBytes) : p;
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) h = (h ^ first[i]) * 1099511628211ull;
    return h;
}

// One line per transition and case: a hash of the destination's bytes.
void PrintChecksums(const std::vector<Transition>& all, const std::vector<std::string>& only) {
    struct Case {
        const char* format;
        int32_t w, h, left, top;
    };
    const Case cases[] = {
        {"bgra", 173, 97, 0, 0}, {"bgra", 160, 90, 7, -5}, {"Bgra", 61, 37, 0, 0},
        {"BGra", 61, 37, 0, 0},  {"VUya", 61, 37, 3, 2},   {"argb", 61, 37, 0, 0},
        {"yuy2", 62, 37, 0, 0},  {"v210", 61, 37, 0, 0},   {"bgra", 1920, 1080, 0, 0}};
    for (const Transition& t : all) {
        if (!Wanted(only, t.key)) continue;
        for (const Case& c : cases) {
            uint32_t code;
            std::memcpy(&code, c.format, 4);
            if (!Accepts(t, code)) continue;
            TestRecord r(c.w, c.h, code, c.left, c.top);
            if (!r.a || !r.b || !r.dest) continue;
            for (int32_t part : {1, 25, 50, 75, 99}) {
                if (c.w > 1000 && part != 50) continue;
                RunOnce(r, t, part);
                std::printf("%s %s %dx%d@%d,%d %d %016llx\n", t.key.c_str(), c.format, c.w, c.h,
                            c.left, c.top, part, (unsigned long long)HashFrame(r.dest));
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> only;
    int reps = 5;
    bool checksums = false, scaling = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--only" && i + 1 < argc) {
            std::string list = argv[++i];
            for (size_t at = 0; at <= list.size();) {
                const size_t comma = std::min(list.find(',', at), list.size());
                if (comma > at) only.push_back(list.substr(at, comma - at));
                at = comma + 1;
            }
        } else if (arg == "--reps" && i + 1 < argc) {
            reps = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--checksums") {
            checksums = true;
        } else if (arg == "--exact") {
            g_exactRuns = true;
        } else if (arg == "--no-scaling") {
            scaling = false;
        } else {
            std::fprintf(stderr, "transitions_table: unknown argument '%s'\n", arg.c_str());
            return 2;
        }
    }
    // One core: the process stays on the processor it started on.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(std::max(0, sched_getcpu()), &one);
    sched_setaffinity(0, sizeof one, &one);

    const std::vector<Transition> all = Registered();
    if (checksums) {
        PrintChecksums(all, only);
        return 0;
    }
    PrintTable(all, only, reps);
    if (scaling) PrintScaling(all, only, reps);
    return 0;
}
