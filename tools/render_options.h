// The options of `transitions render`, as a table that other files extend. A file adding an
// option registers it with a static instance:
//   static RegisterRenderOption reg{{"--gradient", nullptr, "FILE", "gradient image", Apply}};
// where Apply stores the value in options.request.extras and/or adds prepare/finish hooks that
// see the record and frames of the call (render_job.h).
#pragma once
#include <string>
#include <vector>

#include "tools/render_job.h"

struct RenderOptions {
    RenderRequest request;
    std::string name;          // the transition, as given
    std::string fileA, fileB;  // empty: the built-in pictures
    std::string output;
    bool sizeGiven = false;
    bool unchecked = false;
};

struct RenderOption {
    const char* name;       // "--part"
    const char* alias;      // "-p", or null
    const char* valueName;  // "N"; null for a flag without value
    const char* help;
    void (*apply)(RenderOptions& options, const std::string& value);  // throws cli::Error
};

struct RegisterRenderOption {
    explicit RegisterRenderOption(const RenderOption& option);
};
const std::vector<RenderOption>& RenderOptionTable();

// Parses render's arguments (NAME and options) with the table.
RenderOptions ParseRenderOptions(const cli::Args& args);
// Names and numbers of the direction bits ("top", "0x80", "8").
int32_t ParseDirection(const std::string& text);
