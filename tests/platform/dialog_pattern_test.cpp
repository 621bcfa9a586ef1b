// The settings-dialog pattern, run through `setup` the way the host runs it, with scripts of user
// actions: the first OK creating the block, beep and nearer bound at each range edge, Cancel and
// the close box leaving the settings alone, the texts, focus and placement at start.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "framework/core/settings.h"
#include "framework/dialog/dialog.h"
#include "host/host_api.h"
#include "platform/dialog_driver.h"
#include "platform/headless.h"
#include "tests/support/test_host.h"

namespace {

// A one-number dialog over template 4100, in the form a transition unit writes it.
RecordHandle g_trailsRecord = nullptr;
const DialogText kTrailsTexts[] = {
    {1000, "$$$/Quillon/Transitions/TestTrails/NumberOfTrailsLabel=Number of trails:"}};
// Control 10 is stored at byte 0 of the block, accepts 1 to 50, shows 10 when there is no block,
// and takes two characters of text.
const DialogField kTrailsFields[] = {{10, 0, 1, 50, 10, 2}};
// The 1 after each array is its length and must be kept in step with it. The 2 is the block's size
// in bytes, one 16-bit number.
const DialogSpec kTrails = {
    "$$$/Quillon/Transitions/TestTrails/Title=Trails Settings",
    kTrailsTexts,
    1,
    "$$$/Quillon/Transitions/TestTrails/Cancel=Cancel",
    "$$$/Quillon/Transitions/TestTrails/OK=OK",
    kTrailsFields,
    1,
    2,
    DialogPlacement::kScreen,
};
// A dialog procedure has a fixed signature with no place for the spec or the record, so each
// dialog needs a small function that adds its own.
INT_PTR CALLBACK TrailsDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return FieldDialogProc(dialog, message, wParam, lParam, kTrails, g_trailsRecord);
}
// The record variable is handed over to be set: it is cleared before the dialog is shown and holds
// the record's handle afterwards. The dialog procedure reads the same variable.
int32_t TrailsSetup(RecordHandle record) {
    return RunSettingsDialog(record, 4100, TrailsDialog, g_trailsRecord);
}

// Three fields over template 3700, the last signed with a negative range, a radio-button extra
// stored after them, focus back on a refused field, placement by the host.
RecordHandle g_swirlRecord = nullptr;
const DialogText kSwirlTexts[] = {
    {1000, "$$$/Quillon/Transitions/TestSwirl/HorizontalLabel=Horizontal:"},
    {1001, "$$$/Quillon/Transitions/TestSwirl/VerticalLabel=Vertical:"},
    {1002, "$$$/Quillon/Transitions/TestSwirl/Rate=Rate(%):"},
};
// The offsets go up by two because each value takes 16 bits. Field 12 allows four characters so
// that -500 fits, and its last member marks it as signed.
const DialogField kSwirlFields[] = {
    {10, 0, 1, 32, 4, 2},
    {11, 2, 1, 32, 3, 2},
    {12, 4, -500, 500, 100, 4, true},
};
// Writes at byte 6, just behind the three fields at 0, 2 and 4. That is why the block size in
// kSwirl is 8 and not 6.
void StoreMarker(HWND, uint8_t* block) {
    SetSettingsI16(block, 6, 0x5a5a);
}
const DialogSpec kSwirl = {
    "$$$/Quillon/Transitions/TestSwirl/Title=Swirl Settings",
    kSwirlTexts,
    3,
    "$$$/Quillon/Transitions/TestSwirl/Cancel=Cancel",
    "$$$/Quillon/Transitions/TestSwirl/OK=OK",
    kSwirlFields,
    3,
    8,
    DialogPlacement::kHost,
    RefusalFocus::kFieldSelect,
    nullptr,
    StoreMarker,
};
INT_PTR CALLBACK SwirlDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return FieldDialogProc(dialog, message, wParam, lParam, kSwirl, g_swirlRecord);
}
int32_t SwirlSetup(RecordHandle record) {
    return RunSettingsDialog(record, 3700, SwirlDialog, g_swirlRecord);
}

// `end` is what setup returned: 0 after OK and also after the close box, 1 after Cancel. To tell
// OK from the close box, a test has to look at the settings block.
struct Outcome {
    int32_t end;
    int64_t beeps;
    std::string shown;
    std::string error;
};

Outcome RunScript(int32_t (*setup)(RecordHandle), TestRecord& record, const std::string& text) {
    DialogScript script;
    std::string error;
    EXPECT_TRUE(ParseDialogScript(text, &script, &error)) << error;
    std::ostringstream out;
    // Beeps are counted for the whole process, so the count is set back just before the run to
    // belong to this script alone.
    HeadlessResetBeeps();
    // The script drives dialogs for as long as `run` exists, so it has to be set up before setup
    // is called and kept until its error text has been read.
    ScopedDialogScript run(script, &out);
    const int32_t end = setup(record.handle());
    return {end, HeadlessBeepCount(), out.str(), run.run.error};
}

// Reads value i at byte 2 * i. Without a block the result is empty, so a comparison with expected
// values fails instead of reading through null.
std::vector<int16_t> Fields(const TestRecord& record, int count) {
    std::vector<int16_t> v;
    const uint8_t* bytes = SettingsBytes(record.rec);
    for (int i = 0; bytes && i < count; ++i) v.push_back(SettingsI16(bytes, 2 * i));
    return v;
}

class DialogPattern : public ::testing::Test {
protected:
    void SetUp() override {
        // Fetching the main window before counting makes it part of the starting number, so
        // TearDown does not take it for a dialog left open.
        HeadlessMainWindow();
        windows_ = HeadlessLiveWindows();
    }
    void TearDown() override { EXPECT_EQ(HeadlessLiveWindows(), windows_); }
    int64_t windows_ = 0;
};

TEST_F(DialogPattern, FirstOkCreatesTheBlock) {
    TestRecord record(16, 16);
    ASSERT_EQ(record.rec.settings, nullptr);
    const HostCounts before = HostLiveCounts();
    const Outcome o = RunScript(TrailsSetup, record, "show 10\ntype 10 50\nclick 1\n");
    EXPECT_EQ(o.end, 0);
    EXPECT_EQ(o.beeps, 0);
    EXPECT_EQ(o.shown, "10: 10\n");  // the default when there is no block
    ASSERT_NE(record.rec.settings, nullptr);
    EXPECT_EQ(record.rec.hostFuncs->memoryFuncs->getHandleSize(record.rec.settings), 2);
    EXPECT_EQ(Fields(record, 1), std::vector<int16_t>{50});
    // The script's dialog has closed by now, so any other handle it took must have been given
    // back.
    EXPECT_EQ(HostLiveCounts().handles, before.handles + 1);  // the record's block, nothing else
    EXPECT_EQ(g_trailsRecord, record.handle());

    // A second OK writes in place.
    Handle block = record.rec.settings;
    // The second dialog starts from the stored 50, not from the default of 10.
    EXPECT_EQ(RunScript(TrailsSetup, record, "show 10\ntype 10 7\nclick 1\n").shown, "10: 50\n");
    // The same handle as before: an existing block is overwritten, not replaced, so the host's
    // reference to it stays valid.
    EXPECT_EQ(record.rec.settings, block);
    EXPECT_EQ(Fields(record, 1), std::vector<int16_t>{7});
}

TEST_F(DialogPattern, OutOfRangeBeepsAndShowsTheNearerBound) {
    struct Case {
        const char* typed;
        const char* shown;
    };
    // Scripted typing is not held to the two-character limit: 65535 cut to 65 would show 50, not
    // 1. Text without a number is refused and shows the lower bound. 32768 reads as -32768 in 16
    // bits and is also below it.
    const Case cases[] = {
        {"0", "1"},      {"51", "50"}, {"99", "50"},
        {"", "1"},       {"-3", "1"},  {"65535", "1"},  // low 16 bits read as signed: -1
        {"70000", "50"},                                // 70000 & 0xFFFF = 4464
        {"32768", "1"},  {"abc", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TestRecord record(16, 16);
        const Outcome o =
            RunScript(TrailsSetup, record,
                      std::string("type 10 ") + c.typed + "\nclick 1\nshow 10\nclick 2\n");
        EXPECT_EQ(o.beeps, 1);
        EXPECT_EQ(o.shown, std::string("10: ") + c.shown + "\n");
        // The 1 comes from the Cancel at the end of the script. The refused OK kept the dialog
        // open, which is how its corrected text could be read.
        EXPECT_EQ(o.end, 1);
        EXPECT_EQ(record.rec.settings, nullptr);
    }
    // Both edges accepted.
    for (const char* edge : {"1", "50"}) {
        TestRecord record(16, 16);
        const Outcome o =
            RunScript(TrailsSetup, record, std::string("type 10 ") + edge + "\nclick 1\n");
        EXPECT_EQ(o.beeps, 0);
        EXPECT_EQ(o.end, 0);
        EXPECT_EQ(Fields(record, 1), std::vector<int16_t>{int16_t(std::stoi(edge))});
    }
}

TEST_F(DialogPattern, CancelAndTheCloseBoxLeaveTheSettings) {
    TestRecord record(16, 16);
    record.SetSettings({7, 0});
    Handle block = record.rec.settings;
    Outcome o = RunScript(TrailsSetup, record, "show 10\ntype 10 33\nclick 2\n");
    EXPECT_EQ(o.end, 1);
    EXPECT_EQ(o.shown, "10: 7\n");
    // Cancel must not only keep the 7 but also leave the same block in place.
    EXPECT_EQ(record.rec.settings, block);
    EXPECT_EQ(Fields(record, 1), std::vector<int16_t>{7});

    o = RunScript(TrailsSetup, record, "type 10 33\nclose\n");
    EXPECT_EQ(o.end, 0);  // the system close command carries 0
    EXPECT_EQ(Fields(record, 1), std::vector<int16_t>{7});

    TestRecord fresh(16, 16);
    o = RunScript(TrailsSetup, fresh, "type 10 33\n");  // the script runs out: the close box
    EXPECT_EQ(o.end, 0);
    EXPECT_EQ(fresh.rec.settings, nullptr);
}

TEST_F(DialogPattern, StartSetsTextsFocusSelectionLimitAndPlacement) {
    TestRecord record(16, 16);
    HeadlessSetScreenSize(1000, 700);
    RECT placed{};
    int focus = 0, limit = 0;
    // The 9s cannot be mistaken for a result: the expected selection runs from 0 to 2.
    DWORD selStart = 9, selEnd = 9;
    std::string title, label, ok, cancel;
    // The driver looks at the dialog before any user action and returns false, which means there
    // are no more steps, so the dialog is closed.
    ModalDriver previous = HeadlessSetModalDriver([&](HWND d) {
        GetWindowRect(d, &placed);
        focus = HeadlessFocusId(d);
        limit = int(SendDlgItemMessageW(d, 10, EM_GETLIMITTEXT, 0, 0));
        SendDlgItemMessageW(d, 10, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart),
                            reinterpret_cast<LPARAM>(&selEnd));
        title = Utf16ToUtf8(HeadlessWindowText(d));
        label = Utf16ToUtf8(HeadlessWindowText(GetDlgItem(d, 1000)));
        ok = Utf16ToUtf8(HeadlessWindowText(GetDlgItem(d, IDOK)));
        cancel = Utf16ToUtf8(HeadlessWindowText(GetDlgItem(d, IDCANCEL)));
        return false;
    });
    TrailsSetup(record.handle());
    HeadlessSetModalDriver(std::move(previous));
    // The screen size is shared by all tests, so it is set back along with the driver.
    HeadlessSetScreenSize(1280, 1024);
    EXPECT_EQ(title, "Trails Settings");
    EXPECT_EQ(label, "Number of trails:");
    EXPECT_EQ(ok, "OK");
    EXPECT_EQ(cancel, "Cancel");
    EXPECT_EQ(focus, 10);
    EXPECT_EQ(limit, 2);
    EXPECT_EQ(selStart, 0u);
    // The default "10" is two characters long, so the whole text is selected.
    EXPECT_EQ(selEnd, 2u);
    const int w = placed.right - placed.left, h = placed.bottom - placed.top;
    EXPECT_EQ(placed.left, (1000 - w) / 2);
    // The dialog takes two fifths of the free height above it and leaves three below. With h = 200
    // the free height is 500, so the top is at 200.
    EXPECT_EQ(placed.top, 2 * (700 - h) / 5);
}

TEST_F(DialogPattern, FieldsAreCheckedInOrderWithSignedRanges) {
    TestRecord record(16, 16);
    // Field 10 refused first even though 12 is bad too; then 12 at its negative edge.
    Outcome o = RunScript(SwirlSetup, record,
                          "show 12\ntype 10 0\ntype 12 -501\nclick 1\nshow 10\nshow 12\n"
                          "type 10 5\nclick 1\nshow 12\ntype 12 -500\nclick 1\n");
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.beeps, 2);
    // The first OK stops at field 10 and turns its 0 into 1, leaving -501 in field 12 untouched.
    // The second OK accepts the 5 and turns -501 into -500. The third, with -500 typed, stores
    // everything, which makes two beeps in all.
    EXPECT_EQ(o.shown, "12: 100\n10: 1\n12: -501\n12: -500\n");
    EXPECT_EQ(o.end, 0);
    // The 3 is field 11's default, stored although the script never typed there. The last value is
    // written by StoreMarker.
    EXPECT_EQ(Fields(record, 4), (std::vector<int16_t>{5, 3, -500, 0x5a5a}));
    EXPECT_EQ(record.rec.hostFuncs->memoryFuncs->getHandleSize(record.rec.settings), 8);

    // A stored negative rate shows signed and survives an OK unchanged.
    o = RunScript(SwirlSetup, record, "show 12\nclick 1\n");
    EXPECT_EQ(o.shown, "12: -500\n");
    EXPECT_EQ(Fields(record, 3), (std::vector<int16_t>{5, 3, -500}));
}

TEST_F(DialogPattern, RefusalCanPutTheFocusBackWithTheTextSelected) {
    TestRecord record(16, 16);
    int focus = 0;
    DWORD selStart = 9, selEnd = 9;
    DialogScript script;
    std::string error;
    ASSERT_TRUE(ParseDialogScript("type 11 40\nclick 1\n", &script, &error));
    ScriptRun run;
    run.script = &script;
    // The driver works on `run`, which points to `script`, so both must live until the dialog has
    // closed.
    ModalDriver steps = ScriptDriver(run);
    // Lets the script act first and reads the focus and selection only when it has no step left,
    // after the refused OK and before the dialog closes.
    ModalDriver previous = HeadlessSetModalDriver([&](HWND d) {
        if (steps(d)) return true;
        focus = HeadlessFocusId(d);
        SendDlgItemMessageW(d, 11, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart),
                            reinterpret_cast<LPARAM>(&selEnd));
        return false;
    });
    SwirlSetup(record.handle());
    HeadlessSetModalDriver(std::move(previous));
    EXPECT_EQ(focus, 11);
    EXPECT_EQ(selStart, 0u);
    EXPECT_EQ(selEnd, 2u);  // "32"
}

TEST_F(DialogPattern, HostPlacementCentresOverTheMainWindow) {
    TestRecord record(16, 16);
    HWND main = HeadlessMainWindow();
    ASSERT_EQ(record.rec.hostFuncs->windowFuncs->getMainWnd(), main);
    RECT mainRect;
    GetWindowRect(main, &mainRect);
    RECT placed{};
    HWND owner = nullptr;
    ModalDriver previous = HeadlessSetModalDriver([&](HWND d) {
        GetWindowRect(d, &placed);
        owner = GetParent(d);
        return false;
    });
    // No driver steps means the dialog only opens and closes, which is enough to record its
    // position and owner.
    SwirlSetup(record.handle());
    EXPECT_EQ(owner, main);
    const int w = placed.right - placed.left;
    EXPECT_EQ(placed.left, mainRect.left + (mainRect.right - mainRect.left - w) / 2);
    EXPECT_GT(placed.top, mainRect.top);
    // The gap above the dialog is smaller than the gap below it.
    EXPECT_LT(placed.top - mainRect.top, mainRect.bottom - placed.bottom);  // above the centre

    // Near the screen's edge the dialog is kept on the screen.
    HeadlessSetWindowRect(main, {-400, -300, 100, 50});
    // The same driver is still installed, so this run overwrites `placed`. The main window's
    // centre is at x = -150 and y = -125, so a centred dialog would start left of and above the
    // screen; both coordinates are raised to 0.
    SwirlSetup(record.handle());
    HeadlessSetModalDriver(std::move(previous));
    // The main window is shared with other tests and must get its old rectangle back.
    HeadlessSetWindowRect(main, mainRect);
    EXPECT_EQ(placed.left, 0);
    EXPECT_EQ(placed.top, 0);
}

TEST_F(DialogPattern, AMissingTemplateGives65535) {
    TestRecord record(16, 16);
    // Starts with a real handle so that the clearing can be seen.
    RecordHandle unitStatic = record.handle();
    // 65535 is -1 cut to 16 bits.
    EXPECT_EQ(RunSettingsDialog(record.handle(), 1234, TrailsDialog, unitStatic), 65535);
    EXPECT_EQ(unitStatic, nullptr);  // cleared before showing
}

TEST_F(DialogPattern, NoBlockWhenTheHostCannotAllocate) {
    TestRecord record(16, 16);
    DialogScript script;
    std::string error;
    ASSERT_TRUE(ParseDialogScript("type 10 20\nclick 1\n", &script, &error));
    ScopedDialogScript run(script);
    // Setting a null driver hands back the one that `run` installed, so that it can be wrapped in
    // the driver below.
    ModalDriver inner = HeadlessSetModalDriver(nullptr);
    HeadlessSetModalDriver([&](HWND d) {
        // Armed only around each script step and switched off again with -1, so that allocations
        // made outside the steps, such as those for opening the dialog, still succeed.
        HostFailAllocationAfter(0);  // the block the OK asks for
        const bool more = inner(d);
        HostFailAllocationAfter(-1);
        return more;
    });
    // The return value is the same as after a successful OK, so the caller can notice the failure
    // only by the block that is still null.
    EXPECT_EQ(TrailsSetup(record.handle()), 0);  // closes as after OK
    // The script's driver goes back in before `run` is destroyed, leaving things as `run` set them
    // up.
    HeadlessSetModalDriver(std::move(inner));
    EXPECT_EQ(record.rec.settings, nullptr);
}

TEST_F(DialogPattern, WorkingStateLivesOnTheWindow) {
    TestRecord record(16, 16);
    const HostCounts before = HostLiveCounts();
    ModalDriver previous = HeadlessSetModalDriver([&](HWND d) {
        // The state hangs on the window as a property and is allocated as a host handle, which is
        // why the live handle count goes up by one.
        Handle h = AttachWorkingState(d, record.rec, 8);
        EXPECT_NE(h, nullptr);
        EXPECT_EQ(WorkingState(d), h);
        EXPECT_EQ(HostLiveCounts().handles, before.handles + 1);
        // Releasing must free the handle and also take the property off the window; a property
        // left behind would lead later messages to freed memory.
        ReleaseWorkingState(d, record.rec.hostFuncs);
        EXPECT_EQ(WorkingState(d), nullptr);
        EXPECT_EQ(GetPropW(d, kWorkingStateProperty), nullptr);
        return false;
    });
    TrailsSetup(record.handle());
    HeadlessSetModalDriver(std::move(previous));
    EXPECT_EQ(HostLiveCounts().Total(), before.Total());
}

}  // namespace
