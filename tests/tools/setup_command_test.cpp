// `transitions setup`: a real transition's dialog played by scripts, the lines it prints, the
// template chosen for a language, and bad scripts with their line numbers.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/tools/command_runner.h"

namespace {

using tooltest::RunCommand;

// The counter gives each call its own file name, so the several scripts built inside one table of
// cases don't overwrite each other before they are run.
std::string Script(const std::string& text) {
    static int counter = 0;
    const std::string path = tooltest::TempDir() + "/setup" + std::to_string(counter++) + ".txt";
    tooltest::WriteFile(path, text);
    return path;
}

// Plays the script against Band Wipe with leak checking on. The arguments in more go last, after
// the script path.
tooltest::RunResult RunSetupScript(const std::string& script, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"setup", "Band Wipe", "--script", Script(script),
                                     "--check-leaks"};
    args.insert(args.end(), more.begin(), more.end());
    return RunCommand(args);
}

TEST(SetupCommand, FirstOkCreatesTheBlock) {
    const auto r = RunSetupScript("show title\nshow 10   # the default\ntype 10 12\nclick 1\n");
    EXPECT_EQ(r.status, 0) << r.err;
    // The typed 12 is 0x000c and is printed low byte first, hence 0c00; show 10 ran before the
    // typing, so it reports the default 7.
    EXPECT_EQ(r.out,
              "title: Band Wipe Settings\n10: 7\nbeeps 0\nend 0\nsettings 0c00\nset bands=12\n");
}

TEST(SetupCommand, EachRangeEdgeBeepsAndShowsTheBound) {
    // A rejected OK must leave the dialog open, or the later script lines would have nothing to
    // act on. 1 is replaced by 2 and 33 by 32, one beep each; the final 32 is typed afresh and
    // accepted silently, so the count stays at 2.
    const auto r = RunSetupScript(
        "type 10 1\nclick 1\nshow 10\ntype 10 33\nclick 1\nshow 10\n"
        "type 10 32\nclick 1\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "10: 2\n10: 32\nbeeps 2\nend 0\nsettings 2000\nset bands=32\n");
}

TEST(SetupCommand, CancelAndTheCloseBoxKeepTheSettings) {
    // Starting from a stored 5, the typed 9 has to be dropped by Cancel, which ends with 1.
    auto r = RunSetupScript("show 10\ntype 10 9\nclick 2\n", {"--settings", "0500"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "10: 5\nbeeps 0\nend 1\nsettings 0500\nset bands=5\n");
    // With no stored block, closing leaves settings null and prints no set line. The end code is
    // 0, the same as for OK, so the settings line is what tells the two apart.
    r = RunSetupScript("type 10 9\nclose\n");
    EXPECT_EQ(r.out, "beeps 0\nend 0\nsettings null\n");
    r = RunSetupScript("# nothing but a comment\n");  // the script runs out: the close box
    EXPECT_EQ(r.out, "beeps 0\nend 0\nsettings null\n");
}

TEST(SetupCommand, LanguagePicksTheTemplate) {
    // Numeric codes are Windows language identifiers, taken in decimal or hex: 1041 is 0x411,
    // Japanese, and 0x412 is Korean, so they must match ja and ko. French and German share
    // template 2000.
    const std::pair<const char*, const char*> cases[] = {
        {"ja", "template 2003\n"}, {"ko", "template 2006\n"},   {"fr", "template 2000\n"},
        {"de", "template 2000\n"}, {"1041", "template 2003\n"}, {"0x412", "template 2006\n"},
    };
    for (auto [code, line] : cases) {
        const auto r = RunSetupScript("click 1\n", {"--language", code});
        EXPECT_EQ(r.status, 0) << code << ": " << r.err;
        EXPECT_EQ(r.out, std::string(line) + "beeps 0\nend 0\nsettings 0700\nset bands=7\n")
            << code;
    }
}

TEST(SetupCommand, BadScriptsAndArgumentsExitWith2) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"setup", "Band Wipe", "--script", Script("click 1\nwiggle 3\n")}, "line 2"},
        {{"setup", "Band Wipe", "--script", Script("type 10 4\nclick 77\n")}, "line 2"},
        {{"setup", "Band Wipe", "--script", Script("slide 10 3\n")}, "line 1"},
        {{"setup", "Band Wipe", "--script", tooltest::TempDir() + "/missing.txt"}, "script"},
        {{"setup", "Wipe", "--script", Script("")}, "no settings dialog"},
        {{"setup", "No Such Thing", "--script", Script("")}, "No Such Thing"},
        {{"setup", "Band Wipe", "--language", "klingon", "--script", Script("")}, "--language"},
        {{"setup", "Band Wipe", "--settings", "xyz", "--script", Script("")}, "--settings"},
        {{"setup"}, "name"},
    };
    for (const Case& c : cases) {
        const auto r = RunCommand(c.args);
        EXPECT_EQ(r.status, 2) << c.args.back();
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Exactly one newline means the whole complaint is a single line, with no usage text after
        // it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

}  // namespace
