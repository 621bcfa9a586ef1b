// The options of `transitions render`, as a table that other files extend. A file adding an
// option registers it with a static instance:
//   static RegisterRenderOption reg{{"--gradient", nullptr, "FILE", "gradient image", Apply}};
// where Apply stores the value in options.request.extras and/or adds prepare/finish hooks that
// see the record and frames of the call (render_job.h).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "tools/render_job.h"

struct RenderOptions {
    RenderRequest request;
    std::string name;          // the transition, as given
    std::string fileA, fileB;  // empty: the built-in pictures
    std::string output;
    std::vector<std::string> sets;  // --set FIELD=VALUE, in order
    bool sizeGiven = false;
    bool unchecked = false;
};

struct RenderOption {
    const char* name;       // "--part"
    const char* alias;      // "-p", or null
    const char* valueName;  // "N"; null for a flag without value
    const char* help;
    void (*apply)(RenderOptions& options, const std::string& value);  // throws cli::Error
    bool advanced = false;  // listed under the help's "advanced" heading (testing the module)
};

struct RegisterRenderOption {
    explicit RegisterRenderOption(const RenderOption& option);
};
const std::vector<RenderOption>& RenderOptionTable();

// Parses render's arguments (NAME and options) with the table.
RenderOptions ParseRenderOptions(const cli::Args& args);
const RenderOption* FindRenderOption(std::string_view name);
std::vector<std::string> RenderOptionNames();  // every name and alias of the table
// Reads the value of `option` (if it takes one) from the reader and applies it.
void ApplyRenderOption(const RenderOption& option, cli::ArgReader& reader, RenderOptions& options,
                       std::string_view command);
// "  --name, -n VALUE      help" lines of the options for which `shown` is true, the ordinary ones
// first, then under "advanced (for testing the module):" the advanced ones.
std::string OptionHelp(const std::vector<RenderOption>& options);
// One option's line of help: the option padded to a column, the text wrapped under it.
std::string OptionLine(const std::string& left, const std::string& help);
// The settings block the options ask for: --settings, checked against the transition's block
// (shorter or longer refused unless --unchecked), then each --set applied to it (starting from
// the defaults without --settings). Throws cli::Error.
void ResolveSettings(RenderOptions& options, const TransitionInfo& transition);
// Names and numbers of the direction bits ("top", "0x80", "8").
int32_t ParseDirection(const std::string& text);
