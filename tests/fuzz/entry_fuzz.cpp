// Every registered transition, called as a host calls it, with a random frame (1 x 1 to 512 x
// 512, or one of a few wide rows), pixel format, progress, direction, points, flags, origin and
// settings block. A crash, a sanitizer report, a slow input or a host object left alive is a
// finding.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>

#include "tests/fuzz/fuzz_support.h"
#include "tests/support/test_host.h"

namespace {

// Rows wide enough that their byte count passes 16 bits in every format.
constexpr std::pair<int32_t, int32_t> kWideRows[] = {{9000, 2}, {8192, 2}, {8189, 2}, {4096, 2}};

// Known faults of transitions whose fixes have not landed yet, left out until the fix makes the
// line removable: stored settings the dialog cannot produce make their work unbounded by the
// frame, so these run with their defaults only.
constexpr const char* kSettingsPending[] = {"ZoomTrails"};

bool SettingsPending(const std::string& key) {
    for (const char* pending : kSettingsPending)
        if (key == pending) return true;
    return false;
}

int32_t Point(FuzzedDataProvider& in, int32_t origin, int32_t extent) {
    return origin + in.ConsumeIntegralInRange<int32_t>(-extent, 2 * extent);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<fuzz::Transition>& all = fuzz::Registered();
    FuzzedDataProvider in(data, size);
    const fuzz::Transition& t = all[in.ConsumeIntegralInRange<size_t>(0, all.size() - 1)];
    int32_t width, height;
    if (in.ConsumeIntegralInRange<int>(0, 15) == 0) {
        std::tie(width, height) =
            kWideRows[in.ConsumeIntegralInRange<size_t>(0, std::size(kWideRows) - 1)];
    } else {
        width = in.ConsumeIntegralInRange<int32_t>(1, 512);
        height = in.ConsumeIntegralInRange<int32_t>(1, 512);
    }
    const uint32_t format = t.formats[in.ConsumeIntegralInRange<size_t>(0, t.formats.size() - 1)];
    const int32_t left = in.ConsumeIntegralInRange<int32_t>(-64, 64);
    const int32_t top = in.ConsumeIntegralInRange<int32_t>(-64, 64);
    TestRecord r(width, height, format, left, top, false);
    if (!r.a || !r.b || !r.dest) return 0;                     // a frame the host refuses
    fuzz::FillTexture(r.a, 'A'), fuzz::FillTexture(r.b, 'B');  // a frame the host refuses
    // Progress inside the contract, 0 <= part <= total; mostly small totals, sometimes huge.
    r.rec.total = in.ConsumeBool() ? in.ConsumeIntegralInRange<int32_t>(1, 1000)
                                   : in.ConsumeIntegralInRange<int32_t>(1, INT32_MAX);
    r.rec.part = in.ConsumeIntegralInRange<int32_t>(0, r.rec.total);
    r.rec.direction = uint8_t(1u << in.ConsumeIntegralInRange<int>(0, 7));
    if (in.ConsumeBool()) r.rec.direction = in.ConsumeIntegral<uint8_t>();
    r.rec.startX = Point(in, left, width), r.rec.startY = Point(in, top, height);
    r.rec.endX = Point(in, left, width), r.rec.endY = Point(in, top, height);
    r.rec.centerX = Point(in, left, width), r.rec.centerY = Point(in, top, height);
    r.rec.sizeFlags = in.ConsumeIntegral<uint16_t>();
    r.rec.qualityFlags = in.ConsumeIntegral<uint8_t>();
    // None: the transition's defaults.
    if (t.parameterBytes > 0 && in.ConsumeBool() && !SettingsPending(t.key)) {
        std::vector<uint8_t> settings = in.ConsumeBytes<uint8_t>(t.parameterBytes);
        settings.resize(t.parameterBytes, 0);
        r.SetSettings(settings);
    }
    if (std::getenv("FUZZ_SHOW")) {  // what a reproducer does, as the command would say it
        std::string settings;
        if (r.rec.settings)
            for (uint32_t i = 0; i < t.parameterBytes; ++i) {
                char hex[3];
                std::snprintf(hex, sizeof hex, "%02x",
                              (*reinterpret_cast<uint8_t**>(r.rec.settings))[i]);
                settings += hex;
            }
        std::fprintf(stderr,
                     "%s --size %dx%d --origin %d,%d --format %.4s --part %d --total %d "
                     "--direction %d --start %d,%d --end %d,%d --center %d,%d --size-flags %d "
                     "--quality-flags %d --settings '%s'\n",
                     t.key.c_str(), width, height, left, top,
                     reinterpret_cast<const char*>(&format), r.rec.part, r.rec.total,
                     r.rec.direction, r.rec.startX, r.rec.startY, r.rec.endX, r.rec.endY,
                     r.rec.centerX, r.rec.centerY, r.rec.sizeFlags, r.rec.qualityFlags,
                     settings.c_str());
    }
    const HostCounts before = HostLiveCounts();
    r.Run(t.entry);
    if (!fuzz::SameCounts(before, HostLiveCounts()))
        fuzz::Finding(t.key + " left host objects alive");
    return 0;
}
