// transitions list: one line per registered transition, in registry order.
#include <cstdio>

#include "tools/cli.h"
#include "tools/module_host.h"

namespace {

int RunList(const cli::Args& args) {
    if (!args.empty()) throw cli::Error("list: unexpected argument \"" + args[0] + "\"");
    LoadedModule module;
    for (const TransitionInfo& t : module.Transitions())
        std::printf("%u\t%u\t%s\n", t.position, unsigned(t.descriptorId),
                    t.descriptor.name.empty() ? "?" : t.descriptor.name.c_str());
    return cli::kExitOk;
}

const cli::RegisterCommand kRegister{
    {"list", RunList, "transitions list   (position TAB descriptor id TAB name)"}};

}  // namespace
