// The dialog script parser over random text, and the scripts that parse played against the
// settings dialog of a transition (with or without a settings block before it). A crash, a
// sanitizer report, a hang or anything the dialog leaves alive is a finding.
#include <fuzzer/FuzzedDataProvider.h>

#include <sstream>
#include <string>

#include "platform/dialog_driver.h"
#include "platform/headless.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/test_host.h"

namespace {

// The transitions with settings: those whose descriptor describes a parameter block.
std::vector<const fuzz::Transition*> WithSettings() {
    std::vector<const fuzz::Transition*> found;
    for (const fuzz::Transition& t : fuzz::Registered())
        if (t.parameterBytes > 0) found.push_back(&t);
    if (found.empty()) fuzz::Finding("no transition with settings");
    return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<const fuzz::Transition*> dialogs = WithSettings();
    FuzzedDataProvider in(data, size);
    const fuzz::Transition& t = *dialogs[in.ConsumeIntegralInRange<size_t>(0, dialogs.size() - 1)];
    std::vector<uint8_t> settings;
    const bool withSettings = in.ConsumeBool();
    if (withSettings) {
        settings = in.ConsumeBytes<uint8_t>(t.parameterBytes);
        settings.resize(t.parameterBytes, 0);
    }
    DialogScript script;
    std::string error;
    if (!ParseDialogScript(in.ConsumeRemainingBytesAsString(), &script, &error)) {
        if (error.rfind("line ", 0) != 0) fuzz::Finding("a parse error without its line: " + error);
        return 0;
    }
    TestRecord r(16, 16);
    if (withSettings) r.SetSettings(settings);
    HeadlessMainWindow();  // the host's main window lives on after the dialog
    const HostCounts before = HostLiveCounts();
    const int64_t windows = HeadlessLiveWindows(), gdi = HeadlessLiveGdiObjects();
    const bool hadBlock = r.rec.settings != nullptr;
    std::ostringstream shown;
    {
        ScopedDialogScript run(script, &shown);
        r.Run(t.entry, kSetup);
    }
    HostCounts after = HostLiveCounts();
    // The record's settings block is the caller's before and after (the dialog may replace it).
    after.handles -= (r.rec.settings ? 1 : 0) - (hadBlock ? 1 : 0);
    if (after.handles > before.handles || after.blocks > before.blocks ||
        after.frames > before.frames || after.other > before.other)
        fuzz::Finding(t.key + "'s dialog left host objects alive");
    if (HeadlessLiveWindows() != windows || HeadlessLiveGdiObjects() != gdi)
        fuzz::Finding(t.key + "'s dialog left windows or drawing objects alive");
    return 0;
}
