// transitions clip on Windows: the Linux build renders clips through ffmpeg over pipes, which
// this build does not start yet, so the subcommand is refused with one line (exit 2).
#include "tools/cli.h"

namespace {

int RunClip(const cli::Args&) {
    throw cli::Error("clip is not in the Windows build of the command (it drives ffmpeg)");
}

const cli::RegisterCommand kRegister{
    {"clip", RunClip, "transitions clip ...  (Linux build only: it drives ffmpeg)"}};

}  // namespace
