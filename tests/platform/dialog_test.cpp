// The headless dialog platform: the module's dialog templates, controls and their messages,
// focus, properties, placement, drawing, and the script driver.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "contract/module_image.h"
#include "contract/win32.h"
#include "platform/dialog_driver.h"
#include "platform/dialog_template.h"
#include "platform/headless.h"

// Exercises a simulated Win32 dialog layer: it opens templates from the module image through the
// ordinary dialog calls and checks the windows, messages, texts and pixels that result. RunDialog
// installs a message handler and a driver that plays the user, then blocks in the modal call until
// the dialog ends. Messages arrive at TestProc, which forwards them to g_handler, while the driver
// is called each time the dialog waits for input. Handler and driver are shared state, so one run
// must finish before the next begins. Checks on a live dialog belong inside the driver, because
// its windows are gone once the call returns.
extern const ModuleImage g_moduleImage;

namespace {

// Scans the image linearly and returns the first match, or null if there is none. Type 5 is the
// Win32 number for dialog resources; a resource with a type name is skipped first, so its typeId
// is not consulted. The pointer refers into the module image and must not be freed.
const ModuleResource* FindTemplate(uint16_t id) {
    for (uint32_t i = 0; i < g_moduleImage.count; ++i) {
        const ModuleResource& r = g_moduleImage.resources[i];
        if (!r.typeName && r.typeId == 5 && r.id == id) return &r;
    }
    return nullptr;
}

// A missing or unparsable template is reported but does not stop the test: the function returns a
// value, and the ASSERT macros of GoogleTest work only in functions returning void. Callers then
// get a default or partly filled result, so they must check it before indexing into its items.
DialogTemplateInfo ParsedTemplate(uint16_t id) {
    DialogTemplateInfo info;
    const ModuleResource* r = FindTemplate(id);
    EXPECT_NE(r, nullptr) << "template " << id;
    if (!r) return info;
    std::string error;
    EXPECT_TRUE(ParseDialogTemplate(r->data, r->size, &info, &error)) << id << ": " << error;
    return info;
}

// ---- the templates ----

struct Expected {
    // The base id. The tests look for two variants of the same dialog at id + 3 and id + 6, for
    // example 1900, 1903 and 1906.
    uint16_t id;
    // Each id may be listed once only, since the size of this list enters the expected item count.
    std::vector<std::pair<int, ControlKind>> controls;  // besides OK 1 and Cancel 2
};

const std::vector<Expected>& AllDialogs() {
    using K = ControlKind;
    const std::vector<std::pair<int, K>> oneNumber = {{10, K::kEdit}, {1000, K::kText}};
    const std::vector<std::pair<int, K>> twoNumbers = {
        {10, K::kEdit}, {11, K::kEdit}, {1000, K::kText}, {1001, K::kText}};
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The two shorthand lists above are copied into it, which is why they can be
    // ordinary locals.
    static const std::vector<Expected> all = {
        {1900, oneNumber},
        {2000, oneNumber},
        {2100,
         {{100, K::kComboBox},
          {101, K::kComboBox},
          {102, K::kComboBox},
          {103, K::kComboBox},
          {104, K::kCheckBox},
          {105, K::kCheckBox},
          {106, K::kCheckBox},
          {107, K::kCheckBox},
          {1000, K::kText},
          {1003, K::kText},
          {1004, K::kText},
          {1007, K::kText}}},
        {2200, twoNumbers},
        {2300, twoNumbers},
        {2400,
         {{1001, K::kEdit},
          {1002, K::kCheckBox},
          {1003, K::kRadioButton},
          {1004, K::kRadioButton},
          {1006, K::kText},
          {1007, K::kText}}},
        {2500, {{10, K::kEdit}, {11, K::kFrame}, {1000, K::kText}, {1001, K::kText}}},
        {2600,
         {{10, K::kPushButton},
          {11, K::kEdit},
          {12, K::kTrackbar},
          {13, K::kFrame},
          {14, K::kText}}},
        {2800,
         {{10, K::kTrackbar},
          {11, K::kTrackbar},
          {12, K::kRadioButton},
          {13, K::kRadioButton},
          {14, K::kRadioButton},
          {15, K::kText},
          {16, K::kText},
          {17, K::kText},
          {18, K::kText},
          {100, K::kFrame}}},
        {2900, twoNumbers},
        {3000, oneNumber},
        {3100, twoNumbers},
        {3200,
         {{10, K::kEdit},
          {11, K::kEdit},
          {12, K::kRadioButton},
          {13, K::kRadioButton},
          {14, K::kText},
          {15, K::kText}}},
        {3300, oneNumber},
        {3400, oneNumber},
        {3500, twoNumbers},
        {3600, oneNumber},
        {3700,
         {{10, K::kEdit},
          {11, K::kEdit},
          {12, K::kEdit},
          {1000, K::kText},
          {1001, K::kText},
          {1002, K::kText}}},
        {3800, oneNumber},
        {3900, twoNumbers},
        {4000,
         {{10, K::kTrackbar},
          {11, K::kTrackbar},
          {100, K::kFrame},
          {1000, K::kText},
          {1001, K::kText},
          {1002, K::kText}}},
        {4100, oneNumber},
    };
    return all;
}

// The recording procedure of the tests: a handler per test, reached through a static.
std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> g_handler;
// The dialog call takes a plain function pointer, and a lambda with captures cannot be converted
// to one, so this fixed procedure looks the handler up in g_handler. With no handler set it
// returns 0, which tells the dialog manager that the message was not handled.
INT_PTR CALLBACK TestProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return g_handler ? g_handler(dialog, message, wParam, lParam) : 0;
}

// Runs template `id` modally with `handler` as its procedure and `driver` as the user.
INT_PTR RunDialog(uint16_t id, std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> handler,
                  ModalDriver driver, HWND owner = nullptr, LPARAM param = 0) {
    // The handler has to be in place before the dialog is created, because WM_INITDIALOG is sent
    // during creation. It is cleared at the end and not restored, so RunDialog must not be called
    // from inside a handler or driver of another RunDialog.
    g_handler = std::move(handler);
    // The driver that was installed before is kept and put back after the run, so a test does not
    // leave its own driver, with references to its dead locals, behind for the next one.
    ModalDriver previous = HeadlessSetModalDriver(std::move(driver));
    const ModuleResource* r = FindTemplate(id);
    // A missing template gives -2, which differs from the -1 that the dialog call itself returns
    // on failure, so a test comparing the result can tell the two apart.
    const INT_PTR result =
        r ? DialogBoxIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(r->data), owner,
                                    TestProc, param)
          : -2;
    HeadlessSetModalDriver(std::move(previous));
    g_handler = nullptr;
    return result;
}

// A driver doing the steps in order, one per wait, then running out.
ModalDriver Steps(std::vector<std::function<void(HWND)>> steps) {
    // A std::function can be copied, so the list and the position live behind shared pointers:
    // each copy of the driver then advances the same position instead of starting again at step 0.
    auto list = std::make_shared<std::vector<std::function<void(HWND)>>>(std::move(steps));
    auto next = std::make_shared<size_t>(0);
    return [list, next](HWND dialog) {
        // With two steps, the first two calls run steps 0 and 1 and return true, and the third
        // returns false to say that the user is finished. The position moves on before the step
        // runs, so a step that makes the dialog wait again continues with the next step and does
        // not repeat itself.
        if (*next >= list->size()) return false;
        (*list)[(*next)++](dialog);
        return true;
    };
}

// Converts to UTF-8 so that the result compares with plain string literals and prints readably
// when a check fails.
std::string Text(HWND dialog, int id) {
    return Utf16ToUtf8(HeadlessWindowText(GetDlgItem(dialog, id)));
}

// Guards against leaks: windows and drawing objects are counted before each test and must be back
// at the same numbers afterwards. A test on this fixture therefore has to delete each brush, pen,
// bitmap and DC it creates.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessResetBeeps();
        // Called before the counting so that the main window, if this call is what creates it, is
        // already part of the baseline. Taken the other way round, it would look like a leaked
        // window in TearDown.
        HeadlessMainWindow();
        windows_ = HeadlessLiveWindows();
        gdi_ = HeadlessLiveGdiObjects();
    }
    void TearDown() override {
        EXPECT_EQ(HeadlessLiveWindows(), windows_) << "windows left behind";
        EXPECT_EQ(HeadlessLiveGdiObjects(), gdi_) << "drawing objects left behind";
    }
    int64_t windows_ = 0, gdi_ = 0;
};

// Checks the structure of the templates without opening them: each id occurs once, OK and Cancel
// are present, and the total is right for the base and both variants. The kinds of the listed
// controls are checked separately, on live dialogs, by DialogsBuildTheirControlsByKind.
TEST(DialogTemplates, EveryDialogAndVariantHasItsControls) {
    for (const Expected& e : AllDialogs()) {
        for (uint16_t offset : {0, 3, 6}) {
            SCOPED_TRACE("template " + std::to_string(e.id + offset));
            const DialogTemplateInfo info = ParsedTemplate(uint16_t(e.id + offset));
            ASSERT_TRUE(info.extended);
            EXPECT_TRUE(info.hasFont);
            std::map<int, int> seen;
            for (const DialogItemInfo& item : info.items) ++seen[int(item.id)];
            for (auto [id, count] : seen) EXPECT_EQ(count, 1) << "control " << id << " twice";
            EXPECT_EQ(seen.count(IDOK), 1u);
            EXPECT_EQ(seen.count(IDCANCEL), 1u);
            // The 2 stands for OK and Cancel. Template 3700 lists 6 controls and so must have 8
            // items; 2100 lists 12 and has 4 more that the table leaves out, which makes 18.
            EXPECT_EQ(info.items.size(),
                      e.controls.size() + 2 + (e.id == 2100 ? 4 : 0))  // 1001, 1002, 1005, 1006
                << "unexpected controls";
        }
    }
    // Base ids only at the base, +3 and +6.
    for (const Expected& e : AllDialogs())
        for (uint16_t offset : {1, 2, 4, 5})
            EXPECT_EQ(FindTemplate(uint16_t(e.id + offset)), nullptr);
}

TEST(DialogTemplates, VariantsKeepTheControlsInAScriptFont) {
    for (const Expected& e : AllDialogs()) {
        const DialogTemplateInfo base = ParsedTemplate(e.id);
        const DialogTemplateInfo ja = ParsedTemplate(uint16_t(e.id + 3));
        const DialogTemplateInfo ko = ParsedTemplate(uint16_t(e.id + 6));
        EXPECT_EQ(base.charset, 1) << e.id;
        EXPECT_EQ(ja.charset, 128) << e.id;  // Shift-JIS
        EXPECT_EQ(ko.charset, 129) << e.id;  // Hangul
        EXPECT_GT(ja.pointSize, base.pointSize);
        EXPECT_NE(ja.typeface, base.typeface);
        EXPECT_NE(ko.typeface, base.typeface);
        // Fatal on purpose: the loop below indexes the variants with the positions of the base, so
        // lists of unequal length would be read past their end. Items are compared by position,
        // which means the variants must also keep the order of the base.
        ASSERT_EQ(ja.items.size(), base.items.size());
        ASSERT_EQ(ko.items.size(), base.items.size());
        for (size_t i = 0; i < base.items.size(); ++i) {
            EXPECT_EQ(ja.items[i].id, base.items[i].id);
            EXPECT_EQ(ko.items[i].style, base.items[i].style);
        }
    }
}

// The handler leaves each message to the platform, and the driver looks at the controls once and
// returns false. If a template could not be opened the driver would not run, and the empty result
// would fail the comparison after the call.
TEST_F(PlatformTest, DialogsBuildTheirControlsByKind) {
    for (const Expected& e : AllDialogs()) {
        SCOPED_TRACE("template " + std::to_string(e.id));
        std::vector<std::pair<int, ControlKind>> found;
        RunDialog(
            e.id, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return 0; },
            [&](HWND dialog) {
                for (auto [id, kind] : e.controls)
                    found.emplace_back(id, HeadlessControlKind(dialog, id));
                EXPECT_EQ(HeadlessControlKind(dialog, IDOK), ControlKind::kPushButton);
                EXPECT_EQ(HeadlessControlKind(dialog, IDCANCEL), ControlKind::kPushButton);
                return false;
            });
        EXPECT_EQ(found, e.controls);
    }
}

TEST(DialogTemplates, MalformedTemplatesAreRefused) {
    const ModuleResource* r = FindTemplate(3700);
    ASSERT_NE(r, nullptr);
    DialogTemplateInfo info;
    std::string error;
    // The cuts run from almost nothing to a single missing byte, so a template has to be complete
    // to be accepted. The entry 0 is passed on as a size of 1.
    for (uint32_t cut : {0u, 10u, 30u, r->size / 2, r->size - 1}) {
        EXPECT_FALSE(ParseDialogTemplate(r->data, cut == 0 ? 1 : cut, &info, &error)) << cut;
        EXPECT_FALSE(error.empty());
    }
    // The same output objects are used again after the failed attempts, so a refused template must
    // not leave them in a state that spoils a later parse.
    EXPECT_TRUE(ParseDialogTemplate(r->data, r->size, &info, &error));
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, nullptr, nullptr, TestProc, 0), -1);
}

// ---- numbers and texts ----

TEST_F(PlatformTest, DialogItemIntReadsBothForms) {
    // One text read twice, as unsigned and as signed. A failed read yields the value 0, the same
    // as a genuine zero, so only the flag tells them apart. The cases sit on both sides of the
    // limits: 4294967295 fits unsigned but not signed, and -2147483648 the reverse.
    struct Case {
        const char* text;
        bool unsignedOk;
        UINT unsignedValue;
        bool signedOk;
        int32_t signedValue;
    };
    const Case cases[] = {
        {"12", true, 12, true, 12},
        {"  007  ", true, 7, true, 7},
        {"", false, 0, false, 0},
        {"-5", false, 0, true, -5},
        {"12a", false, 0, false, 0},
        {"4294967295", true, 4294967295u, false, 0},
        {"4294967296", false, 0, false, 0},
        {"2147483647", true, 2147483647u, true, 2147483647},
        {"-2147483648", false, 0, true, INT32_MIN},
        {"-2147483649", false, 0, false, 0},
        {"- 3", false, 0, false, 0},
    };
    RunDialog(
        3700, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return 0; },
        [&](HWND d) {
            for (const Case& c : cases) {
                SCOPED_TRACE(c.text);
                SetDlgItemTextW(d, 10, Utf8ToUtf16(c.text).c_str());
                // Starts as TRUE so that a failing first read must really write FALSE; a call that
                // left the flag alone would be caught on the empty text.
                BOOL ok = TRUE;
                EXPECT_EQ(GetDlgItemInt(d, 10, &ok, FALSE), c.unsignedValue);
                EXPECT_EQ(ok != FALSE, c.unsignedOk);
                EXPECT_EQ(int32_t(GetDlgItemInt(d, 10, &ok, TRUE)), c.signedValue);
                EXPECT_EQ(ok != FALSE, c.signedOk);
            }
            // The same 32 bits are written twice and the last argument decides how they are read:
            // as signed they give -500, as unsigned 4294967296 - 500 = 4294966796.
            SetDlgItemInt(d, 11, UINT(-500), TRUE);
            EXPECT_EQ(Text(d, 11), "-500");
            SetDlgItemInt(d, 11, UINT(-500), FALSE);
            EXPECT_EQ(Text(d, 11), "4294966796");
            return false;
        });
}

TEST_F(PlatformTest, EditsKeepSelectionAndLimitAndNotifyChanges) {
    std::vector<std::pair<int, int>> notes;  // (control, code)
    RunDialog(
        3700,
        [&](HWND, UINT m, WPARAM w, LPARAM) -> INT_PTR {
            // BN_CLICKED is 0, so this keeps the nonzero notification codes, such as those an edit
            // sends, and leaves out button clicks.
            if (m == WM_COMMAND && HIWORD(w) != BN_CLICKED)
                notes.emplace_back(LOWORD(w), HIWORD(w));
            return 0;
        },
        [&](HWND d) {
            // Drops whatever was sent while the dialog started up and took the focus, so that the
            // next check sees just the effect of SetDlgItemInt.
            notes.clear();
            SetDlgItemInt(d, 10, 42, FALSE);
            EXPECT_EQ(notes, (std::vector<std::pair<int, int>>{{10, EN_UPDATE}, {10, EN_CHANGE}}));
            SendDlgItemMessageW(d, 10, EM_SETSEL, 0, 32767);
            // Preset to 9, a value that neither end of the selection can have here, so an output
            // that is not written shows up. The requested end of 32767 is cut to the text length:
            // "42" gives 0 and 2.
            DWORD a = 9, b = 9;
            SendDlgItemMessageW(d, 10, EM_GETSEL, reinterpret_cast<WPARAM>(&a),
                                reinterpret_cast<LPARAM>(&b));
            EXPECT_EQ(a, 0u);
            EXPECT_EQ(b, 2u);
            SendDlgItemMessageW(d, 10, EM_LIMITTEXT, 2, 0);
            EXPECT_EQ(SendDlgItemMessageW(d, 10, EM_GETLIMITTEXT, 0, 0), 2);
            // Typing replaces the selection and stops at the limit, with a beep per refusal.
            HeadlessKeys(d, 10, u"789");
            // The text was "42", wholly selected, with a limit of 2. The 7 replaces the selection,
            // the 8 fills the field, and the 9 is refused, which accounts for the single beep.
            EXPECT_EQ(Text(d, 10), "78");
            EXPECT_EQ(HeadlessBeepCount(), 1);
            // Setting the text is not limited.
            HeadlessType(d, 10, u"12345");
            EXPECT_EQ(Text(d, 10), "12345");
            HeadlessType(d, 10, u"");
            EXPECT_EQ(Text(d, 10), "");
            return false;
        });
}

// ---- focus, clicks, closing ----

TEST_F(PlatformTest, FocusMovesWithNotificationsAndClicks) {
    std::vector<std::pair<int, int>> notes;
    const INT_PTR result = RunDialog(
        3200,
        [&](HWND d, UINT m, WPARAM w, LPARAM) -> INT_PTR {
            if (m == WM_INITDIALOG) return TRUE;  // the platform focuses the first tab stop
            if (m == WM_COMMAND) {
                notes.emplace_back(LOWORD(w), HIWORD(w));
                if (LOWORD(w) == IDOK) EndDialog(d, 7);
            }
            return 0;
        },
        Steps({
            [&](HWND d) {
                EXPECT_EQ(HeadlessFocusId(d), 10);
                notes.clear();
                // Leaving moves the focus on to the next control, here from edit 10 to edit 11.
                // The old control reports its loss before the new one reports its gain, and the
                // comparison fixes that order.
                HeadlessLeave(d, 10);
                EXPECT_EQ(HeadlessFocusId(d), 11);
                EXPECT_EQ(notes, (std::vector<std::pair<int, int>>{{10, EN_KILLFOCUS},
                                                                   {11, EN_SETFOCUS}}));
                notes.clear();
                HeadlessClick(d, 12);  // a plain radio button: only the notification
                EXPECT_EQ(HeadlessFocusId(d), 12);
                EXPECT_FALSE(HeadlessChecked(d, 12));
                EXPECT_EQ(notes,
                          (std::vector<std::pair<int, int>>{{11, EN_KILLFOCUS}, {12, BN_CLICKED}}));
                // Clears the radio buttons from 12 to 13 and checks 13. The click above changed no
                // check mark, so a dialog with plain radio buttons has to make this call itself
                // when BN_CLICKED arrives.
                CheckRadioButton(d, 12, 13, 13);
                EXPECT_FALSE(HeadlessChecked(d, 12));
                EXPECT_TRUE(HeadlessChecked(d, 13));
                EXPECT_EQ(IsDlgButtonChecked(d, 13), BST_CHECKED);
                // Leaving a control without the focus focuses it first.
                notes.clear();
                HeadlessLeave(d, 10);
                // The focus was on radio button 12, which sends no focus notification here, so the
                // list starts with edit 10 gaining the focus and not with a loss.
                EXPECT_EQ(notes, (std::vector<std::pair<int, int>>{
                                     {10, EN_SETFOCUS}, {10, EN_KILLFOCUS}, {11, EN_SETFOCUS}}));
            },
            [&](HWND d) { HeadlessClick(d, IDOK); },
        }));
    // The value given to EndDialog when the second step clicks OK; it shows that the run ended
    // through the handler and not through the platform's closing.
    EXPECT_EQ(result, 7);
}

TEST_F(PlatformTest, CloseBoxSendsCloseAndAnUnhandledCloseCancels) {
    // A procedure handling WM_CLOSE ends with its code; the close box's message carries 0, 0.
    std::vector<std::pair<WPARAM, LPARAM>> closes;
    INT_PTR result = RunDialog(
        4100,
        [&](HWND d, UINT m, WPARAM w, LPARAM l) -> INT_PTR {
            if (m != WM_CLOSE) return 0;
            closes.emplace_back(w, l);
            // The message's lParam is added to the result, so a value other than 0 would show in
            // the return code as well as in the recorded pair.
            EndDialog(d, 40 + INT_PTR(l));
            return 1;
        },
        Steps({[](HWND d) { HeadlessCloseBox(d); }}));
    EXPECT_EQ(result, 40);
    EXPECT_EQ(closes, (std::vector<std::pair<WPARAM, LPARAM>>{{0, 0}}));

    // Unhandled, the close message becomes a click of Cancel.
    std::vector<int> commands;
    result = RunDialog(
        4100,
        [&](HWND d, UINT m, WPARAM w, LPARAM) -> INT_PTR {
            if (m == WM_COMMAND) {
                commands.push_back(LOWORD(w));
                EndDialog(d, 5);
            }
            return 0;
        },
        nullptr);  // no driver: the close box is pressed at once
    EXPECT_EQ(result, 5);
    // Exactly one command is expected, so the translated close must arrive once and no further
    // Cancel may follow after EndDialog. The result 5 comes from the handler, not from the
    // platform.
    EXPECT_EQ(commands, std::vector<int>{IDCANCEL});

    // A dialog that will not close when its user has gone is ended as Cancel would.
    result = RunDialog(
        4100,
        [](HWND, UINT m, WPARAM, LPARAM) -> INT_PTR {
            return m == WM_CLOSE || m == WM_COMMAND ? 1 : 0;
        },
        nullptr);
    // The handler claims both messages but does not call EndDialog, so the modal loop has no
    // reason of its own to stop. The platform must end it by force, or the call would not return.
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(PlatformTest, PostedMessagesArriveBeforeTheNextUserAction) {
    std::vector<UINT> seen;
    RunDialog(
        4100,
        [&](HWND d, UINT m, WPARAM, LPARAM) -> INT_PTR {
            // Posting only queues the message, so it cannot be handled until WM_INITDIALOG has
            // returned. The driver's first call must already find it in the list, which shows that
            // the queue is emptied before the user gets a turn.
            if (m == WM_INITDIALOG) PostMessageW(d, WM_USER + 1, 0, 0);
            if (m == WM_USER + 1) seen.push_back(m);
            if (m == WM_CLOSE) EndDialog(d, 0);
            return m == WM_CLOSE;
        },
        [&](HWND) {
            EXPECT_EQ(seen, std::vector<UINT>{WM_USER + 1});
            return false;
        });
}

// ---- lists, trackbars, properties ----

TEST_F(PlatformTest, DropDownListsAndCheckBoxes) {
    std::vector<int> changes;
    RunDialog(
        2100,
        [&](HWND, UINT m, WPARAM w, LPARAM) -> INT_PTR {
            if (m == WM_COMMAND && HIWORD(w) == CBN_SELCHANGE) changes.push_back(LOWORD(w));
            return 0;
        },
        [&](HWND d) {
            for (const char16_t* item : {u"zero", u"one", u"two"})
                SendDlgItemMessageW(d, 100, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
            EXPECT_EQ(SendDlgItemMessageW(d, 100, CB_GETCOUNT, 0, 0), 3);
            // With three items the valid indices are 0 to 2. Index 5 returns CB_ERR and leaves
            // nothing selected, which the next line sees as -1.
            EXPECT_EQ(SendDlgItemMessageW(d, 100, CB_SETCURSEL, 5, 0), CB_ERR);
            EXPECT_EQ(SendDlgItemMessageW(d, 100, CB_GETCURSEL, 0, 0), -1);
            SendDlgItemMessageW(d, 100, CB_SETCURSEL, 1, 0);
            EXPECT_TRUE(changes.empty());  // setting the selection does not notify
            // This acts as the user, so unlike CB_SETCURSEL it sends CBN_SELCHANGE. The attempt at
            // index 3 is refused, keeps selection 2 and sends nothing, hence the single entry in
            // changes.
            EXPECT_TRUE(HeadlessChoose(d, 100, 2));
            EXPECT_FALSE(HeadlessChoose(d, 100, 3));
            EXPECT_EQ(HeadlessListSelection(d, 100), 2);
            EXPECT_EQ(changes, std::vector<int>{100});
            char16_t buffer[8];
            // The message carries no buffer size, so the buffer must be long enough beforehand:
            // "two" needs 4 units with its terminator. Finding "two" at index 2 also shows that
            // insertion order is kept; sorted, that place would hold "zero".
            SendDlgItemMessageW(d, 100, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(buffer));
            EXPECT_EQ(std::u16string(buffer), u"two");
            // The open list's height follows the window's size; the closed field keeps its own.
            RECT closed, open;
            GetWindowRect(GetDlgItem(d, 100), &closed);
            // An index of -1 asks for the height of the closed selection field, while 0 asks for
            // that of a row in the list.
            const LRESULT field = SendDlgItemMessageW(d, 100, CB_GETITEMHEIGHT, WPARAM(-1), 0);
            const LRESULT item = SendDlgItemMessageW(d, 100, CB_GETITEMHEIGHT, 0, 0);
            EXPECT_GT(field, item);
            // Asks for a height of the field plus four rows. That total must come back as the
            // height of the dropped rectangle, while the closed window rectangle measured earlier
            // stays the same.
            SetWindowPos(GetDlgItem(d, 100), nullptr, 0, 0, closed.right - closed.left,
                         int(field + 4 * item), SWP_NOMOVE | SWP_NOZORDER);
            SendDlgItemMessageW(d, 100, CB_GETDROPPEDCONTROLRECT, 0,
                                reinterpret_cast<LPARAM>(&open));
            EXPECT_EQ(open.bottom - open.top, field + 4 * item);
            RECT after;
            GetWindowRect(GetDlgItem(d, 100), &after);
            EXPECT_EQ(after.bottom - after.top, closed.bottom - closed.top);
            SendDlgItemMessageW(d, 100, CB_RESETCONTENT, 0, 0);
            EXPECT_EQ(SendDlgItemMessageW(d, 100, CB_GETCOUNT, 0, 0), 0);
            // Plain check boxes change only when told.
            HeadlessClick(d, 104);
            EXPECT_FALSE(HeadlessChecked(d, 104));
            CheckDlgButton(d, 104, BST_CHECKED);
            EXPECT_TRUE(HeadlessChecked(d, 104));
            return false;
        });
}

TEST_F(PlatformTest, TrackbarsClampAndReportTheirScrolls) {
    std::vector<std::pair<int, WORD>> scrolls;  // (control, request)
    RunDialog(
        4000,
        [&](HWND d, UINT m, WPARAM w, LPARAM l) -> INT_PTR {
            // A trackbar has no WM_COMMAND notification for this: its parent gets WM_HSCROLL with
            // the control's handle in lParam and the request in the low word of wParam.
            if (m == WM_HSCROLL)
                scrolls.emplace_back(GetDlgCtrlID(reinterpret_cast<HWND>(l)), LOWORD(w));
            (void)d;
            return 0;
        },
        [&](HWND d) {
            SendDlgItemMessageW(d, 10, TBM_SETRANGE, TRUE, MAKELPARAM(0, 7));
            SendDlgItemMessageW(d, 10, TBM_SETPOS, TRUE, 3);
            EXPECT_EQ(SendDlgItemMessageW(d, 10, TBM_GETPOS, 0, 0), 3);
            // The range is 0 to 7, so 99 ends at 7, and the slide to -4 further down ends at 0.
            // Positions set by message send no scroll; only the simulated slide does, first with
            // the position and then with the end of tracking.
            SendDlgItemMessageW(d, 10, TBM_SETPOS, TRUE, 99);
            EXPECT_EQ(HeadlessTrackbarPosition(d, 10), 7);
            EXPECT_TRUE(scrolls.empty());
            EXPECT_TRUE(HeadlessSlide(d, 10, -4));
            EXPECT_EQ(HeadlessTrackbarPosition(d, 10), 0);
            EXPECT_EQ(scrolls, (std::vector<std::pair<int, WORD>>{{10, TB_THUMBPOSITION},
                                                                  {10, TB_ENDTRACK}}));
            EXPECT_FALSE(HeadlessSlide(d, 100, 1));  // not a trackbar
            return false;
        });
}

TEST_F(PlatformTest, PropertiesBelongToTheirWindow) {
    int value = 0;
    RunDialog(
        4100, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return 0; },
        [&](HWND d) {
            EXPECT_EQ(GetPropW(d, u"DREFHI"), nullptr);
            // The value is stored as a bare pointer, so the variable it points to must outlive the
            // property.
            EXPECT_TRUE(SetPropW(d, u"DREFHI", &value));
            EXPECT_EQ(GetPropW(d, u"DREFHI"), &value);
            EXPECT_EQ(GetPropW(GetDlgItem(d, 10), u"DREFHI"), nullptr);
            // A name has to match in full: a shorter name that is merely its beginning finds
            // nothing.
            EXPECT_EQ(GetPropW(d, u"DREFH"), nullptr);
            EXPECT_EQ(RemovePropW(d, u"DREFHI"), &value);
            EXPECT_EQ(GetPropW(d, u"DREFHI"), nullptr);
            EXPECT_EQ(RemovePropW(d, u"DREFHI"), nullptr);
            return false;
        });
}

// ---- placement ----

TEST_F(PlatformTest, PlacementScreenAndOwner) {
    HWND main = HeadlessMainWindow();
    EXPECT_EQ(GetLastActivePopup(main), main);
    EXPECT_EQ(GetLastActivePopup(nullptr), nullptr);
    // The screen size is shared by later tests and is not saved here, so the end of this test has
    // to set it back explicitly.
    HeadlessSetScreenSize(1000, 700);
    HWND seen = nullptr;
    RunDialog(
        4100, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return 0; },
        [&](HWND d) {
            seen = d;
            EXPECT_EQ(GetLastActivePopup(main), d);
            EXPECT_EQ(GetParent(d), main);
            EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1000);
            RECT before, after, client, control;
            GetWindowRect(d, &before);
            // SWP_NOSIZE makes the platform ignore the two zeros given as width and height;
            // without it the dialog would be resized to nothing.
            SetWindowPos(d, nullptr, 17, 23, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            GetWindowRect(d, &after);
            EXPECT_EQ(after.left, 17);
            EXPECT_EQ(after.top, 23);
            EXPECT_EQ(after.right - after.left, before.right - before.left);
            EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
            // The client area lies inside the frame; a control's rect maps back to the client.
            GetClientRect(d, &client);
            EXPECT_LT(client.right, after.right - after.left);
            GetWindowRect(GetDlgItem(d, 10), &control);
            POINT p{control.left, control.top};
            ScreenToClient(d, &p);
            EXPECT_GE(p.x, 0);
            EXPECT_GE(p.y, 0);
            RECT mapped = control;
            // A RECT is laid out as two points, so it can be mapped as an array of 2. A null
            // source window means screen coordinates, which is what GetWindowRect returns.
            MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&mapped), 2);
            EXPECT_EQ(mapped.left, p.x);
            EXPECT_EQ(mapped.top, p.y);
            EXPECT_TRUE(PtInRect(&mapped, POINT{p.x, p.y}));
            // The right and bottom edges of a RECT lie just outside it, so the left edge counts as
            // inside and the right one does not.
            EXPECT_FALSE(PtInRect(&mapped, POINT{mapped.right, p.y}));
            return false;
        },
        main);
    EXPECT_NE(seen, nullptr);
    EXPECT_FALSE(IsWindow(seen));
    EXPECT_EQ(GetLastActivePopup(main), main);
    HeadlessSetScreenSize(1280, 1024);
}

// ---- drawing ----

TEST_F(PlatformTest, PaintingOffscreenAndOntoTheDialog) {
    // Written while WM_PAINT is handled and read by the driver, so the dialog has to be painted
    // before the driver's first turn. It holds the preview area in the dialog's client
    // coordinates.
    RECT area{};
    RunDialog(
        4000,
        [&](HWND d, UINT m, WPARAM, LPARAM) -> INT_PTR {
            if (m != WM_PAINT) return 0;
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(d, &ps);
            RECT r;
            GetWindowRect(GetDlgItem(d, 100), &r);
            MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&r), 2);
            // Shrinks the area by one pixel on each side so that the copied picture does not cover
            // the outline of the frame control. The pixel check at area.left - 1 below depends on
            // it.
            InflateRect(&r, -1, -1);
            area = r;
            const int w = r.right - r.left, h = r.bottom - r.top;
            HDC memory = CreateCompatibleDC(dc);
            // Made from the dialog's DC and not from the memory DC: a fresh memory DC holds a
            // one-bit bitmap, and a bitmap compatible with that could not keep these colours.
            HBITMAP bitmap = CreateCompatibleBitmap(dc, w, h);
            HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
            HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
            RECT all{0, 0, w, h};
            FillRect(memory, &all, yellow);
            HBRUSH cyan = CreateSolidBrush(RGB(0, 255, 255));
            HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
            HGDIOBJ oldBrush = SelectObject(memory, cyan);
            HGDIOBJ oldPen = SelectObject(memory, red);
            Rectangle(memory, 2, 2, 12, 12);
            Ellipse(memory, 20, 2, 40, 22);
            const POINT diamond[] = {{60, 2}, {70, 12}, {60, 22}, {50, 12}};
            Polygon(memory, diamond, 4);
            BitBlt(dc, r.left, r.top, w, h, memory, 0, 0, SRCCOPY);
            // The original objects go back first, because an object that is still selected into a
            // DC cannot be deleted, and the DeleteObject checks below would fail.
            SelectObject(memory, oldPen);
            SelectObject(memory, oldBrush);
            SelectObject(memory, oldBitmap);
            EXPECT_TRUE(DeleteObject(red));
            EXPECT_TRUE(DeleteObject(cyan));
            EXPECT_TRUE(DeleteObject(yellow));
            EXPECT_TRUE(DeleteObject(bitmap));
            DeleteDC(memory);
            EndPaint(d, &ps);
            return 0;
        },
        [&](HWND d) {
            auto at = [&](int x, int y) {
                return HeadlessClientPixel(d, area.left + x, area.top + y);
            };
            EXPECT_EQ(at(0, 0), RGB(255, 255, 0));
            EXPECT_EQ(at(2, 2), RGB(255, 0, 0));    // the rectangle's outline
            // The rectangle was drawn from 2 to 12 with the end excluded, so its last row and
            // column are at 11, and the pixel at 12 still shows the yellow background.
            EXPECT_EQ(at(11, 11), RGB(255, 0, 0));  // right and bottom edges inside the box
            EXPECT_EQ(at(12, 12), RGB(255, 255, 0));
            EXPECT_EQ(at(6, 6), RGB(0, 255, 255));    // inside
            EXPECT_EQ(at(30, 12), RGB(0, 255, 255));  // the ellipse's centre
            EXPECT_EQ(at(20, 2), RGB(255, 255, 0));   // its bounding box's corner is outside
            EXPECT_EQ(at(60, 12), RGB(0, 255, 255));  // the diamond's centre
            // The diamond has its centre at (60, 12) and reaches 10 pixels each way. This point is
            // 9 away in both directions, 18 in sum, so it lies inside the bounding box but outside
            // the shape.
            EXPECT_EQ(at(51, 3), RGB(255, 255, 0));
            // The frame control's outline is drawn around the preview.
            EXPECT_EQ(HeadlessClientPixel(d, area.left - 1, area.top - 1), RGB(0, 0, 0));
            // A position outside the client area has no colour, so the answer is CLR_INVALID and
            // not black.
            EXPECT_EQ(HeadlessClientPixel(d, -1, 0), CLR_INVALID);
            return false;
        });
}

TEST_F(PlatformTest, ControlDcsClipAndSelectedObjectsAreNotDeleted) {
    RunDialog(
        4000, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return 0; },
        [&](HWND d) {
            HWND frame = GetDlgItem(d, 100);
            RECT r;
            GetClientRect(frame, &r);
            HDC dc = GetDC(frame);
            HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
            // Reaches far beyond the control on each side, so if the control's DC did not clip,
            // the blue would spread over the dialog and the two neighbouring pixels tested below
            // would show it.
            RECT big{-50, -50, 5000, 5000};
            FillRect(dc, &big, blue);
            HGDIOBJ old = SelectObject(dc, blue);
            EXPECT_FALSE(DeleteObject(blue));  // still selected
            SelectObject(dc, old);
            EXPECT_TRUE(DeleteObject(blue));
            ReleaseDC(frame, dc);
            RECT inDialog;
            GetWindowRect(frame, &inDialog);
            MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&inDialog), 2);
            EXPECT_EQ(HeadlessClientPixel(d, inDialog.left, inDialog.top), RGB(0, 0, 255));
            EXPECT_EQ(HeadlessClientPixel(d, inDialog.right - 1, inDialog.bottom - 1),
                      RGB(0, 0, 255));
            EXPECT_NE(HeadlessClientPixel(d, inDialog.right, inDialog.bottom), RGB(0, 0, 255));
            EXPECT_NE(HeadlessClientPixel(d, inDialog.left - 1, inDialog.top), RGB(0, 0, 255));
            // Repainting erases the background and draws the controls again.
            HeadlessPaint(d);
            // The blue was drawn outside WM_PAINT, so nothing draws it again once the background
            // has been erased.
            EXPECT_NE(HeadlessClientPixel(d, inDialog.left + 5, inDialog.top + 5), RGB(0, 0, 255));
            return false;
        });
}

TEST_F(PlatformTest, PatternBrushesAndOneBitBitmaps) {
    RunDialog(
        4000, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return 0; },
        [&](HWND d) {
            const uint16_t rows[8] = {0xEE, 0xDD, 0xBB, 0x77,
                                      0xEE, 0xDD, 0xBB, 0x77};  // one word a row
            uint8_t bits[16];
            // One-bit rows are padded to 16 bits, so each 8-pixel row takes its pattern byte
            // followed by a zero byte, 16 bytes in all. The highest bit of a byte is the leftmost
            // pixel.
            for (int i = 0; i < 8; ++i) bits[2 * i] = uint8_t(rows[i]), bits[2 * i + 1] = 0;
            HBITMAP pattern = CreateBitmap(8, 8, 1, 1, bits);
            HBRUSH brush = CreatePatternBrush(pattern);
            DeleteObject(pattern);  // the brush keeps its own copy
            HDC dc = GetDC(d);
            SetTextColor(dc, RGB(0, 0, 0));
            SetBkColor(dc, RGB(255, 255, 255));
            RECT r{0, 0, 16, 16};
            FillRect(dc, &r, brush);
            // Row 0 is 11101110: the 0-bits (x = 3 and 7) take the text colour.
            EXPECT_EQ(HeadlessClientPixel(d, 0, 0), RGB(255, 255, 255));
            EXPECT_EQ(HeadlessClientPixel(d, 3, 0), RGB(0, 0, 0));
            // The 8 by 8 pattern repeats across the 16 by 16 area: x = 11 and y = 8 come down to x
            // = 3 in row 0, one of its 0-bits.
            EXPECT_EQ(HeadlessClientPixel(d, 11, 8), RGB(0, 0, 0));
            EXPECT_EQ(HeadlessClientPixel(d, 2, 1), RGB(0, 0, 0));  // 11011101
            ReleaseDC(d, dc);
            DeleteObject(brush);
            // A bitmap compatible with a fresh memory DC is one-bit, as on the platform.
            HDC memory = CreateCompatibleDC(nullptr);
            HBITMAP mono = CreateCompatibleBitmap(memory, 4, 4);
            HGDIOBJ old = SelectObject(memory, mono);
            HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
            RECT all{0, 0, 4, 4};
            FillRect(memory, &all, red);
            // One bit per pixel cannot hold red, so the fill comes out as black.
            EXPECT_EQ(GetPixel(memory, 1, 1), RGB(0, 0, 0));
            SelectObject(memory, old);
            DeleteObject(red);
            DeleteObject(mono);
            DeleteDC(memory);
            return false;
        });
}

// ---- mouse and the open-file dialog ----

TEST_F(PlatformTest, PressesGoThroughStaticsToTheDialogAndClickButtons) {
    std::vector<std::pair<int, int>> downs;
    std::vector<int> clicks;
    RunDialog(
        2500,
        [&](HWND, UINT m, WPARAM w, LPARAM l) -> INT_PTR {
            if (m == WM_LBUTTONDOWN) downs.emplace_back(GET_X_LPARAM(l), GET_Y_LPARAM(l));
            if (m == WM_COMMAND && HIWORD(w) == BN_CLICKED) clicks.push_back(LOWORD(w));
            return 0;
        },
        [&](HWND d) {
            const RECT swatch = [&] {
                RECT r;
                GetWindowRect(GetDlgItem(d, 11), &r);
                MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&r), 2);
                return r;
            }();
            // The press is expected at the dialog itself, in the dialog's own client coordinates
            // and not relative to the frame.
            HeadlessPress(d, swatch.left + 2, swatch.top + 3);  // a frame is transparent
            RECT cancel;
            GetWindowRect(GetDlgItem(d, IDCANCEL), &cancel);
            MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&cancel), 2);
            HeadlessPress(d, cancel.left + 1, cancel.top + 1);
            EXPECT_EQ(downs, (std::vector<std::pair<int, int>>{{swatch.left + 2, swatch.top + 3}}));
            // Checked before the driver returns false: the closing that follows would go
            // unhandled, turn into another Cancel and lengthen this list. The press on the button
            // adds no entry to downs, since the button takes it.
            EXPECT_EQ(clicks, std::vector<int>{IDCANCEL});
            EXPECT_EQ(HeadlessFocusId(d), IDCANCEL);
            return false;
        });
}

TEST_F(PlatformTest, ScriptsAnswerTheOpenFileDialog) {
    DialogScript script;
    std::string error;
    // The file line sets the answer before the click that opens the file dialog. With a path the
    // dialog succeeds; with none it behaves as if cancelled, so the two rounds give one path and
    // one "(cancelled)".
    ASSERT_TRUE(ParseDialogScript(
        "file /img/ramp.png\nclick 10\nshow 11\nfile\nclick 10\nshow 11\n", &script, &error));
    std::ostringstream out;
    ScopedDialogScript run(script, &out);
    RunDialog(
        2600,
        [](HWND d, UINT m, WPARAM w, LPARAM) -> INT_PTR {
            if (m == WM_COMMAND && LOWORD(w) == 10) {
                char16_t path[780 / 2] = u"";
                OPENFILENAMEW request{};
                request.lStructSize = sizeof request;
                request.hwndOwner = d;
                request.lpstrFile = path;
                // Counted in characters, not bytes, and equal to the array above: 780 / 2 = 390.
                request.nMaxFile = 390;
                request.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST;
                SetDlgItemTextW(d, 11, GetOpenFileNameW(&request) ? path : u"(cancelled)");
            }
            return 0;
        },
        ScriptDriver(run.run));
    EXPECT_EQ(out.str(), "11: /img/ramp.png\n11: (cancelled)\n");
}

TEST(OpenFileDialog, AnswersOnceAndChecksTheBuffer) {
    char16_t buffer[32] = u"";
    OPENFILENAMEW request{};
    request.lStructSize = sizeof request;
    request.lpstrFile = buffer;
    request.nMaxFile = 32;
    EXPECT_FALSE(GetOpenFileNameW(&request));  // cancelled: nothing was chosen
    HeadlessSetOpenFileAnswer(u"/tmp/ramp.png");
    ASSERT_TRUE(GetOpenFileNameW(&request));
    EXPECT_EQ(std::u16string(buffer), u"/tmp/ramp.png");
    // Both offsets count characters from the start: in "/tmp/ramp.png" the name begins at 5, after
    // the second slash, and the extension at 10, after the dot.
    EXPECT_EQ(request.nFileOffset, 5);
    EXPECT_EQ(request.nFileExtension, 10);
    EXPECT_FALSE(GetOpenFileNameW(&request));  // once only
    HeadlessSetOpenFileAnswer(u"/a/path/far/too/long/for/the/buffer.png");
    // The path has 39 characters and the buffer holds 32 including the terminator, so the call
    // must fail instead of cutting the path short.
    EXPECT_FALSE(GetOpenFileNameW(&request));
}

// ---- the script driver ----

TEST(DialogScripts, ParseAndReportBadLines) {
    DialogScript script;
    std::string error;
    ASSERT_TRUE(
        ParseDialogScript("# a comment\n\ntype 10 12 # twelve\ntype 11\nkeys 10 a#b\n"
                          "leave 10\nclick 1\nslide 10 3\nchoose 100 2\npress 4, 5\n"
                          "paint\nclose\nshow 10\nshow title\nfile /tmp/a b.png\n",
                          &script, &error))
        << error;
    ASSERT_EQ(script.actions.size(), 13u);
    EXPECT_EQ(script.actions[12].kind, ScriptAction::kFile);
    EXPECT_EQ(script.actions[12].text, u"/tmp/a b.png");
    EXPECT_EQ(script.actions[0].kind, ScriptAction::kType);
    EXPECT_EQ(script.actions[0].text, u"12");
    EXPECT_EQ(script.actions[0].line, 3);
    EXPECT_EQ(script.actions[1].text, u"");
    // A # inside a word is ordinary text, whereas the one after a space in the first type line
    // starts a comment. An absent text is accepted for type, where it means empty, but refused for
    // keys, as the table below shows.
    EXPECT_EQ(script.actions[2].text, u"a#b");
    EXPECT_EQ(script.actions[7].value, 4);
    EXPECT_EQ(script.actions[7].y, 5);
    EXPECT_EQ(script.actions[11].kind, ScriptAction::kShowTitle);

    const std::pair<const char*, const char*> bad[] = {
        {"paint\nfrobnicate 3\n", "line 2: "},
        {"type x 3", "line 1: "},
        {"click", "line 1: "},
        {"slide 10", "line 1: "},
        {"press 3", "line 1: "},
        {"pixel 3;4", "line 1: "},
        {"paint now", "line 1: "},
        {"show", "line 1: "},
        {"\n\nchoose 100 two", "line 3: "},
        {"keys 10", "line 1: "},
        {"click 1 2", "line 1: "},
    };
    for (auto [text, prefix] : bad) {
        EXPECT_FALSE(ParseDialogScript(text, &script, &error)) << text;
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix and leaves the wording after the line number free.
        EXPECT_EQ(error.rfind(prefix, 0), 0u) << text << " -> " << error;
    }
}

TEST_F(PlatformTest, ScriptsActAndShow) {
    DialogScript script;
    std::string error;
    ASSERT_TRUE(
        ParseDialogScript("show title\npixel 0,0\nslide 10 9\nshow 10\nclick 12\nshow 12\nshow 13\n"
                          "show 17\nclick 99\nshow 10\n",
                          &script, &error));
    std::ostringstream out;
    std::vector<int> closes;
    {
        ScopedDialogScript run(script, &out);
        // Set directly and not through RunDialog, which would replace the driver that the scoped
        // script has installed.
        g_handler = [&](HWND d, UINT m, WPARAM w, LPARAM l) -> INT_PTR {
            // The range must be set before the script acts: the slide to 9 is then cut to 7, which
            // is the "10: 7" in the expected output.
            if (m == WM_INITDIALOG) SendDlgItemMessageW(d, 10, TBM_SETRANGE, 0, MAKELPARAM(0, 7));
            if (m == WM_COMMAND && LOWORD(w) == 12) CheckRadioButton(d, 12, 14, 12);
            if (m == WM_CLOSE) {
                closes.push_back(int(l));
                EndDialog(d, 3);
                return 1;
            }
            return 0;
        };
        const ModuleResource* r = FindTemplate(2800);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(DialogBoxIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(r->data),
                                          nullptr, TestProc, 0),
                  3);
        // The handler refers to local variables of this test, so it must not stay installed after
        // they are gone.
        g_handler = nullptr;
        EXPECT_EQ(run.run.error, "line 9: no button 99");
    }
    EXPECT_EQ(out.str(),
              "title: Iris Shapes Settings\n0,0: F0F0F0\n10: 7\n12: checked\n13: unchecked\n"
              "17: Number of shapes:\n");
    EXPECT_EQ(closes, std::vector<int>{0});  // a failed script ends with the close box
}

}  // namespace
