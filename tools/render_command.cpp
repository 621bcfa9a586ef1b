// transitions render NAME [options] -o OUT: one frame through a transition's entry function.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "tools/pictures.h"
#include "tools/render_options.h"

namespace {

std::vector<RenderOption>& OptionTable() {
    static std::vector<RenderOption> table;
    return table;
}

int32_t Int32(const std::string& v, const char* what, int64_t min = INT32_MIN,
              int64_t max = INT32_MAX) {
    return int32_t(cli::ParseInteger(v, min, max, what));
}

const RenderOption kBuiltInOptions[] = {
    {"-a", nullptr, "FILE", "image A (PNG, PAM or PPM); default the built-in picture A",
     [](RenderOptions& o, const std::string& v) { o.fileA = v; }},
    {"-b", nullptr, "FILE", "image B; default the built-in picture B",
     [](RenderOptions& o, const std::string& v) { o.fileB = v; }},
    {"-o", "--output", "FILE", "output image, .png or .pam",
     [](RenderOptions& o, const std::string& v) { o.output = v; }},
    {"--size", nullptr, "WxH", "frame size; inputs are scaled to it (default the size of A)",
     [](RenderOptions& o, const std::string& v) {
         o.request.size = cli::ParseSize(v, "--size");
         o.sizeGiven = true;
     }},
    {"--part", nullptr, "N", "progress numerator (default 50)",
     [](RenderOptions& o, const std::string& v) { o.request.part = Int32(v, "--part"); }},
    {"--total", nullptr, "N", "progress denominator (default 100)",
     [](RenderOptions& o, const std::string& v) { o.request.total = Int32(v, "--total"); }},
    {"--direction", nullptr, "D",
     "0..255 or top, right, bottom, left, top-right, bottom-right, bottom-left, top-left "
     "(default the transition's own)",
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
         o.request.sizeFlags = uint16_t(cli::ParseInteger(v, 0, 0xffff, "--size-flags"));
     }},
    {"--quality-flags", nullptr, "N", "the record's qualityFlags",
     [](RenderOptions& o, const std::string& v) {
         o.request.qualityFlags = uint8_t(cli::ParseInteger(v, 0, 0xff, "--quality-flags"));
     }},
    {"--settings", nullptr, "HEX", "the settings block in storage order, e.g. 0500",
     [](RenderOptions& o, const std::string& v) {
         o.request.settings = cli::ParseHex(v, "--settings");
     }},
    {"--format", nullptr, "CODE", "pixel format of the three frames (default bgra)",
     [](RenderOptions& o, const std::string& v) {
         o.request.format = cli::ParseFourCC(v, "--format");
     }},
    {"--par", nullptr, "N:D", "pixel aspect ratio of the frames (default 1:1)",
     [](RenderOptions& o, const std::string& v) {
         const size_t colon = v.find(':');
         if (colon == std::string::npos)
             throw cli::Error("--par: \"" + v + "\" is not of the form N:D");
         const auto n = cli::ParseInteger(v.substr(0, colon), 1, 65535, "--par");
         const auto d = cli::ParseInteger(v.substr(colon + 1), 1, 65535, "--par");
         o.request.pixelAspect = uint32_t(n) << 16 | uint32_t(d);
     }},
    {"--seed", nullptr, "N", "seed of the host's pseudo-random generator (default 1)",
     [](RenderOptions& o, const std::string& v) {
         o.request.seed = uint32_t(cli::ParseInteger(v, 0, 0xffffffffLL, "--seed"));
     }},
    {"--unchecked", nullptr, nullptr,
     "allow part > total and a settings block shorter than the parameters",
     [](RenderOptions& o, const std::string&) { o.unchecked = true; }},
    {"--check-leaks", nullptr, nullptr, "fail (exit 4) when the call leaves host objects alive",
     [](RenderOptions& o, const std::string&) { o.request.checkLeaks = true; }},
    {"--fail-allocation", nullptr, "N",
     "make the N-th host allocation of the call fail (0 the first), as if memory ran out",
     [](RenderOptions& o, const std::string& v) {
         o.request.failAllocation = cli::ParseInteger(v, 0, int64_t(1) << 40, "--fail-allocation");
     }},
};

const struct BuiltInRegistration {
    BuiltInRegistration() {
        for (const RenderOption& o : kBuiltInOptions) RegisterRenderOption{o};
    }
} kRegisterBuiltIns;

const RenderOption* FindOption(std::string_view name) {
    for (const RenderOption& o : OptionTable())
        if (name == o.name || (o.alias && name == o.alias)) return &o;
    return nullptr;
}

const char* const kUsage = "transitions render NAME [options] -o OUT.png|OUT.pam";

int RunRenderCommand(const cli::Args& args) {
    RenderOptions o = ParseRenderOptions(args);
    CheckOutputName(o.output);
    CheckPixelFormat(o.request.format);
    // A built-in picture takes the size of the other image when only that one is a file, so a
    // given image is not scaled unless --size asks for it.
    Image a, b;
    if (!o.fileA.empty()) a = ReadImageFile(o.fileA);
    if (!o.fileB.empty()) b = ReadImageFile(o.fileB);
    if (!o.sizeGiven) {
        if (!o.fileA.empty())
            o.request.size = {a.width, a.height};
        else if (!o.fileB.empty())
            o.request.size = {b.width, b.height};
        else
            o.request.size = {kPictureWidth, kPictureHeight};
    }
    ValidateRequest(o.request, o.unchecked);

    LoadedModule module;
    const TransitionInfo& t = module.Find(o.name);

    if (o.request.settings && !o.unchecked) {
        const uint32_t needed = t.descriptor.ParameterBytes();
        if (o.request.settings->size() < needed)
            throw cli::Error("--settings: " + std::to_string(o.request.settings->size()) +
                             " bytes, but the parameters of " + t.descriptor.name + " take " +
                             std::to_string(needed) + " (--unchecked allows it)");
    }
    if (o.fileA.empty()) a = MakePicture('A', o.request.size.width, o.request.size.height);
    if (o.fileB.empty()) b = MakePicture('B', o.request.size.width, o.request.size.height);

    const std::vector<uint32_t> formats = QueryPixelFormats(t);
    if (!formats.empty()) {
        bool listed = false;
        for (uint32_t f : formats) listed = listed || f == o.request.format;
        if (!listed)
            std::fprintf(stderr, "transitions: note: %s does not list pixel format %s\n",
                         t.descriptor.name.c_str(), cli::FourCCText(o.request.format).c_str());
    }

    const RenderOutcome outcome = RunRender(t, o.request, a, b);
    WriteImageFile(o.output, outcome.output);
    int status = cli::kExitOk;
    if (outcome.outOfMemory) {
        std::fprintf(stderr, "transitions: %s ran out of memory (std::bad_alloc)\n",
                     t.descriptor.name.c_str());
        status = cli::kExitEntryResult;
    } else if (outcome.result != 0) {
        std::fprintf(stderr, "transitions: %s returned %d\n", t.descriptor.name.c_str(),
                     outcome.result);
        status = cli::kExitEntryResult;
    }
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
     "    [--direction D] [--start X,Y] [--end X,Y] [--center X,Y] [--size-flags N]\n"
     "    [--quality-flags N] [--settings HEX] [--format CODE] [--par N:D] [--seed N]\n"
     "    [--unchecked] [--check-leaks] [--fail-allocation N] -o OUT.png|OUT.pam\n"
     "    (transitions render --help describes every option)"}};

}  // namespace

RegisterRenderOption::RegisterRenderOption(const RenderOption& option) {
    OptionTable().push_back(option);
}

const std::vector<RenderOption>& RenderOptionTable() {
    return OptionTable();
}

int32_t ParseDirection(const std::string& text) {
    static const char* const names[8] = {"top",       "right",        "bottom",      "left",
                                         "top-right", "bottom-right", "bottom-left", "top-left"};
    for (int i = 0; i < 8; ++i)
        if (text == names[i]) return 1 << i;
    return int32_t(cli::ParseInteger(text, 0, 255, "--direction"));
}

RenderOptions ParseRenderOptions(const cli::Args& args) {
    RenderOptions o;
    cli::ArgReader reader(args, "render");
    while (!reader.Done()) {
        const std::string arg = reader.Next();
        if (arg == "--help" || arg == "-h") {
            std::printf("%s\n", kUsage);
            for (const RenderOption& opt : OptionTable()) {
                std::string left = opt.name;
                if (opt.alias) left += std::string(", ") + opt.alias;
                if (opt.valueName) left += std::string(" ") + opt.valueName;
                std::printf("  %-22s %s\n", left.c_str(), opt.help);
            }
            std::exit(cli::kExitOk);
        }
        if (arg.size() > 1 && arg[0] == '-') {
            const RenderOption* opt = FindOption(arg);
            if (!opt) reader.Unknown(arg);
            if (!opt->valueName) {
                if (reader.HasInlineValue()) throw cli::Error("render: " + arg + " takes no value");
                opt->apply(o, "");
            } else {
                opt->apply(o, reader.Value(arg));
            }
            continue;
        }
        if (!o.name.empty())
            throw cli::Error("render: more than one transition named (\"" + o.name + "\", \"" +
                             arg + "\")");
        o.name = arg;
    }
    if (o.name.empty()) throw cli::Error("render: no transition named");
    if (o.output.empty()) throw cli::Error("render: no output file (-o FILE)");
    return o;
}
