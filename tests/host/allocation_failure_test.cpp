// Every registered transition, rendering and in its settings dialog, with each allocation of the
// call failing in turn: the host's block allocations (the host interface's null results), and
// each operator new inside the host itself. The call may give up with a non-zero result, but no
// exception crosses into the module or out of the entry, and the host's counters (and windows
// and drawing objects) end where they started.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "host/accounting.h"
#include "module/module_state.h"
#include "platform/dialog_driver.h"
#include "platform/headless.h"
#include "tests/support/replaced_operator_new.h"
#include "tests/support/test_host.h"

// This program's operator new asks the host's test hook whether the allocation is the one to
// fail; the hook counts only the calls made from the host library's own code.
bool OnOperatorNew(size_t, const void* caller) {
    return !HostOperatorNewFails(caller);
}

namespace {

bool SameCounts(const HostCounts& a, const HostCounts& b) {
    return a.blocks == b.blocks && a.handles == b.handles && a.frames == b.frames &&
           a.other == b.other;
}

std::string Describe(const HostCounts& c) {
    return "blocks " + std::to_string(c.blocks) + ", handles " + std::to_string(c.handles) +
           ", frames " + std::to_string(c.frames) + ", other " + std::to_string(c.other);
}

enum class Kind { kHostBlock, kOperatorNew };

// Arms one failure; answers whether it was still pending when disarmed (the call made fewer
// allocations of that kind).
struct Injection {
    Kind kind;
    Injection(Kind k, int64_t n) : kind(k) {
        if (kind == Kind::kHostBlock)
            HostFailAllocationAfter(n);
        else
            HostFailOperatorNewAfter(n);
    }
    bool Unused() const {
        if (kind == Kind::kOperatorNew) return HostFailOperatorNewAfter(-1) >= 0;
        const bool pending = HostAllocationFailurePending();
        HostFailAllocationAfter(-1);
        return pending;
    }
};

// Runs `entry` at 24 x 16 (a setup call with its dialog confirmed by OK) with allocation n of
// `kind` failing; false once n is past the last.
bool RunFailing(uint16_t id, TransitionEntry entry, int32_t selector, Kind kind, int64_t n) {
    TestRecord r(24, 16);
    HeadlessMainWindow();  // the host's main window lives on after a dialog
    const HostCounts before = HostLiveCounts();
    const int64_t windows = HeadlessLiveWindows(), gdi = HeadlessLiveGdiObjects();
    bool unused = false;
    {
        DialogScript script;
        std::string error;
        ParseDialogScript("click 1\n", &script, &error);
        ScopedDialogScript play(script);
        Injection injection(kind, n);
        try {
            r.Run(entry, selector);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "descriptor " << id << ": " << e.what() << " escaped the entry with "
                          << (kind == Kind::kHostBlock ? "host allocation " : "operator new ") << n
                          << " failing";
        }
        unused = injection.Unused();
    }
    HostCounts after = HostLiveCounts();
    if (r.rec.settings) --after.handles;  // the block a dialog made is the record's
    EXPECT_EQ(HeadlessLiveWindows(), windows) << "descriptor " << id << " failing at " << n;
    EXPECT_EQ(HeadlessLiveGdiObjects(), gdi) << "descriptor " << id << " failing at " << n;
    EXPECT_TRUE(SameCounts(before, after))
        << "descriptor " << id << " with "
        << (kind == Kind::kHostBlock ? "host allocation " : "operator new ") << n
        << " failing left " << Describe(after) << " (before: " << Describe(before) << ")";
    return !unused;
}

void Sweep(Kind kind, int32_t selector) {
    EntryForKey("Wipe");  // registers the module
    const std::vector<RegistryEntry> all = RegistryList();
    ASSERT_FALSE(all.empty());
    int64_t failures = 0;
    for (const RegistryEntry& e : all)
        for (int64_t n = 0; n < 400 && RunFailing(e.descriptorId, e.entry, selector, kind, n); ++n)
            ++failures;
    std::printf("%lld failing allocations\n", static_cast<long long>(failures));
}

TEST(AllocationFailure, EachHostBlockAllocationOfEveryTransition) {
    Sweep(Kind::kHostBlock, kExecute);
}

TEST(AllocationFailure, EachOperatorNewInsideTheHostForEveryTransition) {
    Sweep(Kind::kOperatorNew, kExecute);
}

TEST(AllocationFailure, EachHostBlockAllocationOfEverySettingsDialog) {
    Sweep(Kind::kHostBlock, kSetup);
}

TEST(AllocationFailure, EachOperatorNewInsideTheHostForEverySettingsDialog) {
    Sweep(Kind::kOperatorNew, kSetup);
}

}  // namespace
