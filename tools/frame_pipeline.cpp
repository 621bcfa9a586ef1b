/*
 * Runs rendering in parallel while the calling thread alone writes to the sink. Workers claim
 * frame indexes, render and prepare them, and leave the bytes in a map from which the caller takes
 * them in order. One mutex guards the shared counters, map, stop flag and first failure, and one
 * condition variable announces every change to them.
 */
#include "tools/frame_pipeline.h"

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int DefaultThreads() {
    // The standard lets hardware_concurrency return 0 when the count is unknown.
    const unsigned n = std::thread::hardware_concurrency();
    return n ? int(n) : 1;
}

ProgressLine::ProgressLine(int64_t total, bool quiet)
    : total_(total), shown_(!quiet && isatty(2)), start_(Now()) {}

ProgressLine::~ProgressLine() {
    if (shown_ && lastDraw_ >= 0) std::fprintf(stderr, "\r\033[K");
}

void ProgressLine::Done(int64_t written) {
    if (!shown_) return;
    total_ = std::max(total_, written);  // clips joined with --full write more than the transition
    const double now = Now();
    // Redraws at most ten times a second, but the last frame is drawn regardless.
    if (written < total_ && now - lastDraw_ < 0.1) return;
    lastDraw_ = now;
    const double rate = written / std::max(now - start_, 1e-6);
    // Adding 0.5 rounds to whole seconds: 48 frames left at 31.2 a second is 1.54, shown as 0:02.
    const int64_t left = rate > 0 ? int64_t((total_ - written) / rate + 0.5) : 0;
    std::fprintf(stderr, "\r\033[Kframe %lld of %lld, %.1f frames/s, %lld:%02lld left",
                 static_cast<long long>(written), static_cast<long long>(total_), rate,
                 static_cast<long long>(left / 60), static_cast<long long>(left % 60));
    std::fflush(stderr);
}

void RunFramePipeline(int64_t first, int64_t count, int threads,
                      const std::function<Image(int64_t)>& render, ClipSink& sink,
                      int64_t outputBase, ProgressLine& progress) {
    if (count <= 0) return;
    threads = std::max(1, int(std::min<int64_t>(threads, count)));
    // With 4 threads the window is 8: while frame 0 is unwritten, only frames 0 to 7 can be
    // claimed.
    const int64_t window = int64_t(threads) * 2;  // frames rendered ahead of the writer
    std::mutex mutex;
    std::condition_variable changed;
    std::map<int64_t, std::vector<uint8_t>> ready;
    int64_t next = 0, written = 0;
    bool stop = false;
    std::exception_ptr failure;

    auto work = [&] {
        for (;;) {
            int64_t k;
            {
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait(lock,
                             [&] { return stop || next >= count || next < written + window; });
                if (stop || next >= count) return;
                k = next++;
            }
            try {
                // Rendering and Prepare run without the lock, so several workers can be inside
                // both at once; the lock is taken only to store the result.
                std::vector<uint8_t> bytes = sink.Prepare(render(first + k), outputBase + k);
                std::lock_guard<std::mutex> lock(mutex);
                ready.emplace(k, std::move(bytes));
            } catch (...) {
                std::lock_guard<std::mutex> lock(mutex);
                // Only the first exception is kept; later ones usually follow from the stop.
                if (!failure) failure = std::current_exception();
                stop = true;
            }
            changed.notify_all();
        }
    };

    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i) workers.emplace_back(work);
    try {
        while (written < count) {
            std::vector<uint8_t> bytes;
            {
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait(lock, [&] { return stop || ready.count(written) != 0; });
                // After a stop, frames already prepared are dropped, since an earlier one may
                // never arrive.
                if (stop) break;
                bytes = std::move(ready[written]);
                ready.erase(written);
            }
            sink.Put(bytes, outputBase + written);
            {
                std::lock_guard<std::mutex> lock(mutex);
                // Only this thread changes the count, so it reads it unlocked elsewhere, but
                // workers read it too and the change needs the lock. It also moves the window on
                // by one.
                ++written;
            }
            changed.notify_all();
            progress.Done(outputBase + written);
        }
    } catch (...) {
        // An exception from Put must not leave this function yet: destroying a thread that is
        // still joinable ends the program.
        std::lock_guard<std::mutex> lock(mutex);
        if (!failure) failure = std::current_exception();
        stop = true;
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        stop = true;
    }
    changed.notify_all();
    // Workers use this function's locals by reference, so all are joined before it returns or
    // rethrows.
    for (std::thread& t : workers) t.join();
    if (failure) std::rethrow_exception(failure);
}
