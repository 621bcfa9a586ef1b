// `transitions clip`: the whole transition as frames. Frame 0 is A and frame N-1 is B byte for
// byte, every frame equals the single render of its part, the bytes do not depend on the number
// of threads, the Y4M stream has its header and frame sizes, an MP4 decodes back to the frames
// written, video clips overlap and join, and every bad case ends with one line and exit 2.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "tests/tools/command_runner.h"

namespace {

using tooltest::FirstDifference;
using tooltest::Picture;
using tooltest::Quote;
using tooltest::ReadFile;
using tooltest::RunCommand;
using tooltest::RunResult;

std::string Path(const std::string& name) {
    return tooltest::TempDir() + "/" + name;
}

std::string Frame(const std::string& prefix, int k) {
    char name[64];
    std::snprintf(name, sizeof name, "%s_%03d.pam", prefix.c_str(), k);
    return Path(name);
}

// Runs a shell line; its exit status (a pipeline's last, or the one picked with PIPESTATUS).
int Shell(const std::string& line) {
    const int raw = std::system(("bash -c " + Quote(line)).c_str());
    return raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

class Clip : public ::testing::Test {
protected:
    void SetUp() override {
        a_ = tooltest::PositionPicture(45, 29, 0);
        b_ = tooltest::PositionPicture(45, 29, 1);
        tooltest::WriteFile(Path("clip_a.pam"), tooltest::PamBytes(a_));
        tooltest::WriteFile(Path("clip_b.pam"), tooltest::PamBytes(b_));
    }
    std::vector<std::string> Inputs() const {
        return {"-a", Path("clip_a.pam"), "-b", Path("clip_b.pam")};
    }
    RunResult RunClip(const std::string& name, std::vector<std::string> more) const {
        std::vector<std::string> args = {"clip", name, "--quiet"};
        for (const std::string& s : Inputs()) args.push_back(s);
        args.insert(args.end(), more.begin(), more.end());
        return RunCommand(args);
    }
    Picture a_, b_;
};

TEST_F(Clip, EndsAreAAndBAndEveryFrameIsItsSingleRender) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::vector<std::string> renderOptions;  // what frame k's single render also needs
        bool exactEnds = true;  // Gradient Wipe's soft edge keeps a trace of B at part 0
    };
    const Case cases[] = {
        {"Iris Round", {}, {}},
        {"Band Wipe", {"--set", "bands=5"}, {"--settings", "0500"}},
        {"Random Wipe", {"--seed", "7"}, {}},
        {"Slide", {"--direction", "left"}, {"--direction", "left"}},
        // A picture registered for the clip stays registered while frames overlap.
        {"Gradient Wipe",
         {"--gradient", Path("gradient.png")},
         {"--gradient", Path("gradient.png")},
         false},
    };
    ASSERT_EQ(RunCommand({"picture", "B", "--size", "32x20", "-o", Path("gradient.png")}).status,
              0);
    constexpr int kFrames = 6;
    for (const Case& c : cases) {
        std::vector<std::string> options = c.options;
        for (const char* s : {"--frames", "6", "-o"}) options.push_back(s);
        options.push_back(Path("f_%03d.pam"));
        const RunResult r = RunClip(c.name, options);
        ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
        if (c.exactEnds) {
            EXPECT_EQ(FirstDifference(tooltest::ReadPam(Frame("f", 0)), a_), "") << c.name;
            EXPECT_EQ(FirstDifference(tooltest::ReadPam(Frame("f", kFrames - 1)), b_), "")
                << c.name;
        }
        for (int k = 0; k < kFrames; ++k) {
            std::vector<std::string> args = {"render",  c.name,
                                             "--part",  std::to_string(k),
                                             "--total", std::to_string(kFrames - 1)};
            for (const std::string& s : Inputs()) args.push_back(s);
            args.insert(args.end(), c.renderOptions.begin(), c.renderOptions.end());
            // Frame k renders with the clip's seed plus k (1 when none is given).
            const bool seeded = c.options.size() > 1 && c.options[0] == "--seed";
            args.push_back("--seed");
            args.push_back(std::to_string((seeded ? std::stoi(c.options[1]) : 1) + k));
            args.push_back("-o");
            args.push_back(Path("single.pam"));
            ASSERT_EQ(RunCommand(args).status, 0) << c.name;
            EXPECT_EQ(ReadFile(Frame("f", k)), ReadFile(Path("single.pam")))
                << c.name << " frame " << k;
        }
    }
}

TEST_F(Clip, EasedCurvesKeepTheExactEnds) {
    for (const char* ease :
         {"in", "out", "in-out", "smoothstep", "cubic-bezier:0.2,1.4,0.6,-0.4"}) {
        const RunResult r =
            RunClip("Cross Dissolve", {"--frames", "5", "--ease", ease, "-o", Path("e_%03d.pam")});
        ASSERT_EQ(r.status, 0) << ease << ": " << r.err;
        EXPECT_EQ(FirstDifference(tooltest::ReadPam(Frame("e", 0)), a_), "") << ease;
        EXPECT_EQ(FirstDifference(tooltest::ReadPam(Frame("e", 4)), b_), "") << ease;
    }
    // Easing in holds the middle frame nearer A than linear progress does.
    ASSERT_EQ(RunClip("Cross Dissolve", {"--frames", "5", "-o", Path("l_%03d.pam")}).status, 0);
    ASSERT_EQ(RunClip("Cross Dissolve", {"--frames", "5", "--ease", "in", "-o", Path("i_%03d.pam")})
                  .status,
              0);
    const Picture linear = tooltest::ReadPam(Frame("l", 2)), in = tooltest::ReadPam(Frame("i", 2));
    ASSERT_EQ(linear.width, 45);
    ASSERT_EQ(in.width, 45);
    // Pixel (10, 10): A's red channel is 10, B's is 10 too, but the tag bit of blue differs.
    EXPECT_LT(in.At(10, 10)[2], linear.At(10, 10)[2]);
}

// Eight threads give the bytes of one, and leave no host object alive (counted over the clip).
TEST_F(Clip, TheBytesDoNotDependOnTheThreads) {
    for (const char* name : {"Page Peel", "Random Wipe", "Iris Shapes", "Cross Zoom"}) {
        const RunResult one =
            RunClip(name, {"--frames", "12", "--threads", "1", "-o", Path("t1.y4m")});
        const RunResult eight = RunClip(
            name, {"--frames", "12", "--threads", "8", "--check-leaks", "-o", Path("t8.y4m")});
        ASSERT_EQ(one.status, 0) << name << ": " << one.err;
        ASSERT_EQ(eight.status, 0) << name << ": " << eight.err;
        const std::string first = ReadFile(Path("t1.y4m"));
        EXPECT_GT(first.size(), 12u * 45 * 29);
        EXPECT_TRUE(first == ReadFile(Path("t8.y4m"))) << name;
    }
}

// The same for every registered transition, on the built-in pictures.
TEST(ClipSweep, EveryTransitionGivesTheSameBytesOnOneAndEightThreads) {
    int checked = 0;
    for (const std::string& line : tooltest::Lines(RunCommand({"list"}).out)) {
        const std::string name = line.substr(line.rfind('\t') + 1);
        std::string bytes[2];
        for (int i = 0; i < 2; ++i) {
            const RunResult r = RunCommand({"clip", name, "--size", "48x32", "--frames", "8",
                                            "--threads", i ? "8" : "1", "--quiet", "-o", "-"});
            ASSERT_EQ(r.status, 0) << name << ": " << r.err;
            bytes[i] = r.out;
        }
        EXPECT_TRUE(bytes[0] == bytes[1]) << name;
        ++checked;
    }
    EXPECT_EQ(checked, 72);
}

TEST_F(Clip, Y4mHeaderAndFrameSizes) {
    const RunResult r = RunClip("Wipe", {"--frames", "7", "--fps", "30000/1001", "-o", "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string header = "YUV4MPEG2 W45 H29 F30000:1001 Ip A1:1 C420jpeg XYSCSS=420JPEG\n";
    ASSERT_EQ(r.out.compare(0, header.size(), header), 0) << r.out.substr(0, 80);
    const size_t frame = 6 + 45 * 29 + 2 * 23 * 15;  // "FRAME\n", Y, and U, V rounded up
    ASSERT_EQ(r.out.size(), header.size() + 7 * frame);
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(r.out.compare(header.size() + k * frame, 6, "FRAME\n"), 0) << k;
    // The first frame's luma is A's: pixel (0, 0) is black.
    EXPECT_EQ(uint8_t(r.out[header.size() + 6]), 16);
    // --raw: RGBA frames without a header, the first being A itself.
    const RunResult raw = RunClip("Wipe", {"--frames", "3", "--raw", "-o", "-"});
    ASSERT_EQ(raw.status, 0) << raw.err;
    ASSERT_EQ(raw.out.size(), 3u * 45 * 29 * 4);
    EXPECT_EQ(raw.out.substr(0, a_.rgba.size()), std::string(a_.rgba.begin(), a_.rgba.end()));
}

TEST_F(Clip, AnMp4DecodesBackToTheFramesWritten) {
    const RunResult r = RunClip("Iris Round", {"--frames", "9", "-o", Path("clip.mp4")});
    ASSERT_EQ(r.status, 0) << r.err;
    // 45x29 is odd both ways: padded to even sizes (said on standard error unless --quiet).
    const std::string probe = Path("probe.txt");
    ASSERT_EQ(Shell("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                    "stream=width,height,nb_read_frames -of csv=p=0 " +
                    Quote(Path("clip.mp4")) + " >" + Quote(probe)),
              0);
    EXPECT_EQ(ReadFile(probe), "46,30,9\n");
    EXPECT_EQ(access((Path("clip.mp4") + ".partial").c_str(), F_OK), -1);
}

TEST_F(Clip, VideoClipsOverlapAndJoin) {
    // Two 12-frame clips at 10 frames/s, lossless so that decoding them again gives the same
    // pixels the command saw.
    for (const char* which : {"va", "vb"})
        ASSERT_EQ(Shell(std::string("ffmpeg -v error -y -f lavfi -i ") +
                        (which[1] == 'a' ? "testsrc" : "smptebars") +
                        "=size=48x32:rate=10 -frames:v 12 -pix_fmt yuv444p " +
                        Quote(Path(std::string(which) + ".y4m"))),
                  0);
    const RunResult r =
        RunCommand({"clip", "Cross Dissolve", "--quiet", "-a", Path("va.y4m"), "-b", Path("vb.y4m"),
                    "--frames", "4", "--full", "-o", Path("v_%03d.pam")});
    ASSERT_EQ(r.status, 0) << r.err;
    // A's 12 frames, of which the last 4 overlap B's first 4, then B's other 8: 20 frames.
    EXPECT_EQ(access(Frame("v", 19).c_str(), F_OK), 0);
    EXPECT_EQ(access(Frame("v", 20).c_str(), F_OK), -1);
    // The transition starts on A's frame 8 exactly and ends on B's frame 3.
    const std::string decodedA = Path("va.rgba"), decodedB = Path("vb.rgba");
    ASSERT_EQ(Shell("ffmpeg -v error -y -i " + Quote(Path("va.y4m")) +
                    " -f rawvideo -pix_fmt rgba " + Quote(decodedA) + " && ffmpeg -v error -y -i " +
                    Quote(Path("vb.y4m")) + " -f rawvideo -pix_fmt rgba " + Quote(decodedB)),
              0);
    const size_t frame = 48 * 32 * 4;
    const Picture start = tooltest::ReadPam(Frame("v", 8)), end = tooltest::ReadPam(Frame("v", 11));
    ASSERT_EQ(start.width, 48);
    EXPECT_TRUE(std::string(start.rgba.begin(), start.rgba.end()) ==
                ReadFile(decodedA).substr(8 * frame, frame));
    EXPECT_TRUE(std::string(end.rgba.begin(), end.rgba.end()) ==
                ReadFile(decodedB).substr(3 * frame, frame));
    // Without --full only the overlap is written.
    const RunResult overlap =
        RunCommand({"clip", "Cross Dissolve", "--quiet", "-a", Path("va.y4m"), "-b", Path("vb.y4m"),
                    "--overlap", "0.5", "-o", Path("o.y4m")});
    ASSERT_EQ(overlap.status, 0) << overlap.err;
    EXPECT_EQ(ReadFile(Path("o.y4m")).size(),
              std::string("YUV4MPEG2 W48 H32 F10:1 Ip A1:1 C420jpeg XYSCSS=420JPEG\n").size() +
                  5 * (6 + 48 * 32 + 2 * 24 * 16));
}

TEST_F(Clip, BadInputEndsWithOneLineAndNothingUnderTheFinalName) {
    tooltest::WriteFile(Path("broken.mp4"), "not a video at all");
    struct Case {
        const char* what;
        std::string line;    // a shell line (the command is $T)
        const char* needle;  // in its one line of standard error
        std::string absent;  // a file that must not exist afterwards
    };
    const std::string t = Quote(tooltest::BuildDir() + "/transitions");
    // An ffmpeg that fails the way a build without the encoder does.
    const std::string fake = Path("fake_ffmpeg");
    ASSERT_EQ(Shell("mkdir -p " + Quote(fake)), 0);
    tooltest::WriteFile(
        fake + "/ffmpeg",
        "#!/bin/sh\ncat >/dev/null\necho \"Unknown encoder 'libx264'\" >&2\nexit 1\n");
    ASSERT_EQ(Shell("chmod +x " + Quote(fake + "/ffmpeg")), 0);
    const std::string in = " -a " + Quote(Path("clip_a.pam")) + " -b " + Quote(Path("clip_b.pam"));
    const Case cases[] = {
        {"no ffmpeg", "PATH=/nonexistent " + t + " clip Wipe --frames 3 -o " + Quote(Path("n.mp4")),
         "needs the ffmpeg program, which is not on PATH", Path("n.mp4")},
        {"undecodable video",
         t + " clip Wipe --frames 3 -a " + Quote(Path("broken.mp4")) + " -o " +
             Quote(Path("u.y4m")),
         "cannot decode as video", Path("u.y4m")},
        {"unwritable output", t + " clip Wipe" + in + " --frames 3 -o /nonexistent/dir/x.y4m",
         "cannot create", "/nonexistent/dir/x.y4m"},
        {"encoder error",
         "PATH=" + Quote(fake) + ":$PATH " + t + " clip Wipe --quiet" + in + " --frames 3 -o " +
             Quote(Path("e.mp4")),
         "e.mp4: ffmpeg failed: Unknown encoder 'libx264'", Path("e.mp4")},
        {"closed pipe",
         t + " clip Wipe" + in + " --frames 50 -o - | head -c 10 >/dev/null; exit ${PIPESTATUS[0]}",
         "standard output was closed", ""},
        {"out of range",
         t + " clip 'Band Wipe'" + in + " --set bands=99 -o " + Quote(Path("r.y4m")),
         "bands takes 2 to 32", Path("r.y4m")},
        {"unknown field",
         t + " clip 'Band Wipe'" + in + " --set stripes=3 -o " + Quote(Path("r.y4m")),
         "(fields of BandWipe: bands)", Path("r.y4m")},
        {"one frame", t + " clip Wipe" + in + " --frames 1 -o " + Quote(Path("r.y4m")),
         "--frames: 1 is outside 2..", Path("r.y4m")},
        {"picture without a number", t + " clip Wipe" + in + " -o " + Quote(Path("r.png")),
         "needs a numbered name", Path("r.png")},
        {"bad easing", t + " clip Wipe" + in + " --ease bounce -o " + Quote(Path("r.y4m")),
         "not one of linear, in, out", Path("r.y4m")},
        {"bad rate", t + " clip Wipe" + in + " --fps 0 -o " + Quote(Path("r.y4m")),
         "not a frame rate", Path("r.y4m")},
    };
    for (const Case& c : cases) {
        const std::string err = Path("bad.err");
        const int status = Shell("{ " + c.line + "; } 2>" + Quote(err));
        EXPECT_EQ(status, 2) << c.what;
        const std::string said = ReadFile(err);
        EXPECT_EQ(tooltest::Lines(said).size(), 1u) << c.what << ": " << said;
        EXPECT_NE(said.find(c.needle), std::string::npos) << c.what << ": " << said;
        if (!c.absent.empty()) {
            EXPECT_EQ(access(c.absent.c_str(), F_OK), -1) << c.what;
        }
    }
}

}  // namespace
