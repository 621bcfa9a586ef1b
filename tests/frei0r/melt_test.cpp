// The plug-ins inside the real melt: two still pictures on two tracks, our transition between them
// with progress keyframed from 0 to 1, frames written raw in RGBA; each frame equals what the
// command renders at the same progress, the first is A and the last B. And melt lists our
// parameters.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/frei0r/plugin_loader.h"
#include "tests/support/picture_files.h"

// Set by the build where the plug-ins are built; elsewhere the tests skip before using them.
#ifndef TEST_CMAKE_COMMAND
#define TEST_CMAKE_COMMAND "cmake"
#define TEST_INSTALL_LIBDIR "lib"
#endif

namespace {

using frei0r_test::Words;
using tooltest::Quote;

constexpr int kWidth = 42, kHeight = 30, kFrames = 5, kTotal = 10000;

bool HaveMelt() {
#if defined(TEST_NO_MELT)
    return false;  // a sanitized build: melt cannot load its plug-ins
#else
    return std::system("command -v melt >/dev/null 2>&1") == 0;
#endif
}

// The position pictures as PNG files (melt and the command read the same bytes).
std::string PictureFile(int tag) {
    const tooltest::Picture p = tooltest::PositionPicture(kWidth, kHeight, tag);
    return test_pictures::Write(test_pictures::TempPath(tag ? "b.png" : "a.png"),
                                test_pictures::Png(kWidth, kHeight, [&](int32_t x, int32_t y) {
                                    const uint8_t* px = p.At(x, y);
                                    return uint32_t(px[0]) << 16 | uint32_t(px[1]) << 8 | px[2];
                                }));
}

std::string ProfileFile() {
    return test_pictures::Write(test_pictures::TempPath("profile"), [] {
        const std::string text =
            "description=frei0r test\nframe_rate_num=25\nframe_rate_den=1\nwidth=" +
            std::to_string(kWidth) + "\nheight=" + std::to_string(kHeight) +
            "\nprogressive=1\nsample_aspect_num=1\nsample_aspect_den=1\n"
            "display_aspect_num=7\ndisplay_aspect_den=5\ncolorspace=709\n";
        return std::vector<uint8_t>(text.begin(), text.end());
    }());
}

// Runs a shell command line with our plug-in folder (or `folder`) as the only frei0r folder; its
// exit status.
int RunWithPlugins(const std::string& line, const std::string& log,
                   const std::string& folder = frei0r_test::PluginFolder()) {
    const std::string command =
        "FREI0R_PATH=" + Quote(folder) + " " + line + " >" + Quote(log) + " 2>&1 </dev/null";
    const int raw = std::system(command.c_str());
    return raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// The frames melt renders, kFrames of them, as RGBA words; empty when melt failed.
std::vector<std::vector<uint32_t>> MeltFrames(
    const std::string& plugin, const std::vector<std::string>& properties, std::string* log,
    const std::string& folder = frei0r_test::PluginFolder()) {
    static int counter = 0;
    const std::string base = test_pictures::TempPath("melt" + std::to_string(counter++));
    const std::string last = std::to_string(kFrames - 1);
    std::string line = "melt -silent -profile " + Quote(ProfileFile()) +
                       " pixbuf:" + Quote(PictureFile(0)) + " out=" + last +
                       " -track pixbuf:" + Quote(PictureFile(1)) + " out=" + last +
                       " -transition frei0r." + plugin + " in=0 out=" + last +
                       " a_track=0 b_track=1 progress='0=0;-1=1'";
    for (const std::string& p : properties) line.append(" ").append(Quote(p));
    line += " -consumer avformat:" + Quote(base + ".rgba") +
            // real_time=0: every frame is rendered, however busy the machine (no frame is dropped).
            " f=rawvideo vcodec=rawvideo pix_fmt=rgba real_time=0";
    const size_t frameBytes = size_t(kWidth) * kHeight * 4;
    // On a loaded machine melt now and then ends with status 0 having written fewer frames than
    // asked (its consumer stops with the producer); such a run is tried again, twice at most.
    int status = -1;
    std::string bytes;
    for (int attempt = 0; attempt < 3; ++attempt) {
        status = RunWithPlugins(line, base + ".log", folder);
        bytes = tooltest::ReadFile(base + ".rgba");
        if (status != 0 || bytes.size() == frameBytes * kFrames) break;
    }
    *log = "melt exit " + std::to_string(status) + ": " + tooltest::ReadFile(base + ".log") +
           " (" + std::to_string(bytes.size()) + " bytes written)";
    if (status != 0 || bytes.size() != frameBytes * kFrames) return {};
    std::vector<std::vector<uint32_t>> frames(kFrames, std::vector<uint32_t>(frameBytes / 4));
    for (int i = 0; i < kFrames; ++i)
        std::memcpy(frames[size_t(i)].data(), bytes.data() + frameBytes * size_t(i), frameBytes);
    return frames;
}

// What the command renders at part / kTotal, as RGBA words.
std::vector<uint32_t> CommandFrame(const std::string& key, int part,
                                   const std::vector<std::string>& options) {
    static int counter = 0;
    const std::string out = test_pictures::TempPath("cmd" + std::to_string(counter++) + ".pam");
    std::vector<std::string> args = {"render",  key,
                                     "-a",      PictureFile(0),
                                     "-b",      PictureFile(1),
                                     "--part",  std::to_string(part),
                                     "--total", std::to_string(kTotal)};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"-o", out});
    const tooltest::RunResult r = tooltest::RunCommand(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return Words(tooltest::ReadPam(out));
}

struct MeltCase {
    const char* key;
    std::vector<std::string> properties;  // set on the melt transition
    std::vector<std::string> options;     // the same, as the command's options
    std::vector<std::string> sets;        // settings fields, name=value as the command takes them
};

// One transition or more of every family, with directions, points, numbers and colours set.
const MeltCase kCases[] = {
    {"AdditiveDissolve", {}, {}, {}},
    {"BandWipe", {"bands=0.5"}, {}, {"bands=17"}},
    {"IrisRound", {"start_x=0.25", "start_y=0.75"}, {"--start", "10,22"}, {}},
    {"Push", {"direction=0.6667"}, {"--direction", "bottom"}, {}},
    {"Stretch", {"direction=1"}, {"--direction", "top-left"}, {}},
    {"CrossZoom", {"end_x=0.1", "end_y=0.2"}, {"--end", "4,6"}, {}},
    {"CubeSpin", {"direction=0.25"}, {"--direction", "top"}, {}},
    {"FlipOver", {"fill-color=#ff0000"}, {}, {"fill-color=#ff0000"}},
    {"PagePeel", {}, {}, {}},
    {"ChannelMap", {"red=0.7273"}, {}, {"red=b-blue"}},
    {"Swirl", {}, {}, {}},
    {"Displace", {}, {}, {}},
    {"Texturize", {}, {}, {}},
    {"DitherDissolve", {}, {}, {}},  // the host's generator, seeded alike before every call
    {"GradientWipe", {"softness=0.5", "image=@ramp@"}, {}, {"softness=64", "image=@ramp@"}},
};

// A left-to-right grey ramp for Gradient Wipe.
std::string RampFile() {
    return test_pictures::Write(test_pictures::TempPath("ramp.png"),
                                test_pictures::Png(kWidth, kHeight, [](int32_t x, int32_t) {
                                    return uint32_t(x * 6) * 0x010101u;
                                }));
}

// The case's texts with "@ramp@" standing for the ramp picture's path.
std::vector<std::string> WithFiles(const std::vector<std::string>& texts) {
    std::vector<std::string> out;
    for (std::string t : texts) {
        const size_t at = t.find("@ramp@");
        if (at != std::string::npos) t.replace(at, 6, RampFile());
        out.push_back(t);
    }
    return out;
}

class Frei0rInMelt : public ::testing::Test {
protected:
    void SetUp() override {
        if (frei0r_test::PluginNames().empty())
            GTEST_SKIP() << "no plug-ins in " << frei0r_test::PluginFolder();
        if (!HaveMelt()) GTEST_SKIP() << "melt is not installed";
    }
};

TEST_F(Frei0rInMelt, EveryFrameEqualsTheCommandsRenderAndTheEndsAreTheImages) {
    const auto a = Words(tooltest::PositionPicture(kWidth, kHeight, 0));
    const auto b = Words(tooltest::PositionPicture(kWidth, kHeight, 1));
    for (const MeltCase& c : kCases) {
        SCOPED_TRACE(c.key);
        const std::string plugin = frei0r_test::PluginFileName(c.key);
        std::string log;
        const auto frames = MeltFrames(plugin, WithFiles(c.properties), &log);
        ASSERT_EQ(frames.size(), size_t(kFrames)) << log;
        EXPECT_EQ(frei0r_test::FirstDifference(frames.front(), a, kWidth), "") << "first frame";
        EXPECT_EQ(frei0r_test::FirstDifference(frames.back(), b, kWidth), "") << "last frame";
        std::vector<std::string> options = c.options;
        for (const std::string& set : WithFiles(c.sets))
            options.insert(options.end(), {"--set", set});
        for (int i = 1; i + 1 < kFrames; ++i) {
            const int part = int(std::lround(double(i) / (kFrames - 1) * kTotal));
            EXPECT_EQ(frei0r_test::FirstDifference(frames[size_t(i)],
                                                   CommandFrame(c.key, part, options), kWidth),
                      "")
                << "frame " << i << " (part " << part << " of " << kTotal << ")";
        }
        if (!c.sets.empty()) {  // the settings did change the picture
            const int part = kTotal / 2;
            EXPECT_NE(frames[kFrames / 2], CommandFrame(c.key, part, c.options))
                << "the settings " << c.sets.front() << "... change nothing";
        }
    }
}

// melt describes our parameters from the plug-in: names, types and the 0..1 ranges.
TEST_F(Frei0rInMelt, QueryListsOurParametersWithTheirRanges) {
    struct Expected {
        const char* plugin;
        std::vector<std::string> parameters;
    } const expected[] = {
        {"tx_band_wipe", {"progress", "direction", "bands"}},
        {"tx_iris_square",
         {"progress", "start_x", "start_y", "end_x", "end_y", "center_x", "center_y"}},
        {"tx_flip_over", {"progress", "direction", "bands", "fill-color"}},
        {"tx_gradient_wipe", {"progress", "softness", "image"}},
        {"tx_cross_dissolve", {"progress"}},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.plugin);
        const std::string log = test_pictures::TempPath(std::string(e.plugin) + ".query");
        ASSERT_EQ(RunWithPlugins(std::string("melt -query transition=frei0r.") + e.plugin, log), 0);
        const std::string text = tooltest::ReadFile(log);
        EXPECT_NE(text.find(std::string("identifier: frei0r.") + e.plugin), std::string::npos)
            << text;
        EXPECT_NE(text.find("creator: transitions project"), std::string::npos) << text;
        size_t at = 0;
        for (size_t i = 0; i < e.parameters.size(); ++i) {
            const std::string entry =
                "identifier: " + std::to_string(i) + "\n    title: " + e.parameters[i];
            at = text.find(entry, at);
            ASSERT_NE(at, std::string::npos)
                << "no parameter " << i << " " << e.parameters[i] << " in\n"
                << text;
            const size_t next = text.find("identifier:", at + 1);
            const std::string block =
                text.substr(at, next == std::string::npos ? std::string::npos : next - at);
            if (block.find("type: float") != std::string::npos) {
                EXPECT_NE(block.find("minimum: 0\n"), std::string::npos) << block;
                EXPECT_NE(block.find("maximum: 1\n"), std::string::npos) << block;
            }
            EXPECT_NE(block.find("description: "), std::string::npos) << block;
        }
        EXPECT_EQ(text.find("identifier: " + std::to_string(e.parameters.size()) + "\n"),
                  std::string::npos)
            << "more parameters than expected:\n"
            << text;
    }
}

// threads=0: MLT renders strips of the frame at once on one instance; a row-local transition
// (see the README's list) comes out as it does whole.
TEST_F(Frei0rInMelt, SlicedRendersOfRowLocalTransitionsEqualWholeOnes) {
    const struct {
        const char* plugin;
        std::vector<std::string> properties;
    } cases[] = {
        {"tx_wipe", {"direction=0.1429"}}, {"tx_cross_dissolve", {}}, {"tx_push", {"direction=1"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plugin);
        std::string log;
        const auto whole = MeltFrames(c.plugin, c.properties, &log);
        ASSERT_EQ(whole.size(), size_t(kFrames)) << log;
        std::vector<std::string> sliced = c.properties;
        sliced.push_back("threads=0");
        const auto frames = MeltFrames(c.plugin, sliced, &log);
        ASSERT_EQ(frames.size(), size_t(kFrames)) << log;
        for (int i = 0; i < kFrames; ++i)
            EXPECT_EQ(frei0r_test::FirstDifference(frames[size_t(i)], whole[size_t(i)], kWidth), "")
                << "frame " << i;
    }
}

// cmake --install puts the plug-ins into lib/frei0r-1 and the editor descriptors into
// share/kdenlive/transitions; from there melt loads them and renders what the build folder's do.
TEST_F(Frei0rInMelt, InstalledPluginsRenderAsTheBuildFoldersDo) {
    const std::string prefix = test_pictures::TempPath("installed");
    const std::string log = prefix + ".log";
    ASSERT_EQ(std::system((Quote(TEST_CMAKE_COMMAND) + " --install " + Quote(tooltest::BuildDir()) +
                           " --prefix " + Quote(prefix) + " >" + Quote(log) + " 2>&1")
                              .c_str()),
              0)
        << tooltest::ReadFile(log);
    const std::string folder = prefix + "/" + TEST_INSTALL_LIBDIR + "/frei0r-1";
    std::string whyBuilt, whyInstalled;
    const auto built = MeltFrames("tx_iris_star", {}, &whyBuilt);
    const auto installed = MeltFrames("tx_iris_star", {}, &whyInstalled, folder);
    ASSERT_EQ(installed.size(), size_t(kFrames)) << whyInstalled;
    EXPECT_EQ(installed, built);
    size_t descriptors = 0;
    for (const std::string& name : frei0r_test::PluginNames())
        descriptors +=
            !tooltest::ReadFile(prefix + "/share/kdenlive/transitions/" + name + ".xml").empty();
    EXPECT_EQ(descriptors, frei0r_test::PluginNames().size());
}

}  // namespace
