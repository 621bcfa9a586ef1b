// Runs a transition's setup dialog against a script of user actions (platform/dialog_driver.h)
// and reports what the user saw: the beeps, the lines of the script's show actions, the end code.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dialog_driver.h"
#include "platform/headless.h"
#include "tests/support/pixel_frames.h"

namespace setup_script {

struct Outcome {
    int32_t end = -1;
    int64_t beeps = 0;
    std::string shown;  // the show lines, one per line
};

inline Outcome RunSetup(pixel_frames::Call& call, const std::string& script) {
    DialogScript parsed;
    std::string error;
    EXPECT_TRUE(ParseDialogScript(script, &parsed, &error)) << error;
    std::ostringstream out;
    Outcome o;
    HeadlessResetBeeps();
    {
        ScopedDialogScript scoped(parsed, &out);
        o.end = call.entry(0, kSetup, call.Handle());
        EXPECT_EQ(scoped.run.error, "");
        EXPECT_EQ(scoped.run.next, parsed.actions.size())
            << "the dialog closed before the script ended";
    }
    o.beeps = HeadlessBeepCount();
    o.shown = out.str();
    return o;
}

// Windows alive and properties attached, counted once the host's main window exists (it is made
// on first use and lives on), so that a dialog that cleans up leaves the count unchanged.
inline int64_t LiveWindows() {
    HeadlessMainWindow();
    return HeadlessLiveWindows();
}

// The settings block as 16-bit values, or empty when the record has none.
inline std::vector<uint16_t> Settings16(const pixel_frames::Call& call, int count) {
    if (!call.record.settings) return {};
    std::vector<uint16_t> v(static_cast<size_t>(count));
    std::memcpy(v.data(), *call.record.settings, size_t(count) * 2);
    return v;
}

// The size of the record's settings block as the host reports it (-1 when it cannot tell).
inline int32_t SettingsSize(const pixel_frames::Call& call) {
    MemoryFuncs* m = call.record.hostFuncs->memoryFuncs;
    return call.record.settings && m->getHandleSize ? m->getHandleSize(call.record.settings) : -1;
}

}  // namespace setup_script
