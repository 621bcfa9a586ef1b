// Headless windows, modal dialogs and their controls.
#include <algorithm>
#include <cstring>

#include "platform/dialog_template.h"
#include "platform/headless_internal.h"

using headless::kWindowMagic;

namespace {

// Keeps an in-memory set of windows and runs modal dialogs on it without a real screen or user.
// One PlatformState, reached through State(), is shared by the whole window API below.
// DialogBoxIndirectParamW builds a dialog from its template, sends WM_INITDIALOG and stays in
// RunModal until EndDialog marks the dialog as ended. Inside that loop the installed driver plays
// the user through the Headless functions, whose input becomes synchronous messages to the dialog
// procedure. As a procedure may change focus or end its dialog at such a moment, callers look at
// the window again after each message.
struct PlatformState {
    std::vector<HWND> windows;  // alive, in creation order
    // A plain pointer that may outlive its window, so readers pass it through headless::Window()
    // first.
    HWND focus = nullptr;
    int screenWidth = 1280;
    int screenHeight = 1024;
    // Stays null until HeadlessMainWindow() is first called.
    HWND mainWindow = nullptr;
    int64_t beeps = 0;
    ModalDriver driver;
    // Good for one GetOpenFileNameW call; empty means the user cancels.
    std::u16string openFileAnswer;
    std::vector<HeadlessTemplateUse> templates;
};

// The function-local static is built on first use, so callers do not depend on the order in which
// other static objects are initialised.
PlatformState& State() {
    static PlatformState state;
    return state;
}

// Both sizes are used twice: CreateDialogWindow adds them around the client area and
// UpdateClientRect takes them off again. The two must agree, or the surface and the client
// rectangle differ in size.
constexpr int kCaptionHeight = 20;
constexpr int kFrameWidth = 3;
constexpr size_t kMaxPostedPerIdle = 10000;  // a procedure posting to itself forever is cut off

// Rounds to the nearest integer, with halves going away from zero. For 7 * 6 / 4 it computes (42 +
// 2) / 4 = 11, and for -7 it computes (-42 - 2) / 4 = -11. The product is 64-bit so that it cannot
// overflow; c must be positive.
int MulDivRound(int a, int b, int c) {
    const int64_t p = int64_t(a) * b;
    return int((p >= 0 ? p + c / 2 : p - c / 2) / c);
}

// Dialog base units of a font size: the average character width and height in pixels.
int BaseUnitX(int pointSize) {
    // Adding 4 before dividing by 8 rounds to nearest: 8 points give 52 / 8 = 6 pixels, 9 points
    // give 58 / 8 = 7.
    return (pointSize * 6 + 4) / 8;
}
int BaseUnitY(int pointSize) {
    // 8 points give 108 / 8 = 13 pixels, 9 points give 121 / 8 = 15.
    return (pointSize * 13 + 4) / 8;
}

// Registers the window at once, because headless::Window() accepts only handles in this list. The
// list holds plain pointers, so each window created here has to be released with DeleteWindow.
HWND NewWindow() {
    HWND w = new HWND__();
    w->magic = kWindowMagic;
    State().windows.push_back(w);
    return w;
}

// Takes the handle out of the list and out of the focus before freeing it, so that later lookups
// treat it as stale. It does not touch the parent's children list; DestroyDialog clears that
// itself.
void DeleteWindow(HWND w) {
    auto& all = State().windows;
    all.erase(std::remove(all.begin(), all.end(), w), all.end());
    if (State().focus == w) State().focus = nullptr;
    w->magic = 0;
    delete w;
}

// The top-level window a window belongs to.
HWND TopOf(HWND w) {
    // One step is enough, since the parent of a control is its dialog and that is top-level. Null
    // stays null.
    return w && !w->topLevel ? w->parent : w;
}

// Screen position of the point (0, 0) of a window. A control has no frame, so its origin is its
// dialog's client origin plus its own left and top: a client area at (103, 123) and a control at
// (10, 20) give (113, 143). The window must be non-null and alive.
POINT ClientOrigin(HWND w) {
    if (w->topLevel) return {w->client.left, w->client.top};
    const POINT p = ClientOrigin(w->parent);
    return {p.x + w->rect.left, p.y + w->rect.top};
}

void UpdateClientRect(HWND w) {
    RECT r = w->rect;
    // WS_CAPTION consists of two bits, one of them WS_BORDER, so the test compares the whole mask
    // and comes before the plain border case. A captioned window of 206 x 126 at (0, 0) gets the
    // client area {3, 23, 203, 123}, which is 200 x 100.
    if (w->dialog && (w->style & WS_CAPTION) == WS_CAPTION) {
        r.left += kFrameWidth;
        r.right -= kFrameWidth;
        r.top += kFrameWidth + kCaptionHeight;
        r.bottom -= kFrameWidth;
    } else if (w->dialog && (w->style & (DS_MODALFRAME | WS_BORDER))) {
        r.left += kFrameWidth;
        r.right -= kFrameWidth;
        r.top += kFrameWidth;
        r.bottom -= kFrameWidth;
    }
    // A window smaller than its frame gets an empty client area rather than a negative size, which
    // the surface size is later computed from.
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    w->client = r;
}

// Reads the font size from the dialog, so the combo box needs its parent set before this is
// called. At 8 points the field is 13 + 2 = 15 pixels high.
int SelectionFieldHeight(HWND combo) {
    return BaseUnitY(combo->parent->pointSize) + 2;
}
int ItemHeight(HWND combo) {
    return BaseUnitY(combo->parent->pointSize);
}

// Decides the kind from the class name without regard to case, and falls back on the numeric class
// atom when the name is not one of those listed. The button and static classes are then split by
// the type bits of their style.
ControlKind KindOf(const DialogItemInfo& item) {
    std::u16string name = item.className;
    for (auto& c : name)
        if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
    uint16_t atom = item.classAtom;
    if (name == u"button") atom = kClassButton;
    if (name == u"edit") atom = kClassEdit;
    if (name == u"static") atom = kClassStatic;
    if (name == u"listbox") atom = kClassListBox;
    if (name == u"combobox") atom = kClassComboBox;
    if (name == u"msctls_trackbar32") return ControlKind::kTrackbar;
    switch (atom) {
        case kClassButton:
            // Button types without a case here, such as 0x8, become kOther. Such a control still
            // answers the text messages, but ControlMessage returns 0 for check and click
            // messages.
            switch (item.style & BS_TYPEMASK) {
                case 0x0:
                case 0x1:
                    return ControlKind::kPushButton;
                case 0x2:
                case 0x3:
                case 0x5:
                case 0x6:
                    return ControlKind::kCheckBox;
                case 0x4:
                case 0x9:
                    return ControlKind::kRadioButton;
                case 0x7:
                    return ControlKind::kGroupBox;
                default:
                    return ControlKind::kOther;
            }
        case kClassEdit:
            return ControlKind::kEdit;
        case kClassStatic: {
            const DWORD type = item.style & SS_TYPEMASK;
            if ((type >= 0x4 && type <= 0x9) || (type >= 0x10 && type <= 0x12))
                return ControlKind::kFrame;
            return ControlKind::kText;
        }
        case kClassListBox:
            return ControlKind::kListBox;
        case kClassComboBox:
            return ControlKind::kComboBox;
        default:
            return ControlKind::kOther;
    }
}

// Sends WM_COMMAND synchronously, with the control id in the low word and the code in the high
// word. The dialog procedure runs before this returns and may change the control or end the
// dialog, so callers finish their own state changes first.
void Notify(HWND control, WORD code) {
    if (!control->parent) return;
    SendMessageW(control->parent, WM_COMMAND, MAKEWPARAM(WORD(control->id), code),
                 reinterpret_cast<LPARAM>(control));
}

// Copies at most count - 1 characters, then terminates, and returns the length without the
// terminator. "Cancel" with a count of 4 is stored as "Can" and gives 3. A null buffer or a count
// below 1 writes nothing.
size_t CopyText(const std::u16string& text, LPWSTR buffer, int count) {
    if (!buffer || count <= 0) return 0;
    const size_t n = std::min(text.size(), size_t(count - 1));
    std::copy(text.begin(), text.begin() + ptrdiff_t(n), buffer);
    buffer[n] = 0;
    return n;
}

bool IsButtonKind(ControlKind k) {
    return k == ControlKind::kPushButton || k == ControlKind::kCheckBox ||
           k == ControlKind::kRadioButton;
}

// Ignores kinds that have no check mark and redraws only on a real change. It sends no
// notification, so setting a check from the program does not look like a click.
void SetCheck(HWND control, UINT check) {
    if (control->kind != ControlKind::kCheckBox && control->kind != ControlKind::kRadioButton)
        return;
    if (control->check != check) {
        control->check = check;
        headless::DrawControl(control);
    }
}

// Updates the automatic styles before BN_CLICKED is sent, so that the handler already reads the
// new state. The other check box and radio button styles keep their state here, which leaves the
// change to the dialog procedure.
void ClickButton(HWND control) {
    const DWORD type = control->style & BS_TYPEMASK;
    if (type == BS_AUTOCHECKBOX) SetCheck(control, control->check ? BST_UNCHECKED : BST_CHECKED);
    if (type == BS_AUTORADIOBUTTON) {
        // Automatic radio buttons clear the others of their group.
        HWND dialog = control->parent;
        // A group runs from the nearest control at or before this one that has WS_GROUP up to the
        // next control that has it. Among A (WS_GROUP), B, C, D (WS_GROUP), a click on C searches
        // back to A and clears A, B and C, stopping at D.
        auto& kids = dialog->children;
        auto at = std::find(kids.begin(), kids.end(), control);
        auto first = at;
        while (first != kids.begin() && !((*first)->style & WS_GROUP)) --first;
        for (auto it = first; it != kids.end(); ++it) {
            if (it != first && ((*it)->style & WS_GROUP)) break;
            // The low style bits mean something else on controls that are not buttons and may
            // match by chance; SetCheck drops those by their kind.
            if (((*it)->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON) SetCheck(*it, BST_UNCHECKED);
        }
        // The loop also cleared the clicked button, so it is checked last.
        SetCheck(control, BST_CHECKED);
    }
    Notify(control, BN_CLICKED);
}

void ClampPosition(HWND tb) {
    // std::clamp requires that the lower bound does not exceed the upper one, which fails while a
    // range is set one end at a time. With a minimum of 10 and a maximum of 5 the upper bound
    // becomes 10, and so does the position.
    tb->position = std::clamp(tb->position, tb->rangeMin, std::max(tb->rangeMin, tb->rangeMax));
}

// Puts the caret at the start, as old selection offsets could lie beyond the new text. Only edits
// notify, EN_UPDATE before EN_CHANGE, and they do so for text set by the program too. A handler
// that sets the same edit again therefore re-enters here. The edit's length limit is not applied.
void SetEditText(HWND w, std::u16string text) {
    w->text = std::move(text);
    if (w->kind == ControlKind::kEdit) {
        w->selStart = w->selEnd = 0;
        headless::DrawControl(w);
        Notify(w, EN_UPDATE);
        Notify(w, EN_CHANGE);
    } else {
        headless::DrawControl(w);
    }
}

// Text and focus messages are handled alike for all kinds of control; anything else goes to the
// part for the control's kind. Unknown messages return 0.
LRESULT ControlMessage(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETTEXT:
            // A null text pointer clears the text.
            SetEditText(w, std::u16string(reinterpret_cast<LPCWSTR>(lParam)
                                              ? reinterpret_cast<LPCWSTR>(lParam)
                                              : u""));
            return TRUE;
        case WM_GETTEXT:
            return LRESULT(CopyText(w->text, reinterpret_cast<LPWSTR>(lParam), int(wParam)));
        case WM_GETTEXTLENGTH:
            return LRESULT(w->text.size());
        case WM_SETFOCUS:
            if (w->kind == ControlKind::kEdit) Notify(w, EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            if (w->kind == ControlKind::kEdit) Notify(w, EN_KILLFOCUS);
            return 0;
        default:
            break;
    }
    switch (w->kind) {
        case ControlKind::kEdit: {
            const int length = int(w->text.size());
            switch (message) {
                case EM_SETSEL: {
                    int start = int(int32_t(wParam)), end = int(int32_t(lParam));
                    // A start of -1 removes the selection and leaves the caret at its former end.
                    if (start == -1) {
                        w->selStart = w->selEnd = std::clamp(w->selEnd, 0, length);
                        return 0;
                    }
                    // An end of -1 means the end of the text, so 0 and -1 select everything. Both
                    // ends are then limited to the text and put in order: 4 and 1 on "hello" give
                    // the selection 1 to 4, which keeps selStart <= selEnd for HeadlessKeys.
                    if (end == -1) end = length;
                    start = std::clamp(start, 0, length);
                    end = std::clamp(end, 0, length);
                    w->selStart = std::min(start, end);
                    w->selEnd = std::max(start, end);
                    return 0;
                }
                case EM_GETSEL:
                    // Either pointer may be zero when the caller wants only the packed return
                    // value, which holds just the low 16 bits of each end.
                    if (wParam) *reinterpret_cast<DWORD*>(wParam) = DWORD(w->selStart);
                    if (lParam) *reinterpret_cast<DWORD*>(lParam) = DWORD(w->selEnd);
                    return LRESULT(MAKELPARAM(WORD(w->selStart), WORD(w->selEnd)));
                case EM_LIMITTEXT:
                    // Zero asks for the largest limit. Larger requests are cut to the same value
                    // so that the result fits an int. The limit takes effect in HeadlessKeys, not
                    // when text is set as a whole.
                    w->limit = wParam ? int(std::min<WPARAM>(wParam, 0x7FFFFFFE)) : 0x7FFFFFFE;
                    return 0;
                case EM_GETLIMITTEXT:
                    return w->limit;
                default:
                    return 0;
            }
        }
        case ControlKind::kCheckBox:
        case ControlKind::kRadioButton:
        case ControlKind::kPushButton:
            switch (message) {
                case BM_GETCHECK:
                    return LRESULT(w->check);
                case BM_SETCHECK:
                    SetCheck(w, UINT(wParam));
                    return 0;
                case BM_CLICK:
                    ClickButton(w);
                    return 0;
                default:
                    return 0;
            }
        case ControlKind::kComboBox: {
            const int count = int(w->items.size());
            switch (message) {
                case CB_ADDSTRING:
                    w->items.emplace_back(reinterpret_cast<LPCWSTR>(lParam));
                    // The count was taken before the item was added, so it is the index of the new
                    // last item.
                    return count;
                case CB_INSERTSTRING: {
                    int at = int(int32_t(wParam));
                    // An index of -1 appends. An index equal to the count is also valid and does
                    // the same.
                    if (at == -1) at = count;
                    if (at < 0 || at > count) return CB_ERR;
                    w->items.insert(w->items.begin() + at,
                                    std::u16string(reinterpret_cast<LPCWSTR>(lParam)));
                    // Keeps the same item selected when one is put at or before it: with item 1
                    // selected, an insert at 1 moves the selection to 2.
                    if (w->selection >= at) ++w->selection;
                    return at;
                }
                case CB_DELETESTRING: {
                    const int at = int(int32_t(wParam));
                    if (at < 0 || at >= count) return CB_ERR;
                    w->items.erase(w->items.begin() + at);
                    // Deleting the selected item leaves nothing selected, while deleting one
                    // before it moves the index down so that it still names the same item.
                    if (w->selection == at)
                        w->selection = -1;
                    else if (w->selection > at)
                        --w->selection;
                    return count - 1;
                }
                case CB_GETCOUNT:
                    return count;
                case CB_GETCURSEL:
                    return w->selection;
                case CB_SETCURSEL: {
                    const int at = int(int32_t(wParam));
                    // An index of -1 is the usual way to clear the selection, and it also returns
                    // CB_ERR. No CBN_SELCHANGE is sent from here; that notification comes from
                    // HeadlessChoose, which acts for the user.
                    if (at < 0 || at >= count) {
                        w->selection = -1;
                        headless::DrawControl(w);
                        return CB_ERR;
                    }
                    w->selection = at;
                    headless::DrawControl(w);
                    return at;
                }
                case CB_RESETCONTENT:
                    w->items.clear();
                    w->selection = -1;
                    return 0;
                case CB_GETLBTEXT: {
                    const int at = int(int32_t(wParam));
                    if (at < 0 || at >= count) return CB_ERR;
                    // The buffer must hold the item: CB_GETLBTEXTLEN + 1 characters.
                    auto* out = reinterpret_cast<LPWSTR>(lParam);
                    std::copy(w->items[size_t(at)].begin(), w->items[size_t(at)].end(), out);
                    out[w->items[size_t(at)].size()] = 0;
                    return LRESULT(w->items[size_t(at)].size());
                }
                case CB_GETLBTEXTLEN: {
                    const int at = int(int32_t(wParam));
                    if (at < 0 || at >= count) return CB_ERR;
                    return LRESULT(w->items[size_t(at)].size());
                }
                case CB_GETITEMHEIGHT:
                    // An item index of -1 asks for the closed selection field, which is 2 pixels
                    // higher than a list item.
                    return int32_t(wParam) == -1 ? SelectionFieldHeight(w) : ItemHeight(w);
                case CB_GETDROPPEDCONTROLRECT: {
                    RECT r;
                    GetWindowRect(w, &r);
                    // GetWindowRect gives the closed control in screen coordinates. Only the
                    // bottom is replaced, so the result spans droppedHeight from the top of the
                    // control.
                    r.bottom = r.top + w->droppedHeight;
                    *reinterpret_cast<RECT*>(lParam) = r;
                    return TRUE;
                }
                case CB_GETDROPPEDSTATE:
                    return FALSE;
                default:
                    return 0;
            }
        }
        case ControlKind::kTrackbar:
            switch (message) {
                case TBM_GETPOS:
                    return w->position;
                case TBM_GETRANGEMIN:
                    return w->rangeMin;
                case TBM_GETRANGEMAX:
                    return w->rangeMax;
                case TBM_SETPOS:
                    // The position comes from lParam and is limited to the range. No WM_HSCROLL is
                    // sent, unlike in HeadlessSlide.
                    w->position = int(int32_t(lParam));
                    ClampPosition(w);
                    headless::DrawControl(w);
                    return 0;
                case TBM_SETRANGE:
                    // Both ends are packed as signed 16-bit values, so the low word 0xFFF6 has to
                    // be read as -10 and not as 65526.
                    w->rangeMin = int16_t(LOWORD(uintptr_t(lParam)));
                    w->rangeMax = int16_t(HIWORD(uintptr_t(lParam)));
                    ClampPosition(w);
                    headless::DrawControl(w);
                    return 0;
                case TBM_SETRANGEMIN:
                    w->rangeMin = int(int32_t(lParam));
                    // The position is adjusted at once, even if the other end of the range is
                    // still to be set. From 0..100 a new minimum of 200 moves the position to 200,
                    // and a following maximum of 300 leaves it there.
                    ClampPosition(w);
                    return 0;
                case TBM_SETRANGEMAX:
                    w->rangeMax = int(int32_t(lParam));
                    ClampPosition(w);
                    return 0;
                default:
                    return 0;
            }
        default:
            return 0;
    }
}

// What a dialog does with a message its procedure leaves alone.
LRESULT DefaultDialogMessage(HWND w, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_SYSCOMMAND:
            // The low four bits of a system command are reserved for the system, so they are
            // masked off before comparing.
            if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageW(w, WM_CLOSE, 0, 0);
            return 0;
        case WM_CLOSE: {
            // Closing is turned into a press of Cancel, and the dialog ends only if the procedure
            // answers that with EndDialog. A disabled Cancel button blocks closing with a beep. A
            // dialog without one still gets the IDCANCEL command, with a null control handle.
            HWND cancel = GetDlgItem(w, IDCANCEL);
            if (cancel && !cancel->enabled) {
                MessageBeep(MB_OK);
                return 0;
            }
            SendMessageW(w, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                         reinterpret_cast<LPARAM>(cancel));
            return 0;
        }
        default:
            return 0;
    }
}

LRESULT TopLevelMessage(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETTEXT:
            w->text = reinterpret_cast<LPCWSTR>(lParam) ? reinterpret_cast<LPCWSTR>(lParam) : u"";
            return TRUE;
        case WM_GETTEXT:
            return LRESULT(CopyText(w->text, reinterpret_cast<LPWSTR>(lParam), int(wParam)));
        case WM_GETTEXTLENGTH:
            return LRESULT(w->text.size());
        default:
            break;
    }
    // The host's main window has no procedure, so it answers only the text messages above.
    if (!w->dialog || !w->proc) return 0;
    // The procedure sees the message first. A nonzero answer is passed to the sender as the
    // result, and zero asks for the default handling.
    const INT_PTR handled = w->proc(w, message, wParam, lParam);
    if (handled) {
        // A procedure answering WM_SETTEXT itself still gets the title set, as the platform does.
        return handled;
    }
    return DefaultDialogMessage(w, message, wParam, lParam);
}

// Template order is tab order, so the first visible and enabled tab stop is the one that gets the
// initial focus.
HWND FirstTabStop(HWND dialog) {
    for (HWND c : dialog->children)
        if ((c->style & WS_TABSTOP) && (c->style & WS_VISIBLE) && c->enabled) return c;
    return nullptr;
}

HWND NextTabStop(HWND dialog, HWND from) {
    auto& kids = dialog->children;
    auto at = std::find(kids.begin(), kids.end(), from);
    if (at == kids.end()) return FirstTabStop(dialog);
    const size_t n = kids.size(), start = size_t(at - kids.begin());
    // Goes once round the list and back to just before the start: with 4 controls and a start at 2
    // it looks at 3, 0 and 1. It gives null, not the starting control, if there is no other stop.
    for (size_t k = 1; k < n; ++k) {
        HWND c = kids[(start + k) % n];
        if ((c->style & WS_TABSTOP) && (c->style & WS_VISIBLE) && c->enabled) return c;
    }
    return nullptr;
}

// Builds the dialog and its controls in pixels from a parsed template but sends no messages. The
// caller runs WM_INITDIALOG and later frees everything with DestroyDialog.
HWND CreateDialogWindow(const DialogTemplateInfo& info, HWND owner, DLGPROC proc) {
    HWND d = NewWindow();
    d->topLevel = true;
    d->dialog = true;
    d->kind = ControlKind::kNone;
    d->owner = owner;
    d->proc = proc;
    d->style = info.style;
    d->text = info.title;
    if (info.hasFont) {
        // A size that is zero, negative or at least 0x7FFF falls back to 8 points. All later sizes
        // depend on this value, so it is settled first.
        d->pointSize = info.pointSize > 0 && info.pointSize < 0x7FFF ? info.pointSize : 8;
        d->face = info.typeface;
        d->charset = info.charset;
    }
    const int bx = BaseUnitX(d->pointSize), by = BaseUnitY(d->pointSize);
    // The template measures in quarters of the average character width and eighths of its height.
    // At 8 points, 200 x 100 units become 200 * 6 / 4 = 300 by 100 * 13 / 8 = 162.5, rounded to
    // 163 pixels.
    const int clientWidth = MulDivRound(info.cx, bx, 4), clientHeight = MulDivRound(info.cy, by, 8);
    int extraX = 0, extraY = 0;
    // The template gives the client size, so the frame is added here. These cases have to mirror
    // those in UpdateClientRect.
    if ((info.style & WS_CAPTION) == WS_CAPTION) {
        extraX = 2 * kFrameWidth;
        extraY = 2 * kFrameWidth + kCaptionHeight;
    } else if (info.style & (DS_MODALFRAME | WS_BORDER)) {
        extraX = extraY = 2 * kFrameWidth;
    }
    const int width = clientWidth + extraX, height = clientHeight + extraY;
    int x, y;
    if (info.style & DS_CENTER) {
        x = (State().screenWidth - width) / 2;
        y = (State().screenHeight - height) / 2;
    } else {
        POINT origin{0, 0};
        // Without DS_CENTER the position counts from the client area of the owner's top-level
        // window, or from the screen corner when there is no owner.
        if (HWND o = headless::Window(owner)) origin = ClientOrigin(TopOf(o));
        x = origin.x + MulDivRound(info.x, bx, 4);
        y = origin.y + MulDivRound(info.y, by, 8);
    }
    d->rect = {x, y, x + width, y + height};
    UpdateClientRect(d);
    // The surface covers only the client area; the frame and the caption have no pixels.
    d->surface.Resize(clientWidth, clientHeight, headless::kFaceColour);
    for (const DialogItemInfo& item : info.items) {
        HWND c = NewWindow();
        // Set before the size is worked out, because SelectionFieldHeight reads the font size
        // through the parent.
        c->parent = d;
        c->id = int(item.id);
        c->style = item.style;
        c->kind = KindOf(item);
        c->enabled = !(item.style & WS_DISABLED);
        c->text = item.title;
        const int left = MulDivRound(item.x, bx, 4), top = MulDivRound(item.y, by, 8);
        int w = MulDivRound(item.cx, bx, 4), h = MulDivRound(item.cy, by, 8);
        if (c->kind == ControlKind::kComboBox) {
            c->droppedHeight = h;  // a drop-down list's template height is its open height
            // The closed height comes from the font alone: at 8 points it is 15 + 6 = 21 pixels,
            // whatever the template says.
            h = SelectionFieldHeight(c) + 6;
        }
        c->rect = {left, top, left + w, top + h};
        d->children.push_back(c);
    }
    // Makes RunModal paint the dialog before the driver gets its first turn.
    d->invalid = d->erase = true;
    return d;
}

// WM_DESTROY goes out while the controls still exist, so the procedure can read them a last time.
// The controls are freed before the dialog, whose children list is needed to find them.
void DestroyDialog(HWND d) {
    if (d->proc) d->proc(d, WM_DESTROY, 0, 0);
    for (HWND c : d->children) DeleteWindow(c);
    d->children.clear();
    DeleteWindow(d);
}

// Follows the owners up to the top-level window that has no living owner. A null or stale handle
// gives null.
HWND RootOwner(HWND w) {
    w = headless::Window(w);
    while (w && (w = TopOf(w)) && w->owner && headless::Window(w->owner)) w = w->owner;
    return w;
}

// The dialog's wait for the user: posted messages, then painting, then the driver.
void RunModal(HWND d) {
    auto& state = State();
    bool closePressed = false;
    while (!d->ended) {
        size_t handled = 0;
        // The limit gives painting and the driver a turn even if handlers keep posting. Messages
        // beyond it stay queued for the next round.
        while (!d->posted.empty() && !d->ended && handled++ < kMaxPostedPerIdle) {
            // Copied and removed before it is sent, since the handler may post more messages to
            // the same queue.
            const headless::Message m = d->posted.front();
            d->posted.pop_front();
            SendMessageW(d, m.message, m.wParam, m.lParam);
        }
        // Posted messages, painting and the driver can all lead to EndDialog, so the flag is
        // tested after each of them and no further step runs on an ended dialog.
        if (d->ended) break;
        if (d->invalid) headless::PaintNow(d);
        if (d->ended) break;
        // The driver runs from a local copy, so it may call HeadlessSetModalDriver without
        // replacing the callable that is being executed.
        ModalDriver driver = closePressed ? nullptr : state.driver;  // once done, never again
        const bool more = driver && driver(d);
        if (d->ended) break;
        if (!more) {
            // Without a driver, or once it returns false, the close box is pressed and one more
            // round handles whatever that posted. If the dialog is still open after that, it is
            // ended with IDCANCEL, so a procedure that ignores closing cannot keep the loop
            // running.
            if (closePressed) {
                EndDialog(d, IDCANCEL);  // the close box did not close it: end as Cancel would
                break;
            }
            closePressed = true;
            HeadlessCloseBox(d);
        }
    }
}

}  // namespace

namespace headless {

HWND Window(HWND handle) {
    // Only compares the pointer with the live windows and never reads through it, which is why a
    // handle that was already freed can be passed in.
    if (!handle) return nullptr;
    auto& all = State().windows;
    return std::find(all.begin(), all.end(), handle) != all.end() ? handle : nullptr;
}

}  // namespace headless

// ---- dialogs ----

INT_PTR WINAPI DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate,
                                       HWND owner, DLGPROC dialogProc, LPARAM initParam) {
    // Logged before any check, so that attempts which fail with -1 appear as well.
    State().templates.push_back({instance, dialogTemplate});
    DialogTemplateInfo info;
    if (!dialogTemplate || !dialogProc || !ParseDialogTemplate(dialogTemplate, 0, &info)) return -1;
    // A stale owner is treated as no owner.
    owner = headless::Window(owner);
    HWND d = CreateDialogWindow(info, owner, dialogProc);
    // The root window remembers its latest popup for GetLastActivePopup. The former value is kept
    // and put back at the end, so nested dialogs unwind in the right order.
    HWND root = RootOwner(owner);
    HWND previousPopup = root ? root->lastActivePopup : nullptr;
    // The owner may have been disabled already, and closing this dialog must not enable it then.
    const bool ownerWasEnabled = owner && owner->enabled;
    if (owner) owner->enabled = false;
    if (root) root->lastActivePopup = d;
    HWND previousFocus = State().focus;

    HWND first = FirstTabStop(d);
    const INT_PTR init = d->proc(d, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam);
    // A nonzero answer to WM_INITDIALOG asks for the default focus; with zero the focus stays
    // where the procedure left it. If the procedure has already ended the dialog, RunModal returns
    // at once.
    if (init && !d->ended && first) SetFocus(first);
    RunModal(d);
    // Read now, because DestroyDialog frees the dialog.
    const INT_PTR result = d->result;

    // Owner, root and former popup are looked up again, since each may have been destroyed while
    // the dialog ran.
    if (owner && headless::Window(owner)) owner->enabled = ownerWasEnabled;
    if (root && headless::Window(root)) root->lastActivePopup = headless::Window(previousPopup);
    DestroyDialog(d);
    // Assigned directly, so the window that regains the focus gets no WM_SETFOCUS. This follows
    // DestroyDialog, which clears the focus if one of the freed windows had it.
    State().focus = headless::Window(previousFocus);
    return result;
}

// Only marks the dialog and stores the result. The window stays alive until the current handler
// returns and RunModal sees the flag, so a handler may go on using its controls. A second call
// replaces the result.
BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
    HWND d = headless::Window(dialog);
    if (!d || !d->dialog) return FALSE;
    d->ended = true;
    d->result = result;
    return TRUE;
}

// If several controls share an id, the first in template order is returned. The other functions
// that take a dialog and an id find their control through here.
HWND WINAPI GetDlgItem(HWND dialog, int id) {
    HWND d = headless::Window(dialog);
    if (!d) return nullptr;
    for (HWND c : d->children)
        if (c->id == id) return c;
    return nullptr;
}

int WINAPI GetDlgCtrlID(HWND control) {
    HWND c = headless::Window(control);
    return c && !c->topLevel ? c->id : 0;
}

BOOL WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    // The same 32 bits are written either way: 0xFFFFFFFF becomes "-1" when signed and
    // "4294967295" when not.
    const std::string digits =
        isSigned ? std::to_string(int32_t(value)) : std::to_string(uint32_t(value));
    return SetDlgItemTextW(dialog, id, std::u16string(digits.begin(), digits.end()).c_str());
}

// Accepts spaces, a minus sign if signed, digits and trailing spaces, and nothing else. Any
// failure returns 0 with translated left FALSE, which is how a caller tells it from a real zero.
UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    if (translated) *translated = FALSE;
    HWND c = GetDlgItem(dialog, id);
    if (!c) return 0;
    const std::u16string& t = c->text;
    size_t i = 0;
    while (i < t.size() && t[i] == u' ') ++i;
    bool negative = false;
    if (isSigned && i < t.size() && t[i] == u'-') {
        negative = true;
        ++i;
    }
    const size_t digitsStart = i;
    uint64_t v = 0;
    while (i < t.size() && t[i] >= u'0' && t[i] <= u'9') {
        v = v * 10 + uint64_t(t[i] - u'0');
        // Checking after each digit keeps v within 32 bits before the next multiplication by 10,
        // so the 64-bit value cannot overflow however long the text is.
        if (v > 0xFFFFFFFFull) return 0;
        ++i;
    }
    if (i == digitsStart) return 0;
    while (i < t.size() && t[i] == u' ') ++i;
    if (i != t.size()) return 0;
    if (isSigned) {
        // The negative side reaches one further: "-2147483648" is accepted, while "2147483648"
        // fails when signed.
        if (negative ? v > 0x80000000ull : v > 0x7FFFFFFFull) return 0;
        const int64_t s = negative ? -int64_t(v) : int64_t(v);
        if (translated) *translated = TRUE;
        return UINT(int32_t(s));
    }
    if (translated) *translated = TRUE;
    return UINT(v);
}

BOOL WINAPI SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
    HWND c = GetDlgItem(dialog, id);
    if (!c) return FALSE;
    // Goes through WM_SETTEXT, so on an edit control it triggers EN_UPDATE and EN_CHANGE in the
    // dialog procedure.
    SendMessageW(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    return TRUE;
}

UINT WINAPI GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int bufferCount) {
    HWND c = GetDlgItem(dialog, id);
    if (!c) {
        // The buffer is still terminated when the control does not exist, so callers can read it
        // without looking at the return value.
        if (buffer && bufferCount > 0) buffer[0] = 0;
        return 0;
    }
    return UINT(CopyText(c->text, buffer, bufferCount));
}

BOOL WINAPI SetWindowTextW(HWND window, LPCWSTR text) {
    if (!headless::Window(window)) return FALSE;
    SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    return TRUE;
}

int WINAPI GetWindowTextW(HWND window, LPWSTR buffer, int bufferCount) {
    HWND w = headless::Window(window);
    if (!w) {
        if (buffer && bufferCount > 0) buffer[0] = 0;
        return 0;
    }
    return int(CopyText(w->text, buffer, bufferCount));
}

int WINAPI GetWindowTextLengthW(HWND window) {
    HWND w = headless::Window(window);
    return w ? int(w->text.size()) : 0;
}

LRESULT WINAPI SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam,
                                   LPARAM lParam) {
    HWND c = GetDlgItem(dialog, id);
    return c ? SendMessageW(c, message, wParam, lParam) : 0;
}

// Delivers directly and returns when the handler is done; nothing is queued. A null or stale
// handle gives 0.
LRESULT WINAPI SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND w = headless::Window(window);
    if (!w) return 0;
    return w->topLevel ? TopLevelMessage(w, message, wParam, lParam)
                       : ControlMessage(w, message, wParam, lParam);
}

BOOL WINAPI PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND w = headless::Window(window);
    if (!w) return FALSE;
    HWND top = TopOf(w);
    if (top != w) {
        // Posted to a control: delivered to it from its dialog's queue.
        top->posted.push_back({message, wParam, lParam});
        return TRUE;
    }
    w->posted.push_back({message, wParam, lParam});
    return TRUE;
}

HWND WINAPI SetFocus(HWND window) {
    auto& state = State();
    HWND previous = headless::Window(state.focus);
    HWND next = headless::Window(window);
    // Null is a valid request and clears the focus, while a stale handle leaves the focus as it
    // is.
    if (window && !next) return nullptr;
    if (next == previous) return previous;
    // Stored before the messages go out, so that a handler calling GetFocus sees the new window.
    state.focus = next;
    if (previous) SendMessageW(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(next), 0);
    // The handler of WM_KILLFOCUS may have moved the focus elsewhere; the intended window is then
    // not told that it has it.
    if (next && State().focus == next)
        SendMessageW(next, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND WINAPI GetFocus() {
    return headless::Window(State().focus);
}

BOOL WINAPI CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND c = GetDlgItem(dialog, id);
    if (!c) return FALSE;
    SendMessageW(c, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT WINAPI IsDlgButtonChecked(HWND dialog, int id) {
    HWND c = GetDlgItem(dialog, id);
    return c ? UINT(SendMessageW(c, BM_GETCHECK, 0, 0)) : 0;
}

BOOL WINAPI CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
    if (!headless::Window(dialog)) return FALSE;
    // Both ends of the id range are included, and ids without a control are skipped. The buttons
    // change without BN_CLICKED.
    for (int id = firstId; id <= lastId; ++id)
        CheckDlgButton(dialog, id, id == checkId ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

BOOL WINAPI EnableWindow(HWND window, BOOL enable) {
    HWND w = headless::Window(window);
    if (!w) return FALSE;
    const bool wasDisabled = !w->enabled;
    w->enabled = enable != FALSE;
    // A disabled window cannot keep the focus. Clearing it sends WM_KILLFOCUS, so an edit reports
    // EN_KILLFOCUS to its dialog before this returns.
    if (!w->enabled && State().focus == w) SetFocus(nullptr);
    if (!w->topLevel) headless::DrawControl(w);
    return wasDisabled ? TRUE : FALSE;
}

BOOL WINAPI IsWindow(HWND window) {
    return headless::Window(window) ? TRUE : FALSE;
}

HWND WINAPI GetParent(HWND window) {
    HWND w = headless::Window(window);
    if (!w) return nullptr;
    // For a dialog this is its owner, which may be null; for a control it is the dialog.
    return w->topLevel ? w->owner : w->parent;
}

// ---- properties ----

BOOL WINAPI SetPropW(HWND window, LPCWSTR name, HANDLE data) {
    HWND w = headless::Window(window);
    if (!w || !name) return FALSE;
    for (auto& p : w->props)
        if (p.first == name) {
            p.second = data;
            return TRUE;
        }
    w->props.emplace_back(name, data);
    return TRUE;
}

HANDLE WINAPI GetPropW(HWND window, LPCWSTR name) {
    HWND w = headless::Window(window);
    if (!w || !name) return nullptr;
    for (auto& p : w->props)
        if (p.first == name) return p.second;
    // Looks the same as a property that was stored as null.
    return nullptr;
}

HANDLE WINAPI RemovePropW(HWND window, LPCWSTR name) {
    HWND w = headless::Window(window);
    if (!w || !name) return nullptr;
    for (auto it = w->props.begin(); it != w->props.end(); ++it)
        if (it->first == name) {
            HANDLE data = it->second;
            w->props.erase(it);
            return data;
        }
    return nullptr;
}

// ---- beep, screen, placement ----

BOOL WINAPI MessageBeep(UINT) {
    ++State().beeps;
    return TRUE;
}

int WINAPI GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXSCREEN:
            return State().screenWidth;
        case SM_CYSCREEN:
            return State().screenHeight;
        default:
            return 0;
    }
}

BOOL WINAPI GetWindowRect(HWND window, RECT* rect) {
    HWND w = headless::Window(window);
    if (!w || !rect) return FALSE;
    if (w->topLevel) {
        *rect = w->rect;
    } else {
        // A control's rectangle is kept relative to its dialog's client area, so the dialog's
        // client origin turns it into screen coordinates.
        const POINT o = ClientOrigin(w->parent);
        *rect = {o.x + w->rect.left, o.y + w->rect.top, o.x + w->rect.right, o.y + w->rect.bottom};
    }
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND window, RECT* rect) {
    HWND w = headless::Window(window);
    if (!w || !rect) return FALSE;
    // A control has no frame of its own here, so its client area is its whole rectangle.
    if (w->topLevel)
        *rect = {0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    else
        *rect = {0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    return TRUE;
}

BOOL WINAPI SetWindowPos(HWND window, HWND, int x, int y, int cx, int cy, UINT flags) {
    HWND w = headless::Window(window);
    if (!w) return FALSE;
    RECT r = w->rect;
    if (!(flags & SWP_NOMOVE)) {
        // Moves the window and keeps its size; the size step below then works from the new left
        // and top.
        r = {x, y, x + (r.right - r.left), y + (r.bottom - r.top)};
    }
    if (!(flags & SWP_NOSIZE)) {
        if (w->kind == ControlKind::kComboBox) {
            // The closed height in rect is left alone, as in CreateDialogWindow.
            w->droppedHeight = cy;  // a drop-down list's height is that of its open list
        } else {
            r.right = r.left + std::max(cx, 0);
            r.bottom = r.top + std::max(cy, 0);
        }
    }
    w->rect = r;
    if (w->topLevel) {
        UpdateClientRect(w);
        // A plain move keeps the pixels. A changed client size needs a new surface, which starts
        // out blank and so has to be repainted in full.
        if (w->dialog && (w->surface.width != w->client.right - w->client.left ||
                          w->surface.height != w->client.bottom - w->client.top)) {
            w->surface.Resize(w->client.right - w->client.left, w->client.bottom - w->client.top,
                              headless::kFaceColour);
            w->invalid = w->erase = true;
        }
    } else if (w->parent) {
        // The spot the control has left must be cleared too, so the whole dialog is redrawn.
        w->parent->invalid = w->parent->erase = true;
    }
    return TRUE;
}

BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
    return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER);
}

BOOL WINAPI ScreenToClient(HWND window, POINT* point) {
    HWND w = headless::Window(window);
    if (!w || !point) return FALSE;
    const POINT o = ClientOrigin(w);
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

BOOL WINAPI ClientToScreen(HWND window, POINT* point) {
    HWND w = headless::Window(window);
    if (!w || !point) return FALSE;
    const POINT o = ClientOrigin(w);
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

int WINAPI MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    // A null window stands for the screen, whose origin is (0, 0).
    POINT a{0, 0}, b{0, 0};
    if (from) {
        HWND f = headless::Window(from);
        if (!f) return 0;
        a = ClientOrigin(f);
    }
    if (to) {
        HWND t = headless::Window(to);
        if (!t) return 0;
        b = ClientOrigin(t);
    }
    // A point moves by the difference of the two origins: from (103, 123) to the screen that is
    // +103 and +123.
    const int dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // The shift is returned with dx in the low word and dy in the high word, so -5 and 3 give
    // 0x0003FFFB. A stale handle returns 0, and so does a shift of zero.
    return int(DWORD(WORD(int16_t(dx))) | DWORD(WORD(int16_t(dy))) << 16);
}

HWND WINAPI GetLastActivePopup(HWND owner) {
    HWND w = headless::Window(owner);
    if (!w) return nullptr;
    HWND root = RootOwner(w);
    // Only a window that is its own root owner reports a popup. An owned dialog, or a root without
    // a living popup, gets itself back.
    if (root && root == TopOf(w) && headless::Window(root->lastActivePopup))
        return root->lastActivePopup;
    return w;
}

BOOL WINAPI PtInRect(const RECT* rect, POINT point) {
    // Right and bottom are outside: {0, 0, 10, 10} contains (9, 9) but not (10, 10). Adjoining
    // rectangles therefore never both claim a point.
    return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
                   point.y < rect->bottom
               ? TRUE
               : FALSE;
}

// Moves each side by the given amount, so a width grows by 2 * dx. Negative values shrink the
// rectangle.
BOOL WINAPI InflateRect(RECT* rect, int dx, int dy) {
    if (!rect) return FALSE;
    rect->left -= dx;
    rect->right += dx;
    rect->top -= dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL WINAPI OffsetRect(RECT* rect, int dx, int dy) {
    if (!rect) return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL WINAPI SetRect(RECT* rect, int left, int top, int right, int bottom) {
    if (!rect) return FALSE;
    *rect = {left, top, right, bottom};
    return TRUE;
}

// ---- the open-file dialog ----

BOOL WINAPI GetOpenFileNameW(OPENFILENAMEW* request) {
    auto& answer = State().openFileAnswer;
    // With no answer prepared the call acts as if the user had cancelled.
    if (!request || !request->lpstrFile || answer.empty()) return FALSE;
    const std::u16string path = std::move(answer);
    // A string that was moved from has no guaranteed content, so it is emptied explicitly. The
    // answer is used up even if it turns out not to fit the buffer.
    answer.clear();
    if (path.size() + 1 > request->nMaxFile) return FALSE;  // the buffer is too small
    std::copy(path.begin(), path.end(), request->lpstrFile);
    request->lpstrFile[path.size()] = 0;
    const size_t slash = path.find_last_of(u"/\\");
    // Offsets count from the start of the path: C:\a\b.txt has its file name at 5 and its
    // extension at 7. Without a separator the name starts at 0.
    request->nFileOffset = WORD(slash == std::u16string::npos ? 0 : slash + 1);
    const size_t dot = path.find_last_of(u'.');
    // A dot inside a folder name is not an extension: in a.b\c the dot is at 1, before the file
    // name at 4, so the result is 0.
    request->nFileExtension =
        WORD(dot == std::u16string::npos || dot < request->nFileOffset ? 0 : dot + 1);
    return TRUE;
}

// ---- the headless controls ----

void HeadlessSetScreenSize(int width, int height) {
    State().screenWidth = width;
    State().screenHeight = height;
}

// Creates the window on first use and again if the former one is gone. From then on it counts in
// HeadlessLiveWindows.
HWND HeadlessMainWindow() {
    auto& state = State();
    if (!headless::Window(state.mainWindow)) {
        HWND w = NewWindow();
        w->topLevel = true;
        w->text = u"Host";
        w->rect = {160, 112, 1120, 832};
        w->client = w->rect;
        state.mainWindow = w;
    }
    return state.mainWindow;
}

void HeadlessSetWindowRect(HWND window, const RECT& rect) {
    HWND w = headless::Window(window);
    if (!w || !w->topLevel) return;
    SetWindowPos(w, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER);
    if (!w->dialog) w->client = w->rect;
}

int64_t HeadlessBeepCount() {
    return State().beeps;
}
void HeadlessResetBeeps() {
    State().beeps = 0;
}

int64_t HeadlessLiveWindows() {
    // Counts controls as well as top-level windows, so an open dialog with five controls adds six.
    return int64_t(State().windows.size());
}

// Hands back the former driver so that the caller can restore it.
ModalDriver HeadlessSetModalDriver(ModalDriver driver) {
    ModalDriver previous = std::move(State().driver);
    State().driver = std::move(driver);
    return previous;
}

const std::vector<HeadlessTemplateUse>& HeadlessTemplateLog() {
    // Refers to the live log, so its content changes when another dialog is opened or the log is
    // reset.
    return State().templates;
}
void HeadlessResetTemplateLog() {
    State().templates.clear();
}

void HeadlessSetOpenFileAnswer(const std::u16string& path) {
    State().openFileAnswer = path;
}

namespace {
// Null unless the id exists and has the expected kind, which is how the functions below refuse a
// wrong control.
HWND Control(HWND dialog, int id, ControlKind kind) {
    HWND c = GetDlgItem(dialog, id);
    return c && c->kind == kind ? c : nullptr;
}
}  // namespace

// Replaces the whole text in one step. Focus does not move, and neither the length limit nor
// ES_NUMBER is applied; HeadlessKeys covers those.
bool HeadlessType(HWND dialog, int id, const std::u16string& text) {
    HWND c = Control(dialog, id, ControlKind::kEdit);
    if (!c) return false;
    SendMessageW(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    return true;
}

// Types the text one character at a time, with the notifications of each, as a keyboard would.
// Refused characters beep and are skipped, and the result is still true.
bool HeadlessKeys(HWND dialog, int id, const std::u16string& text) {
    HWND c = Control(dialog, id, ControlKind::kEdit);
    if (!c) return false;
    if (GetFocus() != c) SetFocus(c);
    for (char16_t ch : text) {
        // The notifications of the previous character may have led to the edit being destroyed.
        if (!headless::Window(c)) return true;
        std::u16string t = c->text;
        const int selected = c->selEnd - c->selStart;
        // The selected characters are replaced and so do not count: "abc" with one selected and a
        // limit of 3 gives 3 - 1 + 1 = 3, which is allowed.
        if (int(t.size()) - selected + 1 > c->limit) {
            MessageBeep(MB_OK);  // the edit refuses a character past its limit
            continue;
        }
        if ((c->style & ES_NUMBER) && !(ch >= u'0' && ch <= u'9')) {
            MessageBeep(MB_OK);
            continue;
        }
        t.replace(size_t(c->selStart), size_t(selected), 1, ch);
        const int caret = c->selStart + 1;
        // Text and caret are both updated before the notifications, so a handler that sets the
        // text itself has the last word and the next character goes in at its caret.
        c->text = t;
        c->selStart = c->selEnd = caret;
        headless::DrawControl(c);
        Notify(c, EN_UPDATE);
        Notify(c, EN_CHANGE);
    }
    return true;
}

// Gives the control the focus first, if needed, so that an edit reports EN_SETFOCUS and then
// EN_KILLFOCUS. If there is no other tab stop, the focus is cleared, which still tells the control
// that it lost it.
bool HeadlessLeave(HWND dialog, int id) {
    HWND c = GetDlgItem(dialog, id);
    if (!c) return false;
    if (GetFocus() != c) SetFocus(c);
    if (!headless::Window(c) || GetFocus() != c) return true;
    SetFocus(NextTabStop(c->parent, c));
    return true;
}

bool HeadlessClick(HWND dialog, int id) {
    HWND c = GetDlgItem(dialog, id);
    if (!c || !IsButtonKind(c->kind)) return false;
    if (!c->enabled) return true;  // a disabled button ignores the mouse
    // The focus moves before the click, so an edit that loses it reports EN_KILLFOCUS ahead of
    // BN_CLICKED. That handler may end the dialog, and the click is then dropped.
    SetFocus(c);
    if (headless::Window(c) && !c->parent->ended) ClickButton(c);
    return true;
}

bool HeadlessSlide(HWND dialog, int id, int position) {
    HWND c = Control(dialog, id, ControlKind::kTrackbar);
    if (!c) return false;
    if (!c->enabled) return true;
    if (c->style & WS_TABSTOP) SetFocus(c);
    if (!headless::Window(c)) return true;
    c->position = position;
    ClampPosition(c);
    headless::DrawControl(c);
    // The procedure gets the new position first and then TB_ENDTRACK, which tells it that the
    // slide is over. The second message is left out if the first one ended the dialog.
    SendMessageW(c->parent, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, WORD(c->position)),
                 reinterpret_cast<LPARAM>(c));
    if (headless::Window(c) && !c->parent->ended)
        SendMessageW(c->parent, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0),
                     reinterpret_cast<LPARAM>(c));
    return true;
}

// False means that there is no such combo box or item; a disabled one ignores the choice and gives
// true. CBN_SELCHANGE is sent even if the item was already selected.
bool HeadlessChoose(HWND dialog, int id, int index) {
    HWND c = Control(dialog, id, ControlKind::kComboBox);
    if (!c || index < 0 || index >= int(c->items.size())) return false;
    if (!c->enabled) return true;
    SetFocus(c);
    if (!headless::Window(c)) return true;
    c->selection = index;
    headless::DrawControl(c);
    Notify(c, CBN_SELCHANGE);
    return true;
}

// Takes client coordinates. The first visible control in template order that contains the point
// gets the press. Texts, frames and group boxes let it through, so the controls inside a group box
// can be reached.
void HeadlessPress(HWND dialog, int x, int y) {
    HWND d = headless::Window(dialog);
    if (!d || !d->dialog) return;
    for (HWND c : d->children) {
        const bool transparent = c->kind == ControlKind::kText || c->kind == ControlKind::kFrame ||
                                 c->kind == ControlKind::kGroupBox;
        if (transparent || !(c->style & WS_VISIBLE)) continue;
        if (PtInRect(&c->rect, POINT{x, y})) {
            // A disabled control swallows the press; the dialog does not get it either.
            if (!c->enabled) return;
            if (IsButtonKind(c->kind))
                HeadlessClick(d, c->id);
            else
                SetFocus(c);
            return;
        }
    }
    const LPARAM at = MAKELPARAM(WORD(int16_t(x)), WORD(int16_t(y)));
    SendMessageW(d, WM_LBUTTONDOWN, MK_LBUTTON, at);
    // The button-down handler may have ended the dialog, and then no button-up follows.
    if (headless::Window(d) && !d->ended) SendMessageW(d, WM_LBUTTONUP, 0, at);
}

void HeadlessPaint(HWND dialog) {
    HWND d = headless::Window(dialog);
    if (!d || !d->dialog) return;
    // Everything is marked invalid first, so the dialog is painted in full even if nothing has
    // changed.
    InvalidateRect(d, nullptr, TRUE);
    headless::PaintNow(d);
}

void HeadlessCloseBox(HWND dialog) {
    HWND d = headless::Window(dialog);
    if (!d || !d->dialog) return;
    // Takes the full route: WM_SYSCOMMAND, then WM_CLOSE, then the IDCANCEL command. The procedure
    // can step in at each stage.
    SendMessageW(d, WM_SYSCOMMAND, SC_CLOSE, 0);
}

ControlKind HeadlessControlKind(HWND dialog, int id) {
    HWND c = GetDlgItem(dialog, id);
    return c ? c->kind : ControlKind::kNone;
}

std::u16string HeadlessWindowText(HWND window) {
    HWND w = headless::Window(window);
    return w ? w->text : std::u16string();
}

bool HeadlessChecked(HWND dialog, int id) {
    HWND c = GetDlgItem(dialog, id);
    return c && c->check == BST_CHECKED;
}

int HeadlessTrackbarPosition(HWND dialog, int id) {
    HWND c = Control(dialog, id, ControlKind::kTrackbar);
    // A range that includes negative values can have -1 as a real position too.
    return c ? c->position : -1;
}

int HeadlessListSelection(HWND dialog, int id) {
    HWND c = Control(dialog, id, ControlKind::kComboBox);
    if (!c) c = Control(dialog, id, ControlKind::kListBox);
    return c ? c->selection : -1;
}

int HeadlessFocusId(HWND dialog) {
    HWND f = GetFocus();
    HWND d = headless::Window(dialog);
    // Only a control of this very dialog counts; focus in another dialog gives -1.
    if (!f || !d || f->topLevel || f->parent != d) return -1;
    return f->id;
}

int HeadlessFontPointSize(HWND dialog) {
    HWND d = headless::Window(dialog);
    return d ? d->pointSize : 0;
}

std::u16string HeadlessFontFace(HWND dialog) {
    HWND d = headless::Window(dialog);
    return d ? d->face : std::u16string();
}

int HeadlessFontCharset(HWND dialog) {
    HWND d = headless::Window(dialog);
    return d ? d->charset : 0;
}

std::string Utf16ToUtf8(const std::u16string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        // Joins a surrogate pair into one code point: 0xD83D and 0xDE00 give 0x10000 + (0x3D <<
        // 10) + 0x200 = 0x1F600, which is then written as the four bytes F0 9F 98 80.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t(text[i + 1]) - 0xDC00);
            ++i;
        }
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | c >> 6));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | c >> 12));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | c >> 18));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::u16string Utf8ToUtf16(const std::string& text) {
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        const uint8_t b = uint8_t(text[i]);
        uint32_t c;
        size_t n;
        // The first byte tells the length of the sequence and supplies the top bits. A byte that
        // cannot start one becomes U+FFFD, and reading goes on with the next byte.
        if (b < 0x80)
            c = b, n = 1;
        else if ((b & 0xE0) == 0xC0)
            c = b & 0x1F, n = 2;
        else if ((b & 0xF0) == 0xE0)
            c = b & 0x0F, n = 3;
        else if ((b & 0xF8) == 0xF0)
            c = b & 0x07, n = 4;
        else
            c = 0xFFFD, n = 1;
        // A sequence cut off by the end of the text gives a single U+FFFD and ends the conversion:
        // E2 82 needs three bytes but has two.
        if (i + n > text.size()) {
            out.push_back(u'\xFFFD');
            break;
        }
        for (size_t k = 1; k < n; ++k) c = c << 6 | (uint8_t(text[i + k]) & 0x3F);
        i += n;
        if (c >= 0x10000) {
            // Code points above 0xFFFF need two units: 0x1F600 less 0x10000 is 0xF600, whose upper
            // part 0x3D gives 0xD83D and whose lower ten bits 0x200 give 0xDE00.
            c -= 0x10000;
            out.push_back(char16_t(0xD800 + (c >> 10)));
            out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(char16_t(c));
        }
    }
    return out;
}
