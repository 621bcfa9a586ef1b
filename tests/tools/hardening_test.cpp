// The command against input it was not made for: a settings block shorter than the
// transition's parameters, dialogs that run out of memory while replacing the block, and an
// endless input file.
#include <gtest/gtest.h>

#include "tests/support/picture_files.h"
#include "tests/tools/command_runner.h"

namespace {

using tooltest::RunCommand;

std::string ScriptFile(const std::string& text) {
    const std::string path = tooltest::TempDir() + "/hardening_script.txt";
    tooltest::WriteFile(path, text);
    return path;
}

TEST(SetupHardening, ShortSettingsBlocksAreRefused) {
    // One byte short of the parameters, and an empty block: refused before the dialog opens.
    const std::pair<const char*, const char*> cases[] = {
        {"Band Wipe", "05"}, {"Band Wipe", ""}, {"Checker Wipe", "010002"}};
    for (auto [name, hex] : cases) {
        const auto r =
            RunCommand({"setup", name, "--settings", hex, "--script", ScriptFile("click 1\n")});
        EXPECT_EQ(r.status, 2) << name << " " << hex << ": " << r.out;
        EXPECT_NE(r.err.find("--settings"), std::string::npos) << r.err;
        EXPECT_EQ(tooltest::Lines(r.err).size(), 1u) << r.err;
        EXPECT_EQ(r.out, "") << name;
    }
    // The full length is taken as before.
    const auto r = RunCommand(
        {"setup", "Band Wipe", "--settings", "0500", "--script", ScriptFile("show 10\nclick 2\n")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("10: 5\nbeeps 0\nend 1\nsettings 0500\n", 0), 0u) << r.out;
}

TEST(SetupHardening, ADisposedBlockIsNoLeak) {
    // Gradient Wipe's OK disposes the old block before it makes the new one; with that
    // allocation failing the record ends with no block, one handle fewer than before: not a
    // leak. Every allocation of the dialog fails in turn; none may be reported as leaked.
    const auto first = RunCommand({"setup", "Gradient Wipe", "--script", ScriptFile("click 1\n")});
    ASSERT_EQ(first.status, 0) << first.err;
    std::string settings;
    for (const std::string& line : tooltest::Lines(first.out))
        if (line.rfind("settings ", 0) == 0) settings = line.substr(9);
    ASSERT_FALSE(settings.empty()) << first.out;
    bool sawNull = false;
    for (int n = 0; n < 16; ++n) {
        const auto r = RunCommand({"setup", "Gradient Wipe", "--settings", settings, "--script",
                                   ScriptFile("click 1\n"), "--check-leaks", "--fail-allocation",
                                   std::to_string(n)});
        EXPECT_EQ(r.status, 0) << "allocation " << n << " failing:\n" << r.err;
        sawNull = sawNull || r.out.find("settings null") != std::string::npos;
    }
    EXPECT_TRUE(sawNull) << "no failing allocation left the record without a block";
}

// Small gradient pictures declaring huge sizes (a run-length BMP claiming 16384 x 16384, a PNG
// header claiming 16384 x 16384): one line, exit 2, and no gigabytes asked for on the way.
TEST(InputHardening, GradientBombsAreRefused) {
    using namespace test_pictures;
    std::vector<uint8_t> bmp = {'B', 'M'};
    Put32(bmp, 14 + 40 + 4 + 1000), Put32(bmp, 0), Put32(bmp, 14 + 40 + 4);
    Put32(bmp, 40), Put32(bmp, 16384), Put32(bmp, 16384), Put16(bmp, 1), Put16(bmp, 8);
    for (uint32_t v : {1u, 0u, 0u, 0u, 1u, 0u}) Put32(bmp, v);  // run-length 8, one colour
    Put32(bmp, 0);                                              // the colour: black
    bmp.resize(bmp.size() + 1000, 0);                           // end-of-line codes
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    PutBe32(header, 16384), PutBe32(header, 16384);
    header.insert(header.end(), {8, 2, 0, 0, 0});
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", {0x78, 0x01, 0x00, 0x00, 0x00, 0xff, 0xff});
    for (const auto& [name, bytes] : {std::pair{"bomb.bmp", bmp}, std::pair{"bomb.png", png}}) {
        const std::string path = tooltest::TempDir() + "/" + name;
        tooltest::WriteFile(path, std::string(bytes.begin(), bytes.end()));
        const auto r = RunCommand({"render", "Gradient Wipe", "--gradient", path, "--size", "8x8",
                                   "-o", tooltest::TempDir() + "/never.png"});
        EXPECT_EQ(r.status, 2) << name << ": " << r.err;
        EXPECT_EQ(tooltest::Lines(r.err).size(), 1u) << r.err;
    }
}

TEST(InputHardening, AnEndlessInputIsRefusedAfterABoundedRead) {
    const auto r = RunCommand({"render", "Wipe", "-a", "/dev/zero", "--size", "8x8", "-o",
                               tooltest::TempDir() + "/never.png"});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("/dev/zero"), std::string::npos) << r.err;
    EXPECT_EQ(tooltest::Lines(r.err).size(), 1u) << r.err;
}

}  // namespace
