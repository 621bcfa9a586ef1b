// The `transitions` command: a host for the transitions module. Each subcommand lives in its own
// file and registers itself in the table of tools/cli.h.
#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "tools/cli.h"

namespace {

void PrintUsage(std::FILE* out) {
    std::fprintf(out, "usage:\n");
    for (const cli::Command& c : cli::Commands()) {
        // A usage text may hold several lines, and each gets the same indent. "a\nb" prints two
        // lines; stepping past the break with end + 1 also means that a trailing break adds no
        // empty line.
        std::string usage = c.usage;
        size_t start = 0;
        while (start < usage.size()) {
            size_t end = usage.find('\n', start);
            if (end == std::string::npos) end = usage.size();
            std::fprintf(out, "  %s\n", usage.substr(start, end - start).c_str());
            start = end + 1;
        }
    }
    std::fprintf(out,
                 "exit status: 0 done, 2 bad input, 3 the transition returned non-zero, 4 leak "
                 "found by --check-leaks\n");
}

}  // namespace

int main(int argc, char** argv) {
    // A missing command is a mistake, so the usage goes to stderr with a failing status; help that
    // was asked for goes to stdout with success.
    if (argc < 2) {
        PrintUsage(stderr);
        return cli::kExitBadInput;
    }
    const std::string name = argv[1];
    if (name == "help" || name == "--help" || name == "-h") {
        PrintUsage(stdout);
        return cli::kExitOk;
    }
    const cli::Command* command = cli::FindCommand(name);
    if (!command) {
        std::fprintf(stderr, "transitions: unknown command \"%s\" (try transitions help)\n",
                     name.c_str());
        return cli::kExitBadInput;
    }
    try {
        // argc is at least 2 here, so the range is valid, and empty when nothing follows the
        // command's name.
        return command->run(cli::Args(argv + 2, argv + argc));
    } catch (const cli::Error& e) {
        std::fprintf(stderr, "transitions: %s\n", e.what());
    } catch (const std::bad_alloc&) {
        // bad_alloc is itself a std::exception, so this handler has to stay ahead of the general
        // one to be reached.
        std::fprintf(stderr, "transitions: %s: out of memory\n", name.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "transitions: %s: %s\n", name.c_str(), e.what());
    }
    return cli::kExitBadInput;
}
