// Frames rendered on several threads and written in order: workers take the next frame number,
// render it and prepare its output bytes; the calling thread writes them strictly in frame order.
// At most a few frames per worker wait to be written, so memory stays bounded.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "tools/clip_output.h"

// A progress line on standard error ("frame 12 of 60, 31.2 frames/s, 0:02 left"), only when it
// is a terminal and not quiet; cleared at the end.
class ProgressLine {
public:
    ProgressLine(int64_t total, bool quiet);
    ~ProgressLine();
    void Done(int64_t framesWritten);

private:
    int64_t total_;
    bool shown_;
    double start_;
    double lastDraw_ = -1;
};

// Renders frames first .. first + count - 1 through `render` (called from any thread with a
// frame number, returning the frame), writing each as output frame `outputBase + k - first`.
// Exceptions from any thread stop the run and are thrown here.
void RunFramePipeline(int64_t first, int64_t count, int threads,
                      const std::function<Image(int64_t)>& render, ClipSink& sink,
                      int64_t outputBase, ProgressLine& progress);

// The number of threads for "--threads 0" (all cores).
int DefaultThreads();
