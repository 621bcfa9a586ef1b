/*
 * Turns an output name into a sink and moves a clip's frames through it. CheckClipOutput decides
 * whether the name can be written, and OpenClipSink runs that check again before it picks numbered
 * pictures, a byte stream or an ffmpeg child. A frame goes through Prepare, which makes its bytes
 * without changing the sink, then Put, which passes them on in order; Finish closes the run. The
 * sinks that produce one file write under TemporaryName, and their Finish moves the result with
 * RenameIntoPlace; a sink destroyed before that removes its temporary file.
 */
#include "tools/clip_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/subprocess.h"

namespace {

std::string Lower(std::string s) {
    // The cast matters: tolower is undefined for negative values, which a plain char holding a
    // byte of 0x80 or more can be.
    for (char& c : s) c = char(std::tolower(uint8_t(c)));
    return s;
}

// Lower-cased and with its dot, so "out/Clip.MP4" gives ".mp4". A dot that belongs to a folder
// does not count: "v1.2/clip" gives "".
std::string Extension(const std::string& path) {
    const size_t slash = path.rfind('/'), dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return Lower(path.substr(dot));
}

// A name beside the final one, in the same folder so that rename replaces it in one step.
std::string TemporaryName(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    // For "out/clip.mp4" in process 812 this is "out/.clip.mp4.812.partial". The process id keeps
    // two runs with the same output apart. The name no longer ends in the real extension, so
    // whoever writes it must be told the format.
    return dir + "." + base + "." + std::to_string(getpid()) + ".partial";
}

// On failure the temporary file is removed here, so callers give up their own claim to it before
// calling.
void RenameIntoPlace(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        // Read before std::remove, which may overwrite errno.
        const std::string why = std::strerror(errno);
        std::remove(from.c_str());
        throw cli::Error(to + ": cannot write (" + why + ")");
    }
}

// A frame's numbered name from a pattern with one %d, %4d or %04d.
struct Pattern {
    std::string before, after;
    int width = 0;
    bool zeros = false;
};

// Accepts exactly one '%' in the whole path, folders included, and fills *out only on success.
// "frames_%04d.png" gives before "frames_", width 4, zeros true and after ".png".
bool ParsePattern(const std::string& text, Pattern* out) {
    const size_t at = text.find('%');
    if (at == std::string::npos) return false;
    size_t i = at + 1;
    Pattern p;
    if (i < text.size() && text[i] == '0') p.zeros = true, ++i;
    // The bound of 100 stops the number from growing without limit: after "123" the loop ends, and
    // a further digit is then not the 'd' expected next. Widths from 13 up that do reach a 'd' are
    // refused below.
    while (i < text.size() && std::isdigit(uint8_t(text[i])) && p.width < 100)
        p.width = p.width * 10 + (text[i++] - '0');
    if (i >= text.size() || text[i] != 'd') return false;
    p.before = text.substr(0, at);
    p.after = text.substr(i + 1);
    if (p.after.find('%') != std::string::npos || p.width > 12) return false;
    *out = p;
    return true;
}

std::string Numbered(const Pattern& p, int64_t index) {
    std::string digits = std::to_string(index);
    // The width is a minimum, never a cut: with %04d, index 37 becomes "0037" and 12345 stays
    // "12345".
    if (int(digits.size()) < p.width)
        digits.insert(0, size_t(p.width) - digits.size(), p.zeros ? '0' : ' ');
    return p.before + digits + p.after;
}

bool IsEncoded(const std::string& ext) {
    return ext == ".mp4" || ext == ".mov" || ext == ".webm" || ext == ".gif" || ext == ".mkv";
}

std::vector<uint8_t> RgbBytes(const Image& frame) {
    // Both sides are widened before multiplying, so a large frame does not overflow int. Alpha is
    // dropped, leaving three bytes per pixel in the rgb24 layout that EncoderSink announces to
    // ffmpeg.
    std::vector<uint8_t> rgb(size_t(frame.width) * size_t(frame.height) * 3);
    const uint8_t* in = frame.rgba.data();
    for (size_t i = 0, n = rgb.size() / 3; i < n; ++i, in += 4) {
        rgb[3 * i] = in[0];
        rgb[3 * i + 1] = in[1];
        rgb[3 * i + 2] = in[2];
    }
    return rgb;
}

class SequenceSink : public ClipSink {
public:
    explicit SequenceSink(Pattern pattern) : pattern_(std::move(pattern)) {}
    // Can run on several threads because it only reads pattern_, and each index has a file name of
    // its own.
    std::vector<uint8_t> Prepare(const Image& frame, int64_t index) const override {
        WriteImageFile(Numbered(pattern_, index), frame);  // renamed into place when complete
        return {};
    }
    // Nothing is left to do: Prepare has already written the picture and returned an empty vector.
    void Put(const std::vector<uint8_t>&, int64_t) override {}
    void Finish() override {}

private:
    Pattern pattern_;
};

// Y4M or raw frames into a file descriptor: a temporary file, or standard output.
class StreamSink : public ClipSink {
public:
    StreamSink(const std::string& output, const ClipFormat& format)
        : output_(output), raw_(format.raw) {
        if (output == "-") {
            // temporary_ stays empty for standard output. The destructor and Finish take that as
            // the sign that there is nothing to close, remove or rename.
            fd_ = 1;
        } else {
            temporary_ = TemporaryName(output);
            // O_CLOEXEC keeps the descriptor from leaking into programs started while the clip is
            // being written.
            fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd_ < 0)
                throw cli::Error(output + ": cannot create (" + std::strerror(errno) + ")");
        }
        if (!raw_) {
            const std::string header = Y4mHeader(format.size, format.rate);
            // The header has to precede every frame, so it is sent while opening; index -1 tells
            // Send that no frame is involved.
            Send(reinterpret_cast<const uint8_t*>(header.data()), header.size(), -1);
        }
    }
    // A temporary_ that is still set means Finish never got to its end, so the partial file goes.
    ~StreamSink() override {
        if (!temporary_.empty()) {
            ::close(fd_);
            std::remove(temporary_.c_str());
        }
    }
    std::vector<uint8_t> Prepare(const Image& frame, int64_t) const override {
        if (raw_) return frame.rgba;
        return Y4mFrame(frame);
    }
    void Put(const std::vector<uint8_t>& bytes, int64_t index) override {
        Send(bytes.data(), bytes.size(), index);
    }
    void Finish() override {
        if (temporary_.empty()) return;
        // Closing comes before the rename because close can still report a failed write, and the
        // final name must not appear in that case.
        const bool closed = ::close(fd_) == 0;
        fd_ = -1;
        if (!closed) {
            std::remove(temporary_.c_str());
            temporary_.clear();
            throw cli::Error(output_ + ": cannot write (" + std::strerror(errno) + ")");
        }
        const std::string from = temporary_;
        // Cleared first, so that the destructor neither closes fd_ again nor removes a file that
        // RenameIntoPlace now answers for.
        temporary_.clear();
        RenameIntoPlace(from, output_);
    }

private:
    void Send(const uint8_t* bytes, size_t size, int64_t index) {
        if (WriteFully(fd_, bytes, size)) return;
        // A reader such as head that stops early gets its own message. EPIPE arrives here only
        // when SIGPIPE is ignored or handled; by default the signal ends the process first.
        if (fd_ == 1 && errno == EPIPE)
            throw cli::Error("standard output was closed by its reader" +
                             (index >= 0 ? " at frame " + std::to_string(index) : std::string()));
        throw cli::Error((fd_ == 1 ? std::string("standard output") : output_) +
                         ": cannot write (" + std::strerror(errno) + ")");
    }

    std::string output_, temporary_;
    bool raw_;
    int fd_ = -1;
};

class EncoderSink : public ClipSink {
public:
    // Expects a name that IsEncoded accepts, since the extension selects both filters and codec.
    // Options placed before "-i" describe the input: raw frames carry no header, so pixel format,
    // size and rate must be spelled out, and every frame must have exactly width * height * 3
    // bytes or all later ones would be shifted.
    EncoderSink(const std::string& output, const ClipFormat& format)
        : output_(output), temporary_(TemporaryName(output)) {
        const std::string ext = Extension(output);
        const std::string ffmpeg = RequireProgram("ffmpeg", "writing " + ext.substr(1) + " video");
        std::vector<std::string> args = {
            ffmpeg,
            "-v",
            "error",
            "-nostdin",
            "-y",
            "-f",
            "rawvideo",
            "-pix_fmt",
            "rgb24",
            "-s",
            std::to_string(format.size.width) + "x" + std::to_string(format.size.height),
            "-framerate",
            format.rate.Text(),
            "-i",
            "-"};
        const bool odd = format.size.width % 2 || format.size.height % 2;
        std::string filters;
        if (ext == ".gif") {
            // One copy of the frames builds a palette and the other is drawn with it. GIF stores
            // palette indices, not 4:2:0 chroma, so odd sizes need no padding here.
            filters =
                "split[a][b];[a]palettegen=stats_mode=diff[p];[b][p]paletteuse=dither=bayer:bayer_"
                "scale=5:diff_mode=rectangle";
            args.insert(args.end(), {"-vf", filters, "-loop", "0", "-f", "gif"});
        } else {
            // 4:2:0 video wants even sizes: an odd side gets one black row or column.
            if (odd) {
                // Rounds each side up to even, 1921x1080 becoming 1922x1080. The picture stays at
                // the top left, so the black goes to the right or bottom. The note below does the
                // same sum with width + width % 2.
                filters = "pad=ceil(iw/2)*2:ceil(ih/2)*2";
                if (!format.quiet)
                    std::fprintf(stderr,
                                 "transitions: note: %s video in 4:2:0 needs even sizes; %dx%d is "
                                 "padded to %dx%d with black\n",
                                 ext.c_str() + 1, format.size.width, format.size.height,
                                 format.size.width + format.size.width % 2,
                                 format.size.height + format.size.height % 2);
                args.insert(args.end(), {"-vf", filters});
            }
            // "-b:v 0" goes with "-crf" for VP9 to get constant quality without a bitrate cap.
            // "-f" is given in each branch because ffmpeg would otherwise guess the container from
            // the name, which ends in ".partial".
            if (ext == ".webm")
                args.insert(args.end(), {"-c:v", "libvpx-vp9", "-crf", "32", "-b:v", "0", "-row-mt",
                                         "1", "-deadline", "good", "-cpu-used", "4", "-pix_fmt",
                                         "yuv420p", "-f", "webm"});
            else
                args.insert(args.end(), {"-c:v", "libx264", "-crf", "18", "-preset", "medium",
                                         "-pix_fmt", "yuv420p", "-f",
                                         ext == ".mov"   ? "mov"
                                         : ext == ".mkv" ? "matroska"
                                                         : "mp4"});
        }
        args.push_back(temporary_);
        child_ = std::make_unique<ChildProcess>(args, true, false);
    }
    ~EncoderSink() override {
        // The child goes before the file: in the other order an ffmpeg that had not opened its
        // output yet could create it again after the removal.
        child_.reset();
        if (!finished_) std::remove(temporary_.c_str());
    }
    std::vector<uint8_t> Prepare(const Image& frame, int64_t) const override {
        return RgbBytes(frame);
    }
    void Put(const std::vector<uint8_t>& bytes, int64_t) override {
        if (!child_->Write(bytes.data(), bytes.size())) Failed();
    }
    void Finish() override {
        if (child_->Finish() != 0) Failed();
        // Set before the rename, as RenameIntoPlace removes the temporary file itself when it
        // fails.
        finished_ = true;
        RenameIntoPlace(temporary_, output_);
    }

private:
    [[noreturn]] void Failed() {
        child_->Finish();
        const std::string why = child_->LastErrorLine();
        throw cli::Error(output_ + ": ffmpeg failed" + (why.empty() ? std::string() : ": " + why));
    }

    std::string output_, temporary_;
    std::unique_ptr<ChildProcess> child_;
    bool finished_ = false;
};

}  // namespace

void CheckClipOutput(const std::string& output) {
    if (output.empty()) throw cli::Error("clip: no output (-o FILE, or -o - for standard output)");
    if (output == "-") {
        if (isatty(1))
            throw cli::Error(
                "-o -: standard output is a terminal; pipe it into a program or name "
                "a file");
        return;
    }
    // The folder must take new files before anything is rendered or encoded.
    const size_t slash = output.rfind('/');
    // A bare name is checked against the current folder, "."; otherwise the slash is kept, so
    // "/clip.mp4" checks "/".
    const std::string dir = slash == std::string::npos ? "." : output.substr(0, slash + 1);
    if (access(dir.c_str(), W_OK) != 0)
        throw cli::Error(output + ": cannot create (" + std::strerror(errno) + ")");
    const std::string ext = Extension(output);
    Pattern pattern;
    if (ext == ".png" || ext == ".pam") {
        if (!ParsePattern(output, &pattern))
            throw cli::Error(output +
                             ": a clip of pictures needs a numbered name such as "
                             "frames_%04d" +
                             ext);
        return;
    }
    if (ext == ".y4m") return;
    if (IsEncoded(ext)) {
        RequireProgram("ffmpeg", "writing " + ext.substr(1) + " video");
        return;
    }
    throw cli::Error(output +
                     ": unknown kind of output; use frames_%04d.png, frames_%04d.pam, "
                     ".y4m, .mp4, .mov, .webm, .gif or - (standard output)");
}

std::unique_ptr<ClipSink> OpenClipSink(const std::string& output, const ClipFormat& format) {
    CheckClipOutput(output);
    const std::string ext = Extension(output);
    Pattern pattern;
    if (output != "-" && (ext == ".png" || ext == ".pam") && ParsePattern(output, &pattern))
        return std::make_unique<SequenceSink>(pattern);
    if (IsEncoded(ext) && output != "-") return std::make_unique<EncoderSink>(output, format);
    // After the check only "-" and .y4m names get this far.
    return std::make_unique<StreamSink>(output, format);
}

// The rate is written as a fraction to stay exact: 30000/1001 gives "F30000:1001". "Ip" marks
// progressive frames and "A1:1" square pixels.
std::string Y4mHeader(cli::Size size, Rational rate) {
    return "YUV4MPEG2 W" + std::to_string(size.width) + " H" + std::to_string(size.height) + " F" +
           std::to_string(rate.num) + ":" + std::to_string(rate.den) +
           " Ip A1:1 C420jpeg XYSCSS=420JPEG\n";
}

std::vector<uint8_t> Y4mFrame(const Image& f) {
    const size_t w = size_t(f.width), h = size_t(f.height), cw = (w + 1) / 2, ch = (h + 1) / 2;
    static const char kFrame[] = "FRAME\n";
    // The 6 is "FRAME\n" without its terminating zero. A 5x3 frame has 3x2 chroma planes and takes
    // 6 + 15 + 2 * 6 = 33 bytes.
    std::vector<uint8_t> out(6 + w * h + 2 * cw * ch);
    std::memcpy(out.data(), kFrame, 6);
    uint8_t* y = out.data() + 6;
    uint8_t* u = y + w * h;
    uint8_t* v = u + cw * ch;
    // Fixed point with 8 fraction bits, where 128 rounds. White gives (220 * 255 + 128) >> 8 =
    // 219, plus 16 is 235; black gives 16.
    for (size_t row = 0; row < h; ++row) {
        const uint8_t* p = f.rgba.data() + row * w * 4;
        for (size_t x = 0; x < w; ++x, p += 4)
            y[row * w + x] = uint8_t(((66 * p[0] + 129 * p[1] + 25 * p[2] + 128) >> 8) + 16);
    }
    for (size_t cy = 0; cy < ch; ++cy)
        for (size_t cx = 0; cx < cw; ++cx) {
            int r = 0, g = 0, b = 0, n = 0;
            // Blocks on an odd right or bottom edge hold two pixels or one. n is never zero,
            // because 2 * cy < h and 2 * cx < w for every chroma sample.
            for (size_t dy = 0; dy < 2 && 2 * cy + dy < h; ++dy)
                for (size_t dx = 0; dx < 2 && 2 * cx + dx < w; ++dx) {
                    const uint8_t* p = f.rgba.data() + ((2 * cy + dy) * w + 2 * cx + dx) * 4;
                    r += p[0], g += p[1], b += p[2], ++n;
                }
            r = (r + n / 2) / n, g = (g + n / 2) / n, b = (b + n / 2) / n;
            // Each row of weights adds up to zero, so any grey gives 128 in both planes. Pure blue
            // gives a U of 112 + 128 = 240.
            u[cy * cw + cx] = uint8_t(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
            v[cy * cw + cx] = uint8_t(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
        }
    return out;
}
