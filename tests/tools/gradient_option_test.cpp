// `transitions render "Gradient Wipe" --gradient FILE`: the picture is registered for the call.
#include <gtest/gtest.h>

#include "tests/support/picture_files.h"
#include "tests/tools/command_runner.h"

namespace {

using namespace test_pictures;
using namespace tooltest;

// Two frames drawn with a gradient are compared with two whose content is known: the last part of
// the wipe, all B, and part 0, all A. Equal files mean that the picture given by --gradient
// decided the frame.
TEST(GradientOption, APictureOfOurOwnDrivesTheWipe) {
    const std::string black =
        Write(TempDir() + "/g_black.bmp", Bmp24(8, 8, [](int32_t, int32_t) { return 0u; }));
    const std::string white =
        Write(TempDir() + "/g_white.png", Png(8, 8, [](int32_t, int32_t) { return 0xffffffu; }));
    const std::string outBlack = TempDir() + "/g_black.pam", outWhite = TempDir() + "/g_white.pam";
    const std::string outB = TempDir() + "/g_b.pam", outA = TempDir() + "/g_a.pam";
    // The extra options go behind the fixed ones. The first two calls give no --part and take the
    // command's default progress. With --check-leaks in each call, a leak also makes the status
    // non-zero.
    auto render = [](const std::vector<std::string>& extra, const std::string& out) {
        std::vector<std::string> args = {
            "render", "Gradient Wipe", "--size", "32x24", "--check-leaks", "-o", out};
        args.insert(args.end(), extra.begin(), extra.end());
        const RunResult r = RunCommand(args);
        EXPECT_EQ(r.status, 0) << r.err;
    };
    render({"--gradient", black}, outBlack);  // all black: B everywhere at p = 0.5
    render({"--gradient", white}, outWhite);  // all white: A everywhere
    render({"--part", "100", "--total", "100", "--settings", "0000"}, outB);
    render({"--part", "0", "--total", "100", "--gradient", white}, outA);
    EXPECT_EQ(ReadFile(outBlack), ReadFile(outB));
    EXPECT_EQ(ReadFile(outWhite), ReadFile(outA));
}

TEST(GradientOption, BadPicturesAreRefusedWithOneLine) {
    WriteFile(TempDir() + "/g_bad.png", "not a picture");
    // A file that is not there, one that holds no picture, and a name of 300 characters, longer
    // than the 255 bytes common file systems allow for a name.
    for (const std::string& file :
         {TempDir() + "/g_missing.png", TempDir() + "/g_bad.png", std::string(300, 'p')}) {
        const RunResult r = RunCommand(
            {"render", "Gradient Wipe", "--gradient", file, "-o", TempDir() + "/g_never.png"});
        EXPECT_NE(r.status, 0);
        EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
        EXPECT_NE(r.err.find("--gradient"), std::string::npos) << r.err;
    }
}

}  // namespace
