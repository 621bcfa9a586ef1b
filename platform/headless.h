// The headless platform's own controls, for programs that play the user and the host (the
// command, the tests): the screen, the host's main window, the modal driver that acts during a
// dialog, and what can be observed of a dialog (texts, checks, focus, placement, painted pixels).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "contract/win32.h"

// ---- screen and the host's main window ----
void HeadlessSetScreenSize(int width, int height);  // default 1280 x 1024
// The host's main window: a top-level window made on first use; its rect in screen coordinates
// defaults to (160, 112, 1120, 832).
HWND HeadlessMainWindow();
void HeadlessSetWindowRect(HWND window, const RECT& rect);

// ---- counters ----
int64_t HeadlessBeepCount();  // MessageBeep calls since start or the last reset
void HeadlessResetBeeps();
// Brushes, pens, bitmaps and device contexts made and not yet deleted or released.
int64_t HeadlessLiveGdiObjects();
// Windows alive (the main window included) and properties still attached to any of them.
int64_t HeadlessLiveWindows();

// ---- the modal driver ----
// Called by a running modal dialog whenever it waits for the user, with the dialog window; it
// acts (through the Headless* actions below) and answers true, or false when it has nothing more
// to do, after which the dialog's close box is pressed. Without a driver the close box is pressed
// at once. Returns the previous driver.
using ModalDriver = std::function<bool(HWND dialog)>;
ModalDriver HeadlessSetModalDriver(ModalDriver driver);

// The templates DialogBoxIndirectParamW was given since the last reset, in order, with the
// instance handle they came with (for a module image, the resource whose data it is).
struct HeadlessTemplateUse {
    HINSTANCE instance;
    const void* dialogTemplate;
};
const std::vector<HeadlessTemplateUse>& HeadlessTemplateLog();
void HeadlessResetTemplateLog();
// The id of the dialog resource whose bytes a logged template is, or -1.
int32_t HeadlessTemplateResourceId(const HeadlessTemplateUse& use);

// The file GetOpenFileNameW answers with next (once), or empty to answer "cancelled".
void HeadlessSetOpenFileAnswer(const std::u16string& path);

// ---- user actions on an open dialog (false when the control is missing or of another kind) ----
// Replaces an edit's text as setting its window text does (the text limit does not apply), then
// its change notification follows.
bool HeadlessType(HWND dialog, int id, const std::u16string& text);
// Types characters as the keyboard does: inserted at the selection, the text limit applies.
bool HeadlessKeys(HWND dialog, int id, const std::u16string& text);
// Moves the focus out of control id to the next control that takes it (the control is focused
// first when it is not).
bool HeadlessLeave(HWND dialog, int id);
// A mouse click on a push button, radio button or check box: it takes the focus, then clicks.
bool HeadlessClick(HWND dialog, int id);
bool HeadlessSlide(HWND dialog, int id, int position);  // trackbar: position, then WM_HSCROLL
bool HeadlessChoose(HWND dialog, int id, int index);    // drop-down list: CBN_SELCHANGE
// Left mouse press and release at client coordinates; over a button or edit it acts on it,
// elsewhere (static texts and frames are transparent) the dialog gets the mouse messages.
void HeadlessPress(HWND dialog, int x, int y);
void HeadlessPaint(HWND dialog);     // invalidates the whole client area and repaints now
void HeadlessCloseBox(HWND dialog);  // the close box: the system close command

// ---- observation ----
enum class ControlKind : uint8_t {
    kNone,
    kPushButton,
    kCheckBox,
    kRadioButton,
    kGroupBox,
    kEdit,
    kText,
    kFrame,
    kComboBox,
    kListBox,
    kTrackbar,
    kOther,
};
ControlKind HeadlessControlKind(HWND dialog, int id);
std::u16string HeadlessWindowText(HWND window);  // title of a dialog, text of a control
bool HeadlessChecked(HWND dialog, int id);
int HeadlessTrackbarPosition(HWND dialog, int id);
int HeadlessListSelection(HWND dialog, int id);
int HeadlessFocusId(HWND dialog);  // the focused control's id, or -1
// The client area's pixels as painted so far, 0x00BBGGRR; CLR_INVALID outside it.
COLORREF HeadlessClientPixel(HWND dialog, int x, int y);
// The dialog as it is drawn, rows from the top, 0x00BBGGRR: with the real services the window with
// its frame, read from the screen; headless, the client area as painted.
struct HeadlessPicture {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;
};
HeadlessPicture HeadlessDialogPicture(HWND dialog);
// Template point size, face and charset of the dialog's font.
int HeadlessFontPointSize(HWND dialog);
std::u16string HeadlessFontFace(HWND dialog);
int HeadlessFontCharset(HWND dialog);

// Text conversions for the driver's output.
std::string Utf16ToUtf8(const std::u16string& text);
std::u16string Utf8ToUtf16(const std::string& text);
