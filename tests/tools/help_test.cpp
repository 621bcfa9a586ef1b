// Help and version: every command answers --help (exit 0, its usage first), --version prints the
// project version, test-only options sit under the "advanced" heading, and docs/command.md is
// exactly what `transitions help --markdown` prints from the same text.
#include <gtest/gtest.h>

#include "tests/tools/command_runner.h"

namespace {

using tooltest::RunCommand;

TEST(Help, EveryCommandAnswersHelp) {
    for (const char* command : {"clip", "describe", "list", "picture", "render", "setup", "sheet"})
        for (const char* flag : {"--help", "-h"}) {
            const auto r = RunCommand({command, flag});
            EXPECT_EQ(r.status, 0) << command << " " << flag << ": " << r.err;
            // rfind with position 0 can match only at the start, so this tests that the output
            // begins with the usage and not merely that it contains it.
            EXPECT_EQ(r.out.rfind(std::string("transitions ") + command, 0), 0u)
                << command << ": " << r.out.substr(0, 80);
            EXPECT_EQ(RunCommand({"help", command}).out, r.out) << command;
        }
}

TEST(Help, TestOnlyOptionsAreUnderTheAdvancedHeading) {
    for (const char* command : {"render", "clip"}) {
        const std::string help = RunCommand({command, "--help"}).out;
        const size_t advanced = help.find("advanced (for testing");
        ASSERT_NE(advanced, std::string::npos) << command;
        for (const char* option : {"--size-flags", "--quality-flags", "--check-leaks",
                                   "--fail-allocation", "--unchecked", "--seed"})
            EXPECT_GT(help.find(std::string("  ") + option), advanced) << command << " " << option;
        // The space after --set keeps --settings from matching. If --set were missing, find would
        // give npos, the largest size_t, and the check would fail as well.
        EXPECT_LT(help.find("  --set "), advanced) << command;
    }
}

TEST(Help, VersionIsTheProjectVersion) {
    const auto r = RunCommand({"--version"});
    EXPECT_EQ(r.status, 0);
    const std::string cmake =
        tooltest::ReadFile(std::string(TRANSITIONS_SOURCE_DIR) + "/CMakeLists.txt");
    // The inner find moves the start to the project() call, so that a VERSION earlier in the file,
    // as in cmake_minimum_required, is not taken. If either text is missing the result is npos and
    // the test stops.
    const size_t at = cmake.find("VERSION ", cmake.find("project(transitions"));
    ASSERT_NE(at, std::string::npos);
    // The 8 is the length of "VERSION " with its space. The version runs up to the next space:
    // "VERSION 1.2.3 LANGUAGES" would give "1.2.3".
    const std::string version = cmake.substr(at + 8, cmake.find(' ', at + 8) - at - 8);
    EXPECT_EQ(r.out, "transitions " + version + "\n");
}

TEST(Help, TheReferenceInDocsIsGeneratedFromTheHelp) {
    const std::string docs =
        tooltest::ReadFile(std::string(TRANSITIONS_SOURCE_DIR) + "/docs/command.md");
    // Comparing inside EXPECT_TRUE keeps both long texts out of the failure report, which then
    // shows the command that rebuilds the page.
    EXPECT_TRUE(docs == RunCommand({"help", "--markdown"}).out)
        << "docs/command.md is stale: build/transitions help --markdown > docs/command.md";
}

// A mistyped transition or option gets the closest name, a mistyped command gets the list of
// commands, and each of them ends with status 2.
TEST(Help, UnknownNamesSuggestTheClosest) {
    auto r = RunCommand({"describe", "Iris Rond"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("did you mean \"Iris Round\""), std::string::npos) << r.err;
    r = RunCommand({"clip", "Wipe", "--frame", "3", "-o", "x.y4m"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("unknown option --frame (did you mean --frames?)"), std::string::npos)
        << r.err;
    r = RunCommand({"rendr"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("commands: clip, describe"), std::string::npos) << r.err;
}

}  // namespace
