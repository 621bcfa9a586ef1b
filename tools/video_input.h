// Video clips as inputs, decoded by the ffmpeg program into RGBA frames of the clip's size and
// frame rate (ffprobe tells the clip's own size and rate).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "tools/cli.h"
#include "tools/image_io.h"

struct Rational {
    int64_t num = 30;
    int64_t den = 1;
    double Value() const { return double(num) / double(den); }
    std::string Text() const { return std::to_string(num) + "/" + std::to_string(den); }
};
// "30", "29.97", "30000/1001"; positive, at most 1000 frames per second.
Rational ParseRate(const std::string& text, const std::string& what);

// A file the command decodes as video, by its extension (.mp4, .mov, .webm, .mkv, .avi, .y4m,
// .gif, ...); everything else is read as a still picture.
bool IsVideoName(const std::string& path);

struct VideoInfo {
    cli::Size size{0, 0};
    Rational rate;
};
VideoInfo ProbeVideo(const std::string& path);  // throws cli::Error naming the file

class ChildProcess;
// The clip's frames at `size` (scaled when the clip's differs) and `rate` (frames dropped or
// repeated when the clip's differs), in order.
class VideoReader {
public:
    VideoReader(const std::string& path, cli::Size size, Rational rate);
    ~VideoReader();
    // The next frame; false at the end of the clip. Throws cli::Error when ffmpeg fails.
    bool Next(Image& frame);
    int64_t FramesRead() const { return count_; }

private:
    std::string path_;
    cli::Size size_;
    std::unique_ptr<ChildProcess> child_;
    int64_t count_ = 0;
    bool ended_ = false;
};
