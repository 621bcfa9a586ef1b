// transitions render NAME [options] -o OUT: one frame through a transition's entry function.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fields/fields.h"
#include "tools/pictures.h"
#include "tools/render_options.h"

namespace {

// A function-local static is constructed on its first use, so options registered during static
// initialisation find a live vector whichever source file is initialised first.
std::vector<RenderOption>& OptionTable() {
    static std::vector<RenderOption> table;
    return table;
}

// The default bounds are exactly those of int32_t, so the narrowing cast loses nothing; a caller
// passing its own bounds must keep them inside that range.
int32_t Int32(const std::string& v, const char* what, int64_t min = INT32_MIN,
              int64_t max = INT32_MAX) {
    return int32_t(cli::ParseInteger(v, min, max, what));
}

// Each row gives the name, alias, value name, help text and setter. A null value name makes the
// option a switch that takes no value, and a trailing true moves it to the advanced part of the
// help. Row order is the order in which the help lists them.
const RenderOption kBuiltInOptions[] = {
    {"-a", nullptr, "FILE", "image A (PNG, JPEG, BMP, PAM or PPM); default the built-in picture A",
     [](RenderOptions& o, const std::string& v) { o.fileA = v; }},
    {"-b", nullptr, "FILE", "image B; default the built-in picture B",
     [](RenderOptions& o, const std::string& v) { o.fileB = v; }},
    {"-o", "--output", "FILE", "output image, .png or .pam",
     [](RenderOptions& o, const std::string& v) { o.output = v; }},
    {"--size", nullptr, "WxH", "frame size; inputs are scaled to it (default the size of A)",
     [](RenderOptions& o, const std::string& v) {
         o.request.size = cli::ParseSize(v, "--size");
         // Without this flag RunRenderCommand would replace the parsed size with that of an input
         // image or the built-in pictures.
         o.sizeGiven = true;
     }},
    {"--part", nullptr, "N", "progress numerator (default 50)",
     [](RenderOptions& o, const std::string& v) { o.request.part = Int32(v, "--part"); }},
    {"--total", nullptr, "N", "progress denominator (default 100)",
     [](RenderOptions& o, const std::string& v) { o.request.total = Int32(v, "--total"); }},
    {"--direction", nullptr, "D",
     "0..255 or top (up), right, bottom (down), left, top-right, bottom-right, bottom-left, "
     "top-left (default the transition's own; describe NAME lists those offered)",
     [](RenderOptions& o, const std::string& v) { o.request.direction = ParseDirection(v); }},
    {"--start", nullptr, "X,Y", "start point (default the frame centre)",
     [](RenderOptions& o, const std::string& v) {
         o.request.start = cli::ParsePoint(v, "--start");
     }},
    {"--end", nullptr, "X,Y", "end point (default the frame centre)",
     [](RenderOptions& o, const std::string& v) { o.request.end = cli::ParsePoint(v, "--end"); }},
    {"--center", nullptr, "X,Y", "centre point (default the frame centre)",
     [](RenderOptions& o, const std::string& v) {
         o.request.center = cli::ParsePoint(v, "--center");
     }},
    {"--size-flags", nullptr, "N", "the record's sizeFlags (decimal or 0x hex)",
     [](RenderOptions& o, const std::string& v) {
         // The upper bound matches the width of the field, so the cast cannot drop bits.
         o.request.sizeFlags = uint16_t(cli::ParseInteger(v, 0, 0xffff, "--size-flags"));
     },
     true},
    {"--quality-flags", nullptr, "N", "the record's qualityFlags",
     [](RenderOptions& o, const std::string& v) {
         o.request.qualityFlags = uint8_t(cli::ParseInteger(v, 0, 0xff, "--quality-flags"));
     },
     true},
    {"--set", nullptr, "FIELD=VALUE",
     "a named setting (repeatable; describe NAME lists the fields, ranges and defaults)",
     [](RenderOptions& o, const std::string& v) { o.sets.push_back(v); }},
    {"--settings", nullptr, "HEX", "the raw settings block in storage order, e.g. 0500",
     [](RenderOptions& o, const std::string& v) {
         o.request.settings = cli::ParseHex(v, "--settings");
     }},
    {"--format", nullptr, "CODE", "pixel format of the three frames (default bgra)",
     [](RenderOptions& o, const std::string& v) {
         o.request.format = cli::ParseFourCC(v, "--format");
     }},
    {"--depth", nullptr, "8|16",
     "bits a sample of the output picture; 16 keeps what 16-bit and float formats hold (8)",
     [](RenderOptions& o, const std::string& v) {
         o.request.outputDepth = int(cli::ParseInteger(v, 8, 16, "--depth"));
         // The range above still lets 9 to 15 through, so the two valid depths are tested by
         // value.
         if (o.request.outputDepth != 8 && o.request.outputDepth != 16)
             throw cli::Error("--depth " + v + ": 8 or 16");
     }},
    {"--par", nullptr, "N:D", "pixel aspect ratio of the frames (default 1:1)",
     [](RenderOptions& o, const std::string& v) {
         // The split is at the first colon, so "1:2:3" hands "2:3" to ParseInteger as the
         // denominator.
         const size_t colon = v.find(':');
         if (colon == std::string::npos)
             throw cli::Error("--par: \"" + v + "\" is not of the form N:D");
         const auto n = cli::ParseInteger(v.substr(0, colon), 1, 65535, "--par");
         const auto d = cli::ParseInteger(v.substr(colon + 1), 1, 65535, "--par");
         // The numerator goes in the high 16 bits and the denominator in the low 16: 4:3 becomes
         // 0x00040003. The lower bound of 1 keeps both halves non-zero, which ValidateRequest also
         // demands.
         o.request.pixelAspect = uint32_t(n) << 16 | uint32_t(d);
     }},
    {"--seed", nullptr, "N", "seed of the host's pseudo-random generator (default 1)",
     [](RenderOptions& o, const std::string& v) {
         o.request.seed = uint32_t(cli::ParseInteger(v, 0, 0xffffffffLL, "--seed"));
     },
     true},
    {"--unchecked", nullptr, nullptr,
     "allow part > total and a settings block of another size than the transition's",
     [](RenderOptions& o, const std::string&) { o.unchecked = true; }, true},
    {"--check-leaks", nullptr, nullptr, "fail (exit 4) when the call leaves host objects alive",
     [](RenderOptions& o, const std::string&) { o.request.checkLeaks = true; }, true},
    {"--fail-allocation", nullptr, "N",
     "make the N-th host allocation of the call fail (0 the first), as if memory ran out",
     [](RenderOptions& o, const std::string& v) {
         // Only zero and above can be asked for here, because FailureInjection treats a negative
         // number as no injection. The 1 is widened before the shift, as a 32-bit int cannot be
         // shifted by 40.
         o.request.failAllocation = cli::ParseInteger(v, 0, int64_t(1) << 40, "--fail-allocation");
     },
     true},
};

// Fills the table before main runs. It must stay below kBuiltInOptions, since objects in one
// source file are initialised from top to bottom.
const struct BuiltInRegistration {
    BuiltInRegistration() {
        // The braces matter: with parentheses the statement would declare a variable named o
        // instead of building a temporary from the row.
        for (const RenderOption& o : kBuiltInOptions) RegisterRenderOption{o};
    }
} kRegisterBuiltIns;

const char* const kUsage = "transitions render NAME [options] -o OUT.png|OUT.pam";

// The text is put together when asked for, so it also covers options that other source files have
// registered.
std::string RenderHelp() {
    return std::string(kUsage) +
           "\n  Renders one frame of a transition, part / total of the way from A to B.\n"
           "options:\n" +
           OptionHelp(OptionTable());
}

// Checks that need no module come first, so a bad name, format or size ends the command before
// anything is loaded or rendered. Problems found on the way leave as cli::Error; the return value
// reports only how the transition's call went.
int RunRenderCommand(const cli::Args& args) {
    RenderOptions o = ParseRenderOptions(args);
    CheckOutputName(o.output);
    CheckPixelFormat(o.request.format);
    // A built-in picture takes the size of the other image when only that one is a file, so a
    // given image is not scaled unless --size asks for it.
    Image a, b;
    // The files are read before the size is settled because their dimensions may decide it.
    if (!o.fileA.empty()) a = ReadImageFile(o.fileA);
    if (!o.fileB.empty()) b = ReadImageFile(o.fileB);
    if (!o.sizeGiven) {
        // A wins when both are files: with A at 640x360 and B at 1920x1080 the frame is 640x360,
        // and RunRender scales B down to it.
        if (!o.fileA.empty())
            o.request.size = {a.width, a.height};
        else if (!o.fileB.empty())
            o.request.size = {b.width, b.height};
        else
            o.request.size = {kPictureWidth, kPictureHeight};
    }
    // This has to follow the choice of size, so that dimensions taken from an image file are
    // checked like those typed by the user.
    ValidateRequest(o.request, o.unchecked);

    LoadedModule module;
    // The reference comes from module, which therefore has to stay in scope until the last use of
    // t below.
    const TransitionInfo& t = module.Find(o.name);

    // Settings can be checked only now, since their sizes and fields depend on the transition that
    // was found.
    ResolveSettings(o, t);
    // The built-in pictures are drawn at the final size, so they never go through the scaler and
    // their one-pixel detail stays sharp.
    if (o.fileA.empty()) a = MakePicture('A', o.request.size.width, o.request.size.height);
    if (o.fileB.empty()) b = MakePicture('B', o.request.size.width, o.request.size.height);

    const std::vector<uint32_t> formats = QueryPixelFormats(t);
    // An empty list gives nothing to compare with, and a format missing from the list brings only
    // a note; the render goes ahead either way.
    if (!formats.empty()) {
        bool listed = false;
        for (uint32_t f : formats) listed = listed || f == o.request.format;
        if (!listed)
            std::fprintf(stderr, "transitions: note: %s does not list pixel format %s\n",
                         t.descriptor.name.c_str(), cli::FourCCText(o.request.format).c_str());
    }

    const RenderOutcome outcome = RunRender(t, o.request, a, b);
    // The picture is written before the outcome is judged, so a call that failed still leaves its
    // output file to look at.
    if (o.request.outputDepth == 16)
        WriteImageFile16(o.output, outcome.output16);
    else
        WriteImageFile(o.output, outcome.output);
    int status = cli::kExitOk;
    // Tested before the result, because RunRenderOn also sets the result to -1 in this case and
    // the message would otherwise name a return value the transition never gave.
    if (outcome.outOfMemory) {
        std::fprintf(stderr, "transitions: %s ran out of memory (std::bad_alloc)\n",
                     t.descriptor.name.c_str());
        status = cli::kExitEntryResult;
    } else if (outcome.result != 0) {
        std::fprintf(stderr, "transitions: %s returned %d\n", t.descriptor.name.c_str(),
                     outcome.result);
        status = cli::kExitEntryResult;
    }
    // A leak is reported in addition to a failed call, and its exit code replaces the one set
    // above.
    if (outcome.leaked) {
        std::fprintf(stderr, "transitions: %s left host objects alive: %s\n",
                     t.descriptor.name.c_str(), outcome.leakReport.c_str());
        status = cli::kExitLeak;
    }
    return status;
}

const cli::RegisterCommand kRegister{
    {"render", RunRenderCommand,
     "transitions render NAME [-a FILE] [-b FILE] [--size WxH] [--part N] [--total N]\n"
     "    [--direction D] [--set FIELD=VALUE]... [--settings HEX] [--format CODE] [options]\n"
     "    -o OUT.png|OUT.pam   (one frame; transitions render --help lists every option)",
     RenderHelp}};

}  // namespace

// Appends a copy and does not look for duplicates; FindRenderOption returns the first match, so
// the earlier registration wins. Growing the vector can move its elements, so pointers from
// FindRenderOption hold only while nothing more is registered.
RegisterRenderOption::RegisterRenderOption(const RenderOption& option) {
    OptionTable().push_back(option);
}

const std::vector<RenderOption>& RenderOptionTable() {
    return OptionTable();
}

// Each name stands for one bit, by its place in the array: top is 1, right 2, bottom 4, left 8,
// top-right 16, up to top-left at 128. Names must match exactly, in lower case. Other text is read
// as a number, so 5 sets the bits of top and bottom together.
int32_t ParseDirection(const std::string& text) {
    static const char* const names[8] = {"top",       "right",        "bottom",      "left",
                                         "top-right", "bottom-right", "bottom-left", "top-left"};
    for (int i = 0; i < 8; ++i)
        if (text == names[i]) return 1 << i;
    if (text == "up") return 1;    // top
    if (text == "down") return 4;  // bottom
    return int32_t(cli::ParseInteger(text, 0, 255, "--direction"));
}

// Serves the unknown-option error in ParseRenderOptions, which passes the list to the reader.
std::vector<std::string> RenderOptionNames() {
    std::vector<std::string> names;
    for (const RenderOption& o : OptionTable()) {
        names.push_back(o.name);
        // A std::string must not be built from a null pointer, so options without an alias are
        // skipped.
        if (o.alias) names.push_back(o.alias);
    }
    return names;
}

// Compares contents, not pointers, and tests the alias for null first. The result points into the
// shared table and is null when nothing matches.
const RenderOption* FindRenderOption(std::string_view name) {
    for (const RenderOption& o : OptionTable())
        if (name == o.name || (o.alias && name == o.alias)) return &o;
    return nullptr;
}

// The value name alone decides whether an argument is consumed. Both branches end in the row's own
// setter, which changes options in place.
void ApplyRenderOption(const RenderOption& option, cli::ArgReader& reader, RenderOptions& options,
                       std::string_view command) {
    if (option.valueName) return option.apply(options, reader.Value(option.name));
    // A switch ignores the text its setter receives, so a value attached to it is refused here
    // instead of being dropped silently.
    if (reader.HasInlineValue())
        throw cli::Error(std::string(command) + ": " + option.name + " takes no value");
    option.apply(options, "");
}

// The left part is padded to 22 characters; with two spaces before and one after, the help starts
// at column 25, which is kIndent. So "-o, --output FILE", 17 characters long, gets five spaces of
// padding. The buffer has room for 63 characters, and snprintf cuts off the rest.
std::string OptionLine(const std::string& left, const std::string& help) {
    constexpr size_t kIndent = 25, kWidth = 100;
    char head[64];
    std::snprintf(head, sizeof head, "  %-22s ", left.c_str());
    std::string text = head, line;
    // A left part wider than its field has pushed past the help column, so the help starts on a
    // line of its own.
    if (left.size() > 22) text += "\n" + std::string(kIndent, ' ');
    // The help wrapped at word boundaries, each further line indented under the first.
    size_t column = kIndent;
    for (const std::string& word : cli::SplitList(help, ' ')) {
        // The 1 is the space before the word. At column 95 a four-letter word ends at exactly 100
        // and stays, while a five-letter one wraps. The first word of a line is placed however
        // long it is, which avoids an empty line.
        if (column > kIndent && column + 1 + word.size() > kWidth) {
            text += "\n" + std::string(kIndent, ' ');
            column = kIndent;
        } else if (column > kIndent) {
            text += ' ';
            ++column;
        }
        text += word;
        column += word.size();
    }
    return text + "\n";
}

// Two passes over the same list put ordinary options before advanced ones and keep registration
// order within each group.
std::string OptionHelp(const std::vector<RenderOption>& options) {
    std::string text;
    for (bool advanced : {false, true}) {
        if (advanced) text += "advanced (for testing the module and its hosts):\n";
        for (const RenderOption& opt : options) {
            if (opt.advanced != advanced) continue;
            std::string left = opt.name;
            if (opt.alias) left += std::string(", ") + opt.alias;
            if (opt.valueName) left += std::string(" ") + opt.valueName;
            text += OptionLine(left, opt.help);
        }
    }
    return text;
}

// Turns --settings and --set into the single block that RunRenderOn hands to the transition. With
// neither given, the request keeps no block at all.
void ResolveSettings(RenderOptions& o, const TransitionInfo& t) {
    const fields::Table* table = fields::FindTable(t.descriptorId);
    const std::string& name = t.descriptor.name;
    if (o.request.settings && !o.unchecked) {
        // Shorter than the parameters the descriptor declares, or longer than the block the
        // transition holds: either is a mistake (the module reads what it holds in place).
        const size_t given = o.request.settings->size();
        const uint32_t needed = t.descriptor.ParameterBytes();
        // With 4 bytes of parameters and a block of 8, sizes 4 to 8 are accepted. --unchecked
        // skips both size tests but not the checks on --set below.
        if (given < needed)
            throw cli::Error("--settings: " + std::to_string(given) +
                             " bytes, but the parameters of " + name + " take " +
                             std::to_string(needed) + " (--unchecked allows it)");
        // Without a field table the limit is 0, so any byte given is already too many.
        const size_t held = table ? table->blockSize : 0;
        if (given > held)
            throw cli::Error(
                "--settings: " + std::to_string(given) + " bytes, but " + name +
                (held ? " holds " + std::to_string(held) : std::string(" has no settings")) +
                ": trailing bytes it does not hold (--unchecked allows them)");
    }
    if (o.sets.empty()) return;
    if (!table) throw cli::Error("--set: " + name + " has no settings");
    // A raw block serves as the base when there is one, the defaults otherwise, so --set overrides
    // --settings wherever the two stand on the command line.
    std::vector<uint8_t> block = o.request.settings.value_or(fields::DefaultBlock(*table));
    // A short raw block is filled up with zeros, not with defaults, so that the table's fields lie
    // inside it. A longer one keeps its length.
    if (block.size() < table->blockSize) block.resize(table->blockSize, 0);
    // Assignments run in command-line order on the same block; an empty string means success, and
    // the first problem ends the command.
    for (const std::string& setting : o.sets) {
        const std::string problem = fields::AssignSetting(*table, setting, block);
        if (!problem.empty()) throw cli::Error("--set: " + name + ": " + problem);
    }
    o.request.settings = std::move(block);
}

RenderOptions ParseRenderOptions(const cli::Args& args) {
    RenderOptions o;
    cli::ArgReader reader(args, "render");
    while (!reader.Done()) {
        const std::string arg = reader.Next();
        // Help exits at once, so it works without a transition or output name, but a mistake
        // earlier on the line is reported first.
        if (arg == "--help" || arg == "-h") {
            std::printf(
                "%s\n  Renders one frame of a transition (part / total of the way from A to "
                "B).\noptions:\n%s",
                kUsage, OptionHelp(OptionTable()).c_str());
            std::exit(cli::kExitOk);
        }
        // A lone "-" is too short to be an option and is taken as the transition's name.
        if (arg.size() > 1 && arg[0] == '-') {
            const RenderOption* opt = FindRenderOption(arg);
            // The pointer is dereferenced next, so Unknown must not return.
            if (!opt) reader.Unknown(arg, RenderOptionNames());
            ApplyRenderOption(*opt, reader, o, "render");
            continue;
        }
        if (!o.name.empty())
            throw cli::Error("render: more than one transition named (\"" + o.name + "\", \"" +
                             arg + "\")");
        o.name = arg;
    }
    // Required items are checked after the loop because the name and the options may come in any
    // order.
    if (o.name.empty()) throw cli::Error("render: no transition named");
    if (o.output.empty()) throw cli::Error("render: no output file (-o FILE)");
    return o;
}
