// Helpers for the grid and sector wipe tests: which image every destination pixel came from, and
// settings dialogs driven by scripts.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>

#include "contract/host/tavl.h"
#include "platform/dialog_driver.h"
#include "platform/headless.h"
#include "tests/support/patterns.h"
#include "tests/support/test_host.h"

// Every destination pixel came from `expected(x, y)` ('A' or 'B') at its own position; pixels
// for which expected answers 0 are not checked (boundaries a test leaves open).
inline void ExpectSources(TestRecord& t, const std::function<char(int32_t, int32_t)>& expected,
                          const std::string& what) {
    Rect b;
    tavlGetBounds(t.dest, &b);
    for (int32_t y = 0; y < b.bottom - b.top; ++y)
        for (int32_t x = 0; x < b.right - b.left; ++x) {
            const char tag = expected(x, y);
            if (tag == 0) continue;
            const PixelOrigin o = WhereFrom(t.dest, x, y);
            ASSERT_EQ(o, Origin(tag, x, y))
                << what << ": pixel (" << x << ", " << y << ") came from " << o.Describe();
        }
}

// Runs the transition's setup with a script; returns the end code; `shown` gets what `show`
// lines printed.
inline int32_t RunSetupScript(TestRecord& t, TransitionEntry entry, const std::string& text,
                              std::string* shown = nullptr) {
    DialogScript script;
    std::string error;
    EXPECT_TRUE(ParseDialogScript(text, &script, &error)) << error;
    std::ostringstream out;
    int32_t code;
    {
        ScopedDialogScript scoped(script, &out);
        code = t.Run(entry, kSetup);
        EXPECT_EQ(scoped.run.error, "");
    }
    if (shown) *shown = out.str();
    return code;
}

inline int16_t SettingsField(TestRecord& t, int offset) {
    int16_t v;
    std::memcpy(&v, *t.rec.settings + offset, 2);
    return v;
}
