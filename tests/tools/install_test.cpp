// `cmake --install` into a temporary prefix, then a small program outside the tree built against
// the installed package, once through find_package(Transitions) and once through pkg-config,
// renders one frame; and the installed command finds its module from the prefix.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/tools/command_runner.h"

namespace {

using tooltest::BuildDir;
using tooltest::Quote;
using tooltest::ReadFile;
using tooltest::TempDir;

// Runs a shell command line, its output into `log`; the exit status.
int Shell(const std::string& line, const std::string& log) {
    const int raw = std::system((line + " >" + Quote(log) + " 2>&1").c_str());
    // A shell that could not be started or was ended by a signal gives -1, which no exit status
    // equals, so it cannot pass for an expected 0 or 2.
    return raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// The tests share one installation, made once before the first of them. Its status is only stored
// here; each test asserts it first and shows message_, the install log, when it is not 0.
class Install : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        prefix_ = TempDir() + "/prefix";
        const std::string log = TempDir() + "/install.log";
        status_ =
            Shell("cmake --install " + Quote(BuildDir()) + " --prefix " + Quote(prefix_), log);
        if (status_ != 0) message_ = ReadFile(log);
    }
    static std::string prefix_, message_;
    static int status_;
};
std::string Install::prefix_, Install::message_;
int Install::status_ = -1;

// A sanitizer build installs instrumented libraries; the outside program is built the same way.
#if defined(__SANITIZE_ADDRESS__)
constexpr const char* kFlags = "-fsanitize=address,undefined";
#else
constexpr const char* kFlags = "";
#endif

// Halfway between 0 and 255 is 127.5, which comes out as 128; alpha is 255 in both sources and
// stays so. The second line is Band Wipe's default block written as a setting.
constexpr const char* kExpected = "result 0 pixel 128 128 128 255\nband wipe bands=7\n";

TEST_F(Install, PutsEverythingUnderThePrefix) {
    ASSERT_EQ(status_, 0) << message_;
    for (const char* file :
         {"bin/transitions", "lib/libtransitions.so", "lib/libhost.so", "lib/libplatform.so",
          "lib/libtransition_descriptor.a", "lib/libtransition_fields.a",
          "include/transitions/contract/record.h", "include/transitions/host/host_api.h",
          "include/transitions/tools/descriptor.h", "include/transitions/contract/meta_plugin.h",
          "lib/cmake/Transitions/TransitionsConfig.cmake", "lib/pkgconfig/transitions.pc"})
        EXPECT_EQ(access((prefix_ + "/" + file).c_str(), F_OK), 0) << file;
}

TEST_F(Install, AProgramBuiltWithFindPackageRendersAFrame) {
    ASSERT_EQ(status_, 0) << message_;
    const std::string source =
        std::string(TRANSITIONS_SOURCE_DIR) + "/tests/tools/install_consumer";
    const std::string build = TempDir() + "/consumer", log = TempDir() + "/consumer.log";
    // The consumer is configured as a project of its own, with the prefix as the place to look for
    // the package. kFlags gives it the same sanitizers as the installed libraries.
    ASSERT_EQ(Shell("cmake -S " + Quote(source) + " -B " + Quote(build) +
                        " -DCMAKE_PREFIX_PATH=" + Quote(prefix_) +
                        " -DCMAKE_CXX_FLAGS=" + Quote(kFlags) + " && cmake --build " + Quote(build),
                    log),
              0)
        << ReadFile(log);
    // Shell opens the log with ">", so the build output is gone and the file holds this run alone.
    // It also takes stderr, so a single warning there would break the exact comparison.
    ASSERT_EQ(Shell(Quote(build + "/consumer"), log), 0) << ReadFile(log);
    EXPECT_EQ(ReadFile(log), kExpected);
}

TEST_F(Install, AProgramBuiltWithPkgConfigRendersAFrame) {
    ASSERT_EQ(status_, 0) << message_;
    const std::string source =
        std::string(TRANSITIONS_SOURCE_DIR) + "/tests/tools/install_consumer/main.cpp";
    const std::string program = TempDir() + "/consumer_pc", log = TempDir() + "/consumer_pc.log";
    const std::string pc = "PKG_CONFIG_PATH=" + Quote(prefix_ + "/lib/pkgconfig") + " pkg-config";
    // The escaped quotes reach the compiler as part of the macro, making MODULE_PATH a C string
    // literal around the path that pkg-config prints. The libraries stand after the source file,
    // because a linker takes from a static archive only what the objects before it still need.
    ASSERT_EQ(Shell("c++ -std=c++20 " + std::string(kFlags) + " -DMODULE_PATH=\"\\\"$(" + pc +
                        " --variable=module transitions)\\\"\" " + Quote(source) + " -o " +
                        Quote(program) + " $(" + pc + " --cflags --libs transitions)",
                    log),
              0)
        << ReadFile(log);
    ASSERT_EQ(Shell(Quote(program), log), 0) << ReadFile(log);
    EXPECT_EQ(ReadFile(log), kExpected);
}

// The command is tried in four settings: in the prefix, copied away with nothing to name the
// module, then with the environment variable, and last with --module.
TEST_F(Install, TheInstalledCommandFindsItsModuleOrSaysWhereItLooked) {
    ASSERT_EQ(status_, 0) << message_;
    const std::string log = TempDir() + "/installed_command.log";
    ASSERT_EQ(Shell(Quote(prefix_ + "/bin/transitions") + " describe 'Band Wipe'", log), 0)
        << ReadFile(log);
    // A copy of the command alone: the module is not beside it, the environment names it.
    const std::string lonely = TempDir() + "/lonely";
    ASSERT_EQ(Shell("mkdir -p " + Quote(lonely) + " && cp " + Quote(prefix_ + "/bin/transitions") +
                        " " + Quote(lonely),
                    log),
              0);
    // An inherited TRANSITIONS_MODULE is removed, since it could name a module and hide the
    // failure wanted here. LD_LIBRARY_PATH points to the directory that holds libtransitions.so,
    // yet status 2 is expected: the module is not to be found that way.
    EXPECT_EQ(Shell("env -u TRANSITIONS_MODULE LD_LIBRARY_PATH=" + Quote(prefix_ + "/lib") + " " +
                        Quote(lonely + "/transitions") + " list",
                    log),
              2);
    const std::string said = ReadFile(log);
    // The text checked ends before the closing parenthesis, so the message may go on to name
    // further places.
    EXPECT_NE(said.find("cannot find the module libtransitions.so (looked at " + lonely +
                        "/libtransitions.so"),
              std::string::npos)
        << said;
    EXPECT_EQ(Shell("TRANSITIONS_MODULE=" + Quote(prefix_ + "/lib/libtransitions.so") +
                        " LD_LIBRARY_PATH=" + Quote(prefix_ + "/lib") + " " +
                        Quote(lonely + "/transitions") + " describe 16003",
                    log),
              0)
        << ReadFile(log);
    // The option stands before the command name, and this line sets no TRANSITIONS_MODULE itself.
    EXPECT_EQ(
        Shell("LD_LIBRARY_PATH=" + Quote(prefix_ + "/lib") + " " + Quote(lonely + "/transitions") +
                  " --module " + Quote(prefix_ + "/lib/libtransitions.so") + " describe 16003",
              log),
        0)
        << ReadFile(log);
}

}  // namespace
