// Where a clip's frames go, chosen by the output name: a numbered picture sequence
// (frames_%04d.png or .pam), a Y4M file, standard output ("-": Y4M, or raw RGBA with --raw), or
// an encoded video (.mp4, .mov, .webm, .gif) through the ffmpeg program. Files are written under
// a temporary name and renamed when complete, so nothing half-written carries the final name.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/cli.h"
#include "tools/image_io.h"
#include "tools/video_input.h"

struct ClipFormat {
    cli::Size size{0, 0};
    Rational rate;
    bool raw = false;    // "-": raw RGBA frames instead of Y4M
    bool quiet = false;  // no notes on standard error
};

class ClipSink {
public:
    virtual ~ClipSink() = default;  // an unfinished sink removes what it wrote
    // Any thread: the bytes frame `index` becomes (a sequence writes its own file here).
    virtual std::vector<uint8_t> Prepare(const Image& frame, int64_t index) const = 0;
    // One thread, in frame order. Throws cli::Error (a broken pipe, a failed encoder).
    virtual void Put(const std::vector<uint8_t>& bytes, int64_t index) = 0;
    // After the last frame: completes the output and gives it its name. Throws cli::Error.
    virtual void Finish() = 0;
};

// Checks the name before anything is rendered (kind, the ffmpeg program); throws cli::Error.
void CheckClipOutput(const std::string& output);
std::unique_ptr<ClipSink> OpenClipSink(const std::string& output, const ClipFormat& format);

// The Y4M stream header and one frame in 4:2:0 (BT.601, studio range; chroma of each 2x2 block
// averaged, odd sizes rounding the chroma planes up), as the sinks write them.
std::string Y4mHeader(cli::Size size, Rational rate);
std::vector<uint8_t> Y4mFrame(const Image& frame);
