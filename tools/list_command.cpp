// transitions list [--category NAME]: one line per registered transition, in registry order:
// position, descriptor id, category and name, separated by tabs.
#include <cctype>
#include <cstdio>
#include <set>

#include "tools/cli.h"
#include "tools/module_host.h"

namespace {

bool SameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    // The casts keep bytes above 127 within the range tolower accepts.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(uint8_t(a[i])) != std::tolower(uint8_t(b[i]))) return false;
    return true;
}

constexpr const char* kUsage = "transitions list [--category NAME]";

std::string ListHelp() {
    return std::string(kUsage) +
           "\n  One line per registered transition, in registry order: position TAB descriptor id"
           "\n  TAB category TAB name.\n"
           "  --category NAME        only that category (Dissolve, Wipe, Iris, Slide, ...; any "
           "case)\n";
}

// The arguments are read before the module is loaded, so a mistake in them is reported even where
// no library can be found.
int RunList(const cli::Args& args) {
    std::string category;
    cli::ArgReader reader(args, "list");
    while (!reader.Done()) {
        const std::string arg = reader.Next();
        if (arg == "--category")
            category = reader.Value(arg);
        else if (arg.size() > 1 && arg[0] == '-')
            reader.Unknown(arg);
        else
            throw cli::Error("list: unexpected argument \"" + arg + "\"");
    }
    LoadedModule module;
    std::set<std::string> categories;
    int shown = 0;
    for (const TransitionInfo& t : module.Transitions()) {
        // Collected ahead of the filter, so the error below can offer the categories of all
        // transitions, sorted and without repeats.
        categories.insert(t.descriptor.category);
        if (!category.empty() && !SameText(category, t.descriptor.category)) continue;
        // The "?" keeps a column from being empty when the descriptor gave no text for it.
        std::printf("%u\t%u\t%s\t%s\n", t.position, unsigned(t.descriptorId),
                    t.descriptor.category.empty() ? "?" : t.descriptor.category.c_str(),
                    t.descriptor.name.empty() ? "?" : t.descriptor.name.c_str());
        ++shown;
    }
    // Only a named category without a match is an error; an empty registry listed without a filter
    // prints nothing and succeeds.
    if (!category.empty() && shown == 0) {
        std::string all;
        for (const std::string& c : categories) {
            if (!all.empty()) all.append(", ");
            all.append(c);
        }
        throw cli::Error("list: no category \"" + category + "\" (categories: " + all + ")");
    }
    return cli::kExitOk;
}

// An object at namespace scope, so its constructor registers the command and main needs no mention
// of it.
const cli::RegisterCommand kRegister{
    {"list", RunList,
     "transitions list [--category NAME]   (position TAB id TAB category TAB name)", ListHelp}};

}  // namespace
