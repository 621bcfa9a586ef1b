/*
 * Turns a video file into RGBA frames by running two helper programs and reading their output
 * pipes. ProbeVideo asks ffprobe for the first video stream's size and rate, and ParseRate reduces
 * the rate text to lowest terms. VideoReader has ffmpeg resample and scale the clip, and Next cuts
 * the raw output into frames by byte count alone. Decoding failures become cli::Error with the
 * child's last error line when there is one.
 */
#include "tools/video_input.h"

#include <cmath>
#include <cstdio>
#include <numeric>
#include <string_view>
#include <vector>

#include "tools/subprocess.h"

// A fraction keeps its exact ratio, while a decimal is rounded to thousandths: "29.97" becomes
// 29970/1000, then 2997/100.
Rational ParseRate(const std::string& text, const std::string& what) {
    Rational r;
    const size_t slash = text.find('/');
    if (slash != std::string::npos) {
        r.num = cli::ParseInteger(text.substr(0, slash), 1, 1000000000, what);
        r.den = cli::ParseInteger(text.substr(slash + 1), 1, 1000000000, what);
    } else {
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        if (text.empty() || *end != 0 || !std::isfinite(v) || v <= 0)
            throw cli::Error(what + ": \"" + text +
                             "\" is not a frame rate (30, 29.97, 30000/1001)");
        r.den = 1000;
        r.num = std::llround(v * 1000);
    }
    const int64_t g = std::gcd(r.num, r.den);
    r.num /= g, r.den /= g;
    // A tiny decimal such as 0.0004 has been rounded to a numerator of 0 by now, which the second
    // test refuses.
    if (r.Value() > 1000 || r.num < 1)
        throw cli::Error(what + ": " + text + " is outside 0.001..1000 frames per second");
    return r;
}

bool IsVideoName(const std::string& path) {
    static const char* const kExtensions[] = {".mp4", ".mov",  ".webm", ".mkv", ".avi", ".m4v",
                                              ".mpg", ".mpeg", ".ts",   ".y4m", ".gif", ".mxf",
                                              ".ogv", ".flv",  ".wmv",  ".3gp"};
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos) return false;
    std::string ext = path.substr(dot);
    // Where char is signed, a byte above 127 would reach tolower as a negative value, which is
    // undefined; the cast prevents that.
    for (char& c : ext) c = char(std::tolower(uint8_t(c)));
    for (const char* e : kExtensions)
        if (ext == e) return true;
    return false;
}

VideoInfo ProbeVideo(const std::string& path) {
    const std::string ffprobe = RequireProgram("ffprobe", "reading the video " + path);
    ChildProcess probe(
        {ffprobe, "-v", "error", "-select_streams", "v:0", "-show_entries",
         "stream=width,height,r_frame_rate", "-of", "default=noprint_wrappers=1", path},
        false, true);
    std::string text;
    // Read succeeds only on a full count and the length of this text is not known beforehand, so
    // it is taken byte by byte, up to 4096.
    uint8_t c;
    while (text.size() < 4096 && probe.Read(&c, 1)) text.push_back(char(c));
    const int status = probe.Finish();
    VideoInfo info;
    int64_t w = 0, h = 0;
    std::string rate;
    for (const std::string& line : cli::SplitList(text, '\n')) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "width") w = std::atoll(value.c_str());
        if (key == "height") h = std::atoll(value.c_str());
        if (key == "r_frame_rate") rate = value;
    }
    // ffprobe can exit with 0 for a file without a video stream; w and h then stay 0 and reveal
    // it.
    if (status != 0 || w <= 0 || h <= 0) {
        const std::string why = probe.LastErrorLine();
        throw cli::Error(path + ": cannot decode as video" +
                         (why.empty() ? std::string(" (no video stream)") : ": " + why));
    }
    info.size = {int32_t(w), int32_t(h)};
    cli::CheckSize(info.size, path);
    try {
        info.rate = ParseRate(rate, path);
    } catch (const cli::Error&) {
        info.rate = Rational{};  // a stream without a rate (a still in a container): 30
    }
    return info;
}

VideoReader::VideoReader(const std::string& path, cli::Size size, Rational rate)
    : path_(path), size_(size) {
    const std::string ffmpeg = RequireProgram("ffmpeg", "reading the video " + path);
    const std::string filters = "fps=" + rate.Text() + ",scale=" + std::to_string(size.width) +
                                ":" + std::to_string(size.height) + ":flags=bicubic";
    // Raw RGBA output carries no headers, so a frame is exactly width * height * 4 bytes, the
    // count Next relies on.
    child_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{ffmpeg, "-v", "error", "-nostdin", "-i", path, "-an", "-vf",
                                 filters, "-f", "rawvideo", "-pix_fmt", "rgba", "-"},
        false, true);
}

// Defaulted here, not in the header, because unique_ptr needs the complete ChildProcess type to
// delete it.
VideoReader::~VideoReader() = default;

bool VideoReader::Next(Image& frame) {
    if (ended_) return false;
    if (frame.width != size_.width || frame.height != size_.height)
        frame = Image(size_.width, size_.height);
    if (child_->Read(frame.rgba.data(), frame.rgba.size())) {
        ++count_;
        return true;
    }
    // Set before the possible throw, so a later call returns false instead of reading from a
    // finished child.
    ended_ = true;
    if (child_->Finish() != 0 || count_ == 0) {
        const std::string why = child_->LastErrorLine();
        throw cli::Error(path_ + ": cannot decode as video" +
                         (why.empty() ? std::string(" (no frames)") : ": " + why));
    }
    return false;
}
