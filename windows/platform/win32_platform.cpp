// The platform controls of platform/headless.h over the real Win32 services, for the programs
// that play the user and the host on Windows (the command, the parity and dialog tests). A script
// acts on a running modal dialog from a thread timer, which the dialog's own message loop
// dispatches while it waits for the user, and each action is the message a user's action sends
// (WM_SETTEXT, BM_CLICK, TBM_SETPOS and WM_HSCROLL, CB_SETCURSEL and CBN_SELCHANGE, focus
// changes). The beep count, the template log and the open-file answers come from the calls the
// loaded libraries make, through their import tables.
#include "platform/headless.h"
// after the system headers headless.h brings
#include <tlhelp32.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// State shared by the replaced imports, the creation hook, the timer and the Headless functions.
// It has no lock: the hook and the timer belong to the thread that called HeadlessSetModalDriver,
// so `dialogs` holds that thread's windows.
struct Win32State {
    ModalDriver driver;
    UINT_PTR timer = 0;
    HHOOK creationHook = nullptr;
    std::vector<HWND> dialogs;  // the thread's dialog windows, oldest first
    int64_t beeps = 0;
    std::vector<HeadlessTemplateUse> templates;
    // An empty answer means Cancel. AnswerOpenFile clears it on use, so a later open-file call
    // needs a new one.
    std::u16string openFileAnswer;
    // Raised by AnsweredOpenFile around the system call. While it is above zero, DriverTick
    // answers the dialog itself and does not run the script.
    int openFileDepth = 0;  // inside GetOpenFileNameW
    // Set by the first answer within one open-file call. If the dialog is still up at a later
    // tick, that tick cancels it.
    bool openFileAnswered = false;
    HWND mainWindow = nullptr;
};

Win32State& State() {
    static Win32State state;
    return state;
}

// wchar_t and char16_t are both 16 bits wide on Windows. The pointer leads into `text`, so it must
// not outlive that string.
LPCWSTR Wide(const std::u16string& text) {
    return reinterpret_cast<LPCWSTR>(text.c_str());
}

// ---- the calls the libraries make, seen through their import tables ----

template <class Function>
Function SystemFunction(const wchar_t* dll, const char* name) {
    // GetProcAddress looks the function up in the DLL's own exports, so the wrappers reach the
    // real function even where the import slots already point at them. GetModuleHandleW loads
    // nothing: the DLL must already be in the process, as it is when a call arrives through an
    // import from it.
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(dll), name)));
}

using BeepFunction = BOOL(WINAPI*)(UINT);
using DialogFunction = INT_PTR(WINAPI*)(HINSTANCE, LPCDLGTEMPLATEW, HWND, DLGPROC, LPARAM);
using OpenFileFunction = BOOL(WINAPI*)(OPENFILENAMEW*);

BOOL WINAPI CountedBeep(UINT type) {
    ++State().beeps;
    static const auto system = SystemFunction<BeepFunction>(L"user32.dll", "MessageBeep");
    return system(type);
}

INT_PTR WINAPI LoggedDialog(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner,
                            DLGPROC procedure, LPARAM parameter) {
    // Logged before the system call, which returns only when the dialog has closed. The script can
    // thus find the entry while the dialog is open, and a nested dialog is listed after the one
    // that opened it.
    State().templates.push_back({instance, dialogTemplate});
    static const auto system =
        SystemFunction<DialogFunction>(L"user32.dll", "DialogBoxIndirectParamW");
    return system(instance, dialogTemplate, owner, procedure, parameter);
}

BOOL WINAPI AnsweredOpenFile(OPENFILENAMEW* request) {
    static const auto system =
        SystemFunction<OpenFileFunction>(L"comdlg32.dll", "GetOpenFileNameW");
    auto& state = State();
    // The system call runs its own message loop, and DriverTick fires inside it. Depth and flag
    // must therefore be set before the call, and the depth lowered after it.
    ++state.openFileDepth;
    state.openFileAnswered = false;
    const BOOL result = system(request);
    --state.openFileDepth;
    return result;
}

// Points the image's imports of `function` from `dll` at `replacement`.
void PatchImport(HMODULE image, const char* dll, const char* function, void* replacement) {
    // A module handle is the address where the image is mapped. The header offsets and table
    // positions below are relative to it.
    auto* base = reinterpret_cast<BYTE*>(image);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!imports.VirtualAddress) return;
    // The descriptor table has no count; an entry with a zero Name ends it. The walk goes on after
    // a match, so a DLL listed in several descriptors is patched in all of them.
    for (auto* entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         entry->Name; ++entry) {
        // DLL names are compared without regard to case, function names further down exactly.
        if (lstrcmpiA(reinterpret_cast<const char*>(base + entry->Name), dll) != 0) continue;
        if (!entry->OriginalFirstThunk) continue;  // no names to go by
        // Two parallel arrays: the loader has overwritten the first with function addresses, while
        // the second still leads to the names. They advance together, so the name at index 3
        // belongs to the address at index 3.
        auto* address = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
        auto* name = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->OriginalFirstThunk);
        for (; name->u1.AddressOfData; ++name, ++address) {
            // An import by ordinal carries a number in place of a name offset, so following it as
            // an offset would read a wrong address.
            if (IMAGE_SNAP_BY_ORDINAL(name->u1.Ordinal)) continue;
            const auto* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + name->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0) continue;
            // The slot may lie in a read-only page, so it is made writable for the store and then
            // given its former protection back. The second call reuses `protection` because
            // VirtualProtect fails without a place for the old value.
            DWORD protection = 0;
            VirtualProtect(&address->u1.Function, sizeof address->u1.Function, PAGE_READWRITE,
                           &protection);
            // Patching a slot again stores the same pointer, because the wrappers do not take the
            // old value from the slot. WatchLoadedLibraries can therefore run repeatedly.
            address->u1.Function = reinterpret_cast<DWORD_PTR>(replacement);
            VirtualProtect(&address->u1.Function, sizeof address->u1.Function, protection,
                           &protection);
        }
    }
}

// Every image of the process outside the system's folder: the program, the host and the module.
void WatchLoadedLibraries() {
    wchar_t system[MAX_PATH];
    const UINT systemLength = GetWindowsDirectoryW(system, MAX_PATH);
    // A snapshot lists the modules loaded at this moment. A library loaded later stays unpatched
    // until the next call of this function.
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, GetCurrentProcessId());
    if (snapshot == INVALID_HANDLE_VALUE) return;
    MODULEENTRY32W entry{};
    // Module32FirstW fails unless the structure's size is filled in first.
    entry.dwSize = sizeof entry;
    for (BOOL more = Module32FirstW(snapshot, &entry); more;
         more = Module32NextW(snapshot, &entry)) {
        if (systemLength && _wcsnicmp(entry.szExePath, system, systemLength) == 0) continue;
        PatchImport(entry.hModule, "user32.dll", "MessageBeep",
                    reinterpret_cast<void*>(CountedBeep));
        PatchImport(entry.hModule, "user32.dll", "DialogBoxIndirectParamW",
                    reinterpret_cast<void*>(LoggedDialog));
        PatchImport(entry.hModule, "comdlg32.dll", "GetOpenFileNameW",
                    reinterpret_cast<void*>(AnsweredOpenFile));
    }
    CloseHandle(snapshot);
}

// ---- the running dialog and the driver ----

std::wstring ClassName(HWND window) {
    // Zeroed, so a failed query yields an empty name, which matches none of the classes compared
    // here.
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// Dialog windows are noted as they are made and forgotten as they go, so the newest is known
// even when it has no owner that it would disable (the host's colour picker).
LRESULT CALLBACK NoteDialogs(int code, WPARAM wParam, LPARAM lParam) {
    auto& dialogs = State().dialogs;
    HWND window = reinterpret_cast<HWND>(wParam);
    if (code == HCBT_CREATEWND) {
        // At this point the window has its handle and class but has not yet received WM_CREATE;
        // the style comes from the creation parameters.
        const auto* create = reinterpret_cast<const CBT_CREATEWNDW*>(lParam);
        // #32770 is the system's class for dialog windows. Child dialogs, such as pages embedded
        // in another dialog, are left out, since the user's answer goes to the top-level one.
        if (!(create->lpcs->style & WS_CHILD) && ClassName(window) == L"#32770")
            dialogs.push_back(window);
    } else if (code == HCBT_DESTROYWND) {
        // Does nothing for a window that was not noted, so the class need not be checked again.
        dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), window), dialogs.end());
    }
    // The result matters: a nonzero value for these two codes would stop the window from being
    // created or destroyed.
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The dialog waiting for the user: the newest one, once its modal loop has shown it (before, the
// driver waits).
HWND CurrentDialog() {
    const auto& dialogs = State().dialogs;
    // While the newest dialog is still hidden there is no fallback to the one beneath it, so the
    // script does not act on a dialog that is about to be covered.
    if (dialogs.empty() || !IsWindowVisible(dialogs.back())) return nullptr;
    return dialogs.back();
}

// The system's open-file dialog gets the script's answer: the path typed into its file-name field
// and Open, or Cancel when there is none (each answer serves once).
void AnswerOpenFile(HWND dialog) {
    auto& state = State();
    // A copy, because the stored answer is cleared next. For C:\a.bmp the first tick types the
    // path and presses Open; if the dialog stays up, the next tick finds openFileAnswered set,
    // takes the empty answer and presses Cancel.
    const std::u16string answer = state.openFileAnswered ? u"" : state.openFileAnswer;
    state.openFileAnswer.clear();
    // Set before any message is sent: pressing Open can bring up a nested message box, whose loop
    // runs DriverTick again while this call is still in progress.
    state.openFileAnswered = true;
    const int button = answer.empty() ? IDCANCEL : IDOK;
    if (!answer.empty()) {
        constexpr int kFileNameCombo = 0x047c, kFileNameEdit = 0x0480;
        HWND field = GetDlgItem(dialog, kFileNameCombo);
        // Depending on its style, the dialog has a combo box or a plain edit for the file name;
        // the combo box is tried first.
        if (!field) field = GetDlgItem(dialog, kFileNameEdit);
        SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(answer)));
    }
    // The same WM_COMMAND a clicked button sends its parent: the id in the low word, BN_CLICKED in
    // the high word and the button's handle.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
}

// Runs whenever a message loop of the thread dispatches the timer. It does nothing until a dialog
// is visible, and then takes one step per tick.
void CALLBACK DriverTick(HWND, UINT, UINT_PTR, DWORD) {
    auto& state = State();
    if (!state.driver) return;
    HWND dialog = CurrentDialog();
    if (!dialog) return;
    if (state.openFileDepth > 0) return AnswerOpenFile(dialog);
    // The driver may open further dialogs (a colour picker, the open-file dialog); their loops
    // call this again, nested, and the same script goes on in them.
    ModalDriver driver = state.driver;
    // Called through a copy, because the script may set another driver while it runs and so
    // replace the stored function. A false result means the script has nothing more to do here,
    // and the dialog is closed.
    if (!driver(dialog)) HeadlessCloseBox(dialog);
}

// Null both for a missing id and for a control of another kind, so the callers refuse both with
// one check.
HWND Control(HWND dialog, int id, ControlKind kind) {
    HWND c = GetDlgItem(dialog, id);
    return c && HeadlessControlKind(dialog, id) == kind ? c : nullptr;
}

bool IsButtonKind(ControlKind k) {
    return k == ControlKind::kPushButton || k == ControlKind::kCheckBox ||
           k == ControlKind::kRadioButton;
}

// Sends the notification a control gives its parent after a user's change. CB_SETCURSEL does not
// send one by itself, so HeadlessChoose relies on this.
void Notify(HWND control, WORD code) {
    SendMessageW(GetParent(control), WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID(control)), code),
                 reinterpret_cast<LPARAM>(control));
}

LRESULT CALLBACK MainWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

// ---- screen and the host's main window ----

void HeadlessSetScreenSize(int, int) {}  // the screen is the display's

HWND HeadlessMainWindow() {
    auto& state = State();
    // One window serves all calls; if it has been destroyed meanwhile, a new one is made.
    if (state.mainWindow && IsWindow(state.mainWindow)) return state.mainWindow;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = MainWindowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    // A class background may be a system colour index plus one in place of a brush handle; the
    // addition keeps index 0 distinct from no brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    windowClass.lpszClassName = L"TransitionsHost";
    RegisterClassW(&windowClass);  // fails harmlessly when already registered
    state.mainWindow =
        CreateWindowExW(0, L"TransitionsHost", L"Host", WS_OVERLAPPEDWINDOW, 160, 112, 960, 720,
                        nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    // Shown without being activated, so it does not take the focus from the window in use.
    if (state.mainWindow) ShowWindow(state.mainWindow, SW_SHOWNOACTIVATE);
    return state.mainWindow;
}

void HeadlessSetWindowRect(HWND window, const RECT& rect) {
    // MoveWindow takes a size, not a corner: {10, 20, 110, 70} becomes position 10, 20 and size
    // 100 by 50.
    MoveWindow(window, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
}

// ---- counters ----

int64_t HeadlessBeepCount() {
    return State().beeps;
}
void HeadlessResetBeeps() {
    State().beeps = 0;
}

int64_t HeadlessLiveGdiObjects() {
    // Covers all GDI objects of the process, the system libraries' included, so a difference
    // between two readings says more than one value.
    return int64_t(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS));
}

namespace {
BOOL CALLBACK CountWindow(HWND window, LPARAM count) {
    ++*reinterpret_cast<int64_t*>(count);
    EnumChildWindows(window, CountWindow, count);
    return TRUE;
}
}  // namespace

int64_t HeadlessLiveWindows() {
    int64_t count = 0;
    EnumThreadWindows(GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

// ---- the modal driver ----

ModalDriver HeadlessSetModalDriver(ModalDriver driver) {
    auto& state = State();
    // The old driver is handed back so the caller can restore it. An empty driver switches the
    // script off.
    ModalDriver previous = std::move(state.driver);
    state.driver = std::move(driver);
    if (state.driver) {
        // Done on every call with a driver, so libraries loaded since the last one are patched
        // too. The hook and the timer, by contrast, are made once and kept while drivers are
        // exchanged.
        WatchLoadedLibraries();
        if (!state.creationHook)
            state.creationHook =
                SetWindowsHookExW(WH_CBT, NoteDialogs, nullptr, GetCurrentThreadId());
        // A timer without a window posts to the thread's queue, and dispatching its message calls
        // DriverTick. That is how a modal loop inside a library comes to run the script.
        if (!state.timer) state.timer = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, DriverTick);
    } else {
        if (state.timer) KillTimer(nullptr, state.timer);
        if (state.creationHook) UnhookWindowsHookEx(state.creationHook);
        state.timer = 0;
        state.creationHook = nullptr;
        // Without the hook, destroyed windows would no longer be removed, so the list is emptied.
        // The patched imports stay: beeps and templates are still recorded without a driver.
        state.dialogs.clear();
    }
    return previous;
}

const std::vector<HeadlessTemplateUse>& HeadlessTemplateLog() {
    // The live list, not a copy: opening another dialog appends to it and may invalidate
    // references to its entries.
    return State().templates;
}
void HeadlessResetTemplateLog() {
    // Patches the imports as well, so the log works for a caller that has set no driver.
    WatchLoadedLibraries();
    State().templates.clear();
}

void HeadlessSetOpenFileAnswer(const std::u16string& path) {
    State().openFileAnswer = path;
}

// ---- user actions ----

bool HeadlessType(HWND dialog, int id, const std::u16string& text) {
    HWND c = Control(dialog, id, ControlKind::kEdit);
    if (!c) return false;
    SendMessageW(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(text)));  // then EN_CHANGE
    return true;
}

bool HeadlessKeys(HWND dialog, int id, const std::u16string& text) {
    HWND c = Control(dialog, id, ControlKind::kEdit);
    if (!c) return false;
    // Moving the focus makes the previous control report its loss, and the dialog may react to
    // that.
    if (GetFocus() != c) SetFocus(c);
    for (char16_t ch : text) {
        if (!IsWindow(c)) break;
        // Each character goes in at the caret or replaces the selection, and the edit reports each
        // change, unlike HeadlessType, which replaces the whole text at once.
        SendMessageW(c, WM_CHAR, WPARAM(ch), 1);
    }
    return true;
}

bool HeadlessLeave(HWND dialog, int id) {
    HWND c = GetDlgItem(dialog, id);
    if (!c) return false;
    // The control must have the focus before it can lose it; otherwise the move below would not
    // produce its kill-focus notification.
    if (GetFocus() != c) SetFocus(c);
    // The dialog may have closed or sent the focus elsewhere in response. The control has then
    // been left already, and the action counts as done.
    if (!IsWindow(c) || GetFocus() != c) return true;
    SetFocus(GetNextDlgTabItem(dialog, c, FALSE));
    return true;
}

bool HeadlessClick(HWND dialog, int id) {
    HWND c = GetDlgItem(dialog, id);
    if (!c || !IsButtonKind(HeadlessControlKind(dialog, id))) return false;
    if (!IsWindowEnabled(c)) return true;  // a disabled button ignores the mouse
    SetFocus(c);
    // Checked again because taking the focus can make another control's handler close the dialog.
    // The result is still true: false is kept for a missing control or one that is not a button.
    if (IsWindow(c)) SendMessageW(c, BM_CLICK, 0, 0);
    return true;
}

bool HeadlessSlide(HWND dialog, int id, int position) {
    HWND c = Control(dialog, id, ControlKind::kTrackbar);
    if (!c) return false;
    if (!IsWindowEnabled(c)) return true;
    if (GetWindowLongW(c, GWL_STYLE) & WS_TABSTOP) SetFocus(c);
    if (!IsWindow(c)) return true;
    // This moves the thumb without telling the dialog, hence the WM_HSCROLL messages below.
    SendMessageW(c, TBM_SETPOS, TRUE, position);  // clamped to the range by the control
    // Reads back what the control accepted: with a range of 0 to 100, asking for 150 reports 100
    // to the dialog.
    const WORD at = WORD(SendMessageW(c, TBM_GETPOS, 0, 0));
    // What dragging the thumb sends the dialog: the position, then the end of the drag.
    SendMessageW(dialog, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, at), reinterpret_cast<LPARAM>(c));
    if (IsWindow(c))
        SendMessageW(dialog, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(c));
    return true;
}

bool HeadlessChoose(HWND dialog, int id, int index) {
    HWND c = Control(dialog, id, ControlKind::kComboBox);
    // Valid indexes run from 0 to the count less one: with three entries, 2 is accepted and 3
    // refused.
    if (!c || index < 0 || index >= int(SendMessageW(c, CB_GETCOUNT, 0, 0))) return false;
    if (!IsWindowEnabled(c)) return true;
    SetFocus(c);
    if (!IsWindow(c)) return true;
    SendMessageW(c, CB_SETCURSEL, WPARAM(index), 0);
    Notify(c, CBN_SELCHANGE);
    return true;
}

void HeadlessPress(HWND dialog, int x, int y) {
    // Static texts, frames and group boxes let the mouse through to the dialog, as they do on
    // screen; a button or edit under the point takes the press.
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        // Children are visited from the top of the z-order down, so the first one that qualifies
        // is the one seen at the point.
        const ControlKind kind = HeadlessControlKind(dialog, GetDlgCtrlID(c));
        const bool transparent = kind == ControlKind::kText || kind == ControlKind::kFrame ||
                                 kind == ControlKind::kGroupBox;
        if (transparent || !IsWindowVisible(c)) continue;
        RECT r;
        GetWindowRect(c, &r);
        // A RECT is converted as two points, from screen coordinates (null window) to the dialog's
        // client coordinates, which x and y use.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        // The right and bottom edges are outside: a control from 10 to 60 is hit at 10 through 59.
        if (!PtInRect(&r, POINT{x, y})) continue;
        if (!IsWindowEnabled(c)) return;
        if (IsButtonKind(kind))
            HeadlessClick(dialog, GetDlgCtrlID(c));
        else
            SetFocus(c);
        return;
    }
    // Packed as signed 16-bit words, so a negative coordinate survives: -5 travels as 0xFFFB and
    // is read back as -5.
    const LPARAM at = MAKELPARAM(WORD(int16_t(x)), WORD(int16_t(y)));
    SendMessageW(dialog, WM_LBUTTONDOWN, MK_LBUTTON, at);
    // The handler of the button-down message may have closed the dialog.
    if (IsWindow(dialog)) SendMessageW(dialog, WM_LBUTTONUP, 0, at);
}

void HeadlessPaint(HWND dialog) {
    RedrawWindow(dialog, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void HeadlessCloseBox(HWND dialog) {
    // The system command of the close box. By default it becomes WM_CLOSE, which a dialog turns
    // into its Cancel command.
    SendMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// ---- observation ----

ControlKind HeadlessControlKind(HWND dialog, int id) {
    HWND c = GetDlgItem(dialog, id);
    if (!c) return ControlKind::kNone;
    const std::wstring name = ClassName(c);
    const DWORD style = DWORD(GetWindowLongW(c, GWL_STYLE));
    if (!lstrcmpiW(name.c_str(), TRACKBAR_CLASSW)) return ControlKind::kTrackbar;
    if (!lstrcmpiW(name.c_str(), L"Edit")) return ControlKind::kEdit;
    if (!lstrcmpiW(name.c_str(), L"ListBox")) return ControlKind::kListBox;
    if (!lstrcmpiW(name.c_str(), L"ComboBox")) return ControlKind::kComboBox;
    if (!lstrcmpiW(name.c_str(), L"Button")) {
        // The button type is a number in the low bits, not a set of flags, so it is masked out and
        // compared as a whole. Check boxes, radio buttons and group boxes share the class Button
        // and differ just here.
        switch (style & BS_TYPEMASK) {
            case BS_PUSHBUTTON:
            case BS_DEFPUSHBUTTON:
                return ControlKind::kPushButton;
            case BS_CHECKBOX:
            case BS_AUTOCHECKBOX:
            case BS_3STATE:
            case BS_AUTO3STATE:
                return ControlKind::kCheckBox;
            case BS_RADIOBUTTON:
            case BS_AUTORADIOBUTTON:
                return ControlKind::kRadioButton;
            case BS_GROUPBOX:
                return ControlKind::kGroupBox;
            default:
                return ControlKind::kOther;
        }
    }
    if (!lstrcmpiW(name.c_str(), L"Static")) {
        const DWORD type = style & SS_TYPEMASK;
        // The static's type is also a number: 0x7 falls in the first range and gives kFrame, 0x0
        // and 0xE fall in neither and give kText.
        if ((type >= 0x4 && type <= 0x9) || (type >= 0x10 && type <= 0x12))
            return ControlKind::kFrame;
        return ControlKind::kText;
    }
    return ControlKind::kOther;
}

std::u16string HeadlessWindowText(HWND window) {
    if (!window) return {};
    // One extra place for the terminator GetWindowTextW writes: for a text of 4 characters the
    // buffer has 5, and the resize to the returned count drops the terminator.
    std::wstring text(size_t(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(size_t(GetWindowTextW(window, text.data(), int(text.size()))));
    return std::u16string(text.begin(), text.end());
}

bool HeadlessChecked(HWND dialog, int id) {
    HWND c = GetDlgItem(dialog, id);
    // The third, indeterminate state of a check box counts as not checked, as does a missing
    // control.
    return c && SendMessageW(c, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

int HeadlessTrackbarPosition(HWND dialog, int id) {
    HWND c = Control(dialog, id, ControlKind::kTrackbar);
    return c ? int(SendMessageW(c, TBM_GETPOS, 0, 0)) : -1;
}

int HeadlessListSelection(HWND dialog, int id) {
    // Both queries return -1 when nothing is selected, the same value as for a missing control.
    if (HWND c = Control(dialog, id, ControlKind::kComboBox))
        return int(SendMessageW(c, CB_GETCURSEL, 0, 0));
    if (HWND c = Control(dialog, id, ControlKind::kListBox))
        return int(SendMessageW(c, LB_GETCURSEL, 0, 0));
    return -1;
}

int HeadlessFocusId(HWND dialog) {
    HWND f = GetFocus();
    // The focus must be in a direct child. Focus in a window deeper down, such as the edit inside
    // a combo box, gives -1.
    return f && GetParent(f) == dialog ? GetDlgCtrlID(f) : -1;
}

COLORREF HeadlessClientPixel(HWND dialog, int x, int y) {
    RECT client;
    if (!GetClientRect(dialog, &client) || !PtInRect(&client, POINT{x, y})) return CLR_INVALID;
    HDC dc = GetDC(dialog);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(dialog, dc);
    return colour;
}

namespace {
LOGFONTW DialogFont(HWND dialog) {
    // Stays zeroed when the dialog reports no font of its own, which means the system font. The
    // callers then return size 0, an empty face name and charset 0.
    LOGFONTW font{};
    if (HFONT handle = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)))
        GetObjectW(handle, sizeof font, &font);
    return font;
}
}  // namespace

int HeadlessFontPointSize(HWND dialog) {
    const LOGFONTW font = DialogFont(dialog);
    HDC dc = GetDC(dialog);
    // A negative lfHeight gives the character height in pixels, so the sign is dropped. For -11 at
    // 96 pixels per inch, 11 * 72 / 96 = 8.25, which MulDiv rounds to 8.
    const int points = MulDiv(std::abs(font.lfHeight), 72, GetDeviceCaps(dc, LOGPIXELSY));
    ReleaseDC(dialog, dc);
    return points;
}

std::u16string HeadlessFontFace(HWND dialog) {
    const LOGFONTW font = DialogFont(dialog);
    const std::wstring face = font.lfFaceName;
    return std::u16string(face.begin(), face.end());
}

int HeadlessFontCharset(HWND dialog) {
    return DialogFont(dialog).lfCharSet;
}

// ---- text ----

std::string Utf16ToUtf8(const std::u16string& text) {
    // The conversion function treats a length of 0 as an error, so empty text is answered here.
    if (text.empty()) return {};
    const auto* wide = reinterpret_cast<LPCWSTR>(text.data());
    // The first call has no buffer and returns the bytes needed; the second fills exactly that
    // many. With an explicit length no terminator is counted. A euro sign, one UTF-16 unit, gives
    // n = 3.
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, wide, int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, int(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::u16string Utf8ToUtf16(const std::string& text) {
    if (text.empty()) return {};
    // The same two passes in the other direction: the three bytes of a euro sign give n = 1.
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::u16string out(size_t(n), u'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()),
                        reinterpret_cast<LPWSTR>(out.data()), n);
    return out;
}

// ---- which dialog resource a template came from ----

namespace {
// Carried through the resource enumeration as its callback parameter; `id` stays -1 until a
// template matches.
struct TemplateSearch {
    const void* bytes;
    int32_t id = -1;
};
BOOL CALLBACK MatchLanguage(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language,
                            LONG_PTR search) {
    auto* s = reinterpret_cast<TemplateSearch*>(search);
    HRSRC found = FindResourceExW(module, type, name, language);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    // Compares addresses, not contents: a locked resource lies at a fixed place in the mapped
    // module. A template copied or built in memory therefore matches none and ends as -1.
    if (loaded && LockResource(loaded) == s->bytes) {
        // MatchName lets just numeric names through, so the name pointer holds the id itself.
        s->id = int32_t(reinterpret_cast<uintptr_t>(name));
        return FALSE;
    }
    return TRUE;
}
BOOL CALLBACK MatchName(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR search) {
    // A resource named by a string has no number to report, so it is passed over.
    if (!IS_INTRESOURCE(name)) return TRUE;
    EnumResourceLanguagesW(module, type, name, MatchLanguage, search);
    // Returning FALSE ends the enumeration, here as soon as one language version of this dialog
    // has matched.
    return reinterpret_cast<TemplateSearch*>(search)->id < 0;
}
}  // namespace

int32_t HeadlessTemplateResourceId(const HeadlessTemplateUse& use) {
    // Refused first, because the enumeration would take a null module to mean the program itself.
    if (!use.instance) return -1;
    TemplateSearch search{use.dialogTemplate};
    EnumResourceNamesW(use.instance, RT_DIALOG, MatchName, reinterpret_cast<LONG_PTR>(&search));
    return search.id;
}

// ---- the dialog as drawn ----

HeadlessPicture HeadlessDialogPicture(HWND dialog) {
    HeadlessPicture picture;
    RECT frame;
    if (!GetWindowRect(dialog, &frame)) return picture;
    // Whatever is still to be painted is painted first, the controls included.
    RedrawWindow(dialog, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    // GDI may batch drawing calls; the flush completes them before the screen is read.
    GdiFlush();
    picture.width = frame.right - frame.left;
    picture.height = frame.bottom - frame.top;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = -picture.height;  // rows from the top
    info.bmiHeader.biPlanes = 1;
    // With 4 bytes a pixel the rows need no padding, so the loop below can run through all rows as
    // one sequence.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (memory && bitmap && bits) {
        HGDIOBJ previous = SelectObject(memory, bitmap);
        // Copied from the screen, so the title bar and borders are included, and so is anything
        // that covers the dialog.
        BitBlt(memory, 0, 0, picture.width, picture.height, screen, frame.left, frame.top, SRCCOPY);
        // A bitmap cannot be deleted while it is selected into a device context, so the former one
        // goes back first.
        SelectObject(memory, previous);
        const auto* pixel = static_cast<const uint8_t*>(bits);  // B, G, R, unused
        picture.pixels.resize(size_t(picture.width) * size_t(picture.height));
        // Swaps the byte order: the bytes 10 20 30 00 become RGB(30, 20, 10).
        for (COLORREF& c : picture.pixels) c = RGB(pixel[2], pixel[1], pixel[0]), pixel += 4;
    } else {
        // Clears the width and height set above, so they do not describe pixels that were not
        // read.
        picture = {};
    }
    if (bitmap) DeleteObject(bitmap);
    if (memory) DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return picture;
}
