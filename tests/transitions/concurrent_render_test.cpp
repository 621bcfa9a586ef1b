// Every registered transition rendered from many threads at once in a fresh process, so that
// the first uses of lazily loaded resources, suites and tables race: different transitions and
// the same ones side by side. Each output must be byte for byte the one a serial render gives.
// Run under ThreadSanitizer by scripts/test-tsan.sh.
#include <gtest/gtest.h>

#include <barrier>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "module/module_state.h"
#include "tests/support/listed_formats.h"
#include "tests/support/test_host.h"

namespace {

struct Job {
    uint16_t id;
    TransitionEntry entry;
    int32_t part;
    uint32_t format;
};

std::vector<Job> Jobs() {
    EntryForKey("Wipe");  // registers the module (the lazy loads are the renders' own)
    std::vector<Job> jobs;
    for (const RegistryEntry& e : RegistryList()) {
        // Every format it lists (the other formats reach the host's suites), two progress points.
        std::vector<uint32_t> formats = ListedFormats(e.entry);
        if (formats.empty()) formats.push_back(FourCC("bgra"));
        for (uint32_t format : formats)
            for (int32_t part : {30, 70}) jobs.push_back({e.descriptorId, e.entry, part, format});
    }
    return jobs;
}

struct Output {
    int32_t result = 0;
    std::vector<uint8_t> bytes;
};

// 40 x 24 with the given progress, the calling thread's generator seeded as a host seeds it
// before a call; the destination rows as bytes.
Output Render(const Job& job) {
    TestRecord r(40, 24, job.format);
    r.rec.part = job.part;
    HostSeedRandom(job.part);
    Output out;
    out.result = r.Run(job.entry);
    const TavlHeader& h = **r.dest;
    const auto* pixels = static_cast<const uint8_t*>(h.pixels);
    out.bytes.assign(pixels, pixels + size_t(h.rowBytes) * size_t(h.bounds.bottom - h.bounds.top));
    return out;
}

TEST(ConcurrentRender, EveryTransitionFromEightThreadsMatchesSerialRenders) {
    const std::vector<Job> jobs = Jobs();
    ASSERT_GT(jobs.size(), 100u);
    constexpr int kThreads = 8;
    // In lockstep: at step k threads 0..3 render job k while threads 4..7 render the job half
    // the list away, so each step has the same transition on four threads and a different one
    // beside it, and every job is rendered by all eight threads, its first time included.
    std::vector<std::vector<Output>> outputs(kThreads, std::vector<Output>(jobs.size()));
    std::barrier step(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            const size_t offset = t < kThreads / 2 ? 0 : jobs.size() / 2;
            for (size_t k = 0; k < jobs.size(); ++k) {
                step.arrive_and_wait();
                const size_t j = (k + offset) % jobs.size();
                outputs[size_t(t)][j] = Render(jobs[j]);
            }
        });
    for (std::thread& thread : threads) thread.join();
    for (size_t j = 0; j < jobs.size(); ++j) {
        const Output serial = Render(jobs[j]);
        for (int t = 0; t < kThreads; ++t) {
            const Output& o = outputs[size_t(t)][j];
            EXPECT_EQ(o.result, serial.result) << "descriptor " << jobs[j].id << " thread " << t;
            EXPECT_TRUE(o.bytes == serial.bytes)
                << "descriptor " << jobs[j].id << " at part " << jobs[j].part << " in format "
                << std::string(reinterpret_cast<const char*>(&jobs[j].format), 4) << ", thread "
                << t << ": the frame differs from the serial render";
        }
    }
}

}  // namespace
