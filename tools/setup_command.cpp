// transitions setup NAME [--settings HEX] [--script FILE] [--language CODE]
// Runs a transition's settings dialog through the headless platform with a script of user
// actions (a file, or standard input), then prints the beeps, the end code and the settings block.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "contract/host/hvn.h"
#include "fields/fields.h"
#include "host/host_api.h"
#include "platform/dialog_driver.h"
#include "platform/headless.h"
#include "tools/cli.h"
#include "tools/image_io.h"
#include "tools/module_host.h"
#include "tools/render_job.h"

namespace {

// "fr", "de", "ja", "es", "it", "ko", or a numeric language id.
uint16_t ParseLanguage(const std::string& code) {
    using namespace HVN;
    // Codes match exactly, in lower case; anything else must parse as a number from 0 to 0xFFFF.
    if (code == "fr") return MakeLangID(kLangFrench, kSubLangFrench);
    if (code == "de") return MakeLangID(kLangGerman, kSubLangGerman);
    if (code == "ja") return MakeLangID(kLangJapanese, kSubLangDefault);
    if (code == "es") return MakeLangID(kLangSpanish, kSubLangSpanish);
    if (code == "it") return MakeLangID(kLangItalian, kSubLangItalian);
    if (code == "ko") return MakeLangID(kLangKorean, kSubLangKorean);
    if (code == "en") return MakeLangID(kLangEnglish, kSubLangEnglishUS);
    return uint16_t(
        cli::ParseInteger(code, 0, 0xFFFF, "--language (fr, de, ja, es, it, ko or an id)"));
}

// The base dialog id of each transition with settings, by descriptor key.
struct DialogOf {
    // Compared through DescriptorIdForKey, so a key stands for a descriptor id and not for the
    // name typed by the user.
    const char* key;
    uint16_t baseId;
};
// A transition without an entry here is refused by RunSetup as having no settings dialog.
constexpr DialogOf kDialogs[] = {
    {"BandSlide", 1900},    {"BandWipe", 2000},   {"ChannelMap", 2100},     {"CheckerBoard", 2200},
    {"CheckerWipe", 2300},  {"Displace", 2400},   {"FlipOver", 2500},       {"GradientWipe", 2600},
    {"IrisShapes", 2800},   {"MultiSpin", 2900},  {"Pinwheel", 3000},       {"RandomBlocks", 3100},
    {"RandomInvert", 3200}, {"SlashSlide", 3300}, {"SlidingBoxes", 3400},   {"SpiralBoxes", 3500},
    {"StretchIn", 3600},    {"Swirl", 3700},      {"VenetianBlinds", 3800}, {"ZigZagBlocks", 3900},
    {"ZoomBoxes", 4000},    {"ZoomTrails", 4100},
};

// Turns each key into its descriptor id until one matches. 0 means no dialog, so no entry may use
// 0 as its base id.
uint16_t BaseDialogId(uint16_t descriptorId) {
    for (const DialogOf& d : kDialogs)
        if (DescriptorIdForKey(d.key) == descriptorId) return d.baseId;
    return 0;
}

// --screenshot: the dialog as the script left it, written once the dialog has ended.
void WriteScreenshot(const std::string& path, const HeadlessPicture& picture) {
    // Only the script's atEnd hook fills the picture. A dialog that ends earlier, for instance by
    // a click in the script, leaves it empty.
    if (picture.pixels.empty())
        throw cli::Error("--screenshot: the dialog ended before its script ran out");
    Image image(picture.width, picture.height);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            // Pixels are stored row by row. The index is widened before multiplying so that it is
            // not computed as int. A COLORREF carries no alpha, hence the fixed 255 below.
            const COLORREF c = picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)];
            uint8_t* p = image.At(x, y);
            p[0] = GetRValue(c), p[1] = GetGValue(c), p[2] = GetBValue(c), p[3] = 255;
        }
    WriteImageFile(path, image);
}

// Reads up to the end of the stream. Empty input only sets the fail bit of the local stringstream,
// and the result is an empty string.
std::string ReadAll(std::istream& in) {
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

constexpr const char* kHelp =
    "transitions setup NAME [--settings HEX] [--script FILE] [--language CODE] [--check-leaks]\n"
    "    [--screenshot FILE]\n"
    "  Runs NAME's settings dialog as the host does (selector setup) and plays the user with a\n"
    "  script: FILE, or standard input. One action a line; # starts a comment:\n"
    "    type ID [TEXT]   set edit ID's text (no text limit; empty without TEXT)\n"
    "    keys ID TEXT     type TEXT at the keyboard into edit ID (the text limit applies)\n"
    "    leave ID         move the focus out of control ID\n"
    "    click ID         click a push button, radio button or check box\n"
    "    slide ID POS     move trackbar ID to POS\n"
    "    choose ID INDEX  select item INDEX of drop-down list ID\n"
    "    press X,Y        left mouse press at client coordinates\n"
    "    file [PATH]      the next open-file dialog answers PATH (none: it is cancelled)\n"
    "    pick R,G,B       in the host's open colour picker, choose that colour and OK\n"
    "    paint            repaint the dialog\n"
    "    close            the window's close box\n"
    "    show ID          print ID: TEXT | checked | unchecked | POS | INDEX\n"
    "    show title       print title: TEXT\n"
    "    pixel X,Y        print X,Y: RRGGBB, the colour painted at client coordinates\n"
    "  When the dialog has ended (a script that runs out presses the close box) it prints\n"
    "  beeps N, end CODE and settings HEX (the block in storage order) or settings null.\n"
    "  --settings HEX     the settings block before the dialog (default: none)\n"
    "  --language CODE    fr, de, ja, es, it, ko or a numeric language id; also prints\n"
    "                     template ID, the dialog template loaded\n"
    "  --screenshot FILE  writes the dialog as the script leaves it (.png or .pam): with the real\n"
    "                     services the window with its frame, headless the client area\n"
    "advanced (for testing the module and its hosts):\n"
    "  --check-leaks      exit 4 when the dialog leaves host objects, windows or drawing\n"
    "                     objects alive\n"
    "  --fail-allocation N  the host's N-th allocation of the dialog fails (0 the first)\n"
    "  Exit status: 0 done, 2 bad input or a script line that cannot be done.\n";

// Arguments and script are checked in full before the module is loaded, so bad input there stops
// the command before the entry function is called. The results are printed only after the dialog
// has ended.
int RunSetup(const cli::Args& args) {
    cli::ArgReader reader(args, "setup");
    std::optional<std::string> name, settingsHex, scriptPath, language, screenshot;
    bool checkLeaks = false;
    // -1 stands for no forced failure; the option accepts only 0 and above, so the two cannot
    // collide.
    int64_t failAllocation = -1;
    while (!reader.Done()) {
        const std::string arg = reader.Next();
        if (arg == "--help") {
            std::fputs(kHelp, stdout);
            return cli::kExitOk;
        }
        // The prefix test for "--" has to come after all the known options, or it would reject
        // them. A word with a single dash passes it and is taken as the transition name.
        if (arg == "--check-leaks")
            checkLeaks = true;
        else if (arg == "--settings")
            settingsHex = reader.Value(arg);
        else if (arg == "--script")
            scriptPath = reader.Value(arg);
        else if (arg == "--language")
            language = reader.Value(arg);
        else if (arg == "--fail-allocation")
            failAllocation =
                cli::ParseInteger(reader.Value(arg), 0, int64_t(1) << 40, "--fail-allocation");
        else if (arg == "--screenshot")
            screenshot = reader.Value(arg);
        else if (arg.rfind("--", 0) == 0)
            reader.Unknown(arg);
        else if (!name)
            name = arg;
        else
            throw cli::Error("setup takes one transition name, got also \"" + arg + "\"");
    }
    if (!name) throw cli::Error("setup needs a transition name");
    // Checked before the dialog runs, so that a refused name does not cost a whole run.
    if (screenshot) CheckOutputName(*screenshot);

    std::string scriptText;
    if (scriptPath) {
        std::ifstream file(*scriptPath, std::ios::binary);
        if (!file) throw cli::Error("cannot read the script " + *scriptPath);
        scriptText = ReadAll(file);
    } else {
        // Without --script this waits until standard input is closed; the dialog does not start
        // before that.
        scriptText = ReadAll(std::cin);
    }
    DialogScript script;
    std::string error;
    if (!ParseDialogScript(scriptText, &script, &error)) throw cli::Error("script " + error);

    // Declared before the record, so it is destroyed after it: the settings handle is disposed
    // while the module object still exists.
    LoadedModule module;
    const TransitionInfo& transition = module.Find(*name);
    if (!BaseDialogId(transition.descriptorId))
        throw cli::Error("\"" + *name + "\" has no settings dialog");
    // Its destructor disposes whatever handle the record holds at that time, be it the one made
    // below or one the dialog put in its place, also when an error is thrown.
    OwnedRecord record;
    if (settingsHex) {
        const std::vector<uint8_t> bytes = cli::ParseHex(*settingsHex, "--settings");
        // Only a block that is too short is refused. If the parameters take 12 bytes, 10 bytes
        // throw, while 12 or 16 are passed on at their full length.
        const uint32_t needed = transition.descriptor.ParameterBytes();
        if (bytes.size() < needed)
            throw cli::Error("--settings: " + std::to_string(bytes.size()) +
                             " bytes, but the parameters of " + transition.descriptor.name +
                             " take " + std::to_string(needed));
        record.record.settings = NewSettingsHandle(bytes);
    }
    if (language) HostSetLanguageID(ParseLanguage(*language));

    // Collects what the script's show and pixel actions print, so that it can follow the template
    // line on standard output.
    std::ostringstream shown;
    HeadlessPicture picture;
    int32_t end = 0;
    std::string scriptError;
    // Noted before the call, because the dialog may replace or dispose the handle and the leak
    // check needs to know what was held at the start.
    const bool hadSettings = record.record.settings != nullptr;
    const HostCounts hostBefore = HostLiveCounts();
    // Called before the window and drawing-object counts are taken, so that the main window
    // belongs to the baseline and is not reported as a leak.
    HeadlessMainWindow();  // the host's main window lives on after the dialog
    const int64_t windowsBefore = HeadlessLiveWindows();
    const int64_t gdiBefore = HeadlessLiveGdiObjects();
    {
        // Both logs are cleared so that the beep count and the first template read below belong to
        // this dialog alone.
        HeadlessResetBeeps();
        HeadlessResetTemplateLog();
        // The inner block bounds the script's life: it has ended before the output is printed and
        // the live counts are compared.
        ScopedDialogScript run(script, &shown);
        if (screenshot)
            run.run.atEnd = [&picture](HWND dialog) { picture = HeadlessDialogPicture(dialog); };
        // Armed right before the call, so N counts from the start of the entry call and the
        // settings handle made earlier is not included. It is switched off right after, so later
        // host allocations are not hit.
        if (failAllocation >= 0) HostFailAllocationAfter(failAllocation);
        end = transition.entry(0, kSetup, record.handle());
        HostFailAllocationAfter(-1);
        // Copied out because the script runner is gone at the end of this block.
        scriptError = run.run.error;
    }
    if (language) {
        const std::vector<HeadlessTemplateUse>& log = HeadlessTemplateLog();
        // The first template in the log is the one reported; any loaded later in the run are
        // ignored. An empty log gives -1 and prints "template none".
        const int32_t id = log.empty() ? -1 : HeadlessTemplateResourceId(log.front());
        if (id < 0)
            std::printf("template none\n");
        else
            std::printf("template %d\n", int(id));
    }
    // Printed before the script error is thrown, so the output of the actions that did run is not
    // lost. After an error, the beeps, end and settings lines are left out.
    std::fputs(shown.str().c_str(), stdout);
    if (!scriptError.empty()) throw cli::Error("script " + scriptError);
    std::printf("beeps %lld\nend %d\n", static_cast<long long>(HeadlessBeepCount()), int(end));
    std::string leaks;
    if (checkLeaks) {
        // The settings handle the record holds is the caller's, before and after; a dialog may
        // replace it, or dispose it and fail to make the new one (fewer handles is no leak).
        HostCounts after = HostLiveCounts();
        const int32_t heldBefore = hadSettings ? 1 : 0;
        const int32_t heldAfter = record.record.settings ? 1 : 0;
        // The record's own handle is taken off both totals. Say 4 handles existed and the record
        // held none: a dialog that creates its settings leaves 5, and 5 - 1 is not above 4 - 0.
        // With 6 left, 5 is above 4 and a leak is reported.
        if (after.handles - heldAfter > hostBefore.handles - heldBefore) leaks += " handles";
        if (after.blocks > hostBefore.blocks) leaks += " blocks";
        if (after.frames > hostBefore.frames) leaks += " frames";
        if (after.other > hostBefore.other) leaks += " other";
        // Windows and drawing objects must match exactly, so a lower count is reported too, unlike
        // the host counts above, where only growth matters.
        if (HeadlessLiveWindows() != windowsBefore) leaks += " windows";
        if (HeadlessLiveGdiObjects() != gdiBefore) leaks += " drawing-objects";
    }
    // Reads the handle the dialog left in the record, which need not be the one passed in.
    if (record.record.settings) {
        const std::vector<uint8_t> bytes = SettingsHandleBytes(record.record.settings);
        std::printf("settings %s\n", cli::ToHex(bytes.data(), bytes.size()).c_str());
        // The "set" line appears only for transitions that have a field table.
        if (const fields::Table* table = fields::FindTable(transition.descriptorId))
            std::printf("set %s\n", fields::SetLine(*table, bytes).c_str());
    } else {
        std::printf("settings null\n");
    }
    // Comes after the printed results, so a missing picture still leaves them on standard output,
    // and before the leak exit, so a leaking dialog still gets its screenshot.
    if (screenshot) WriteScreenshot(*screenshot, picture);
    if (!leaks.empty()) {
        std::fprintf(stderr, "transitions: the %s dialog left alive:%s\n",
                     transition.descriptor.name.c_str(), leaks.c_str());
        return cli::kExitLeak;
    }
    return cli::kExitOk;
}

// The short usage and the full help are separate: the lambda returns the same text that --help
// prints.
cli::RegisterCommand g_setup{
    {"setup", RunSetup,
     "transitions setup NAME [--settings HEX] [--script FILE] [--language CODE] [--check-leaks]\n"
     "    (transitions setup --help: the script's actions)",
     [] { return std::string(kHelp); }}};

}  // namespace
