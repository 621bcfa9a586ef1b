// Inside the headless platform: windows, controls, device contexts and drawing objects.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "contract/win32.h"
#include "platform/headless.h"

namespace headless {

// A pixel surface, 0x00BBGGRR per pixel, rows top to bottom.
struct Surface {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;
    void Resize(int w, int h, COLORREF fill) {
        width = w > 0 ? w : 0;
        height = h > 0 ? h : 0;
        pixels.assign(size_t(width) * size_t(height), fill);
    }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    COLORREF& At(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    COLORREF At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

enum class GdiKind : uint8_t { kBrush, kPatternBrush, kNullBrush, kPen, kNullPen, kBitmap };

struct GdiObject {
    uint32_t magic = 0;
    GdiKind kind = GdiKind::kBrush;
    bool stock = false;
    COLORREF colour = 0;
    int penWidth = 1;
    Surface bitmap;           // kBitmap (colour); kPatternBrush: its pattern
    bool monochrome = false;  // a one-bit bitmap: pixels hold 0 or 1
    int selectedInto = 0;     // device contexts holding this bitmap
};

struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

}  // namespace headless

struct HWND__ {
    uint32_t magic = 0;
    bool topLevel = false;  // a dialog or the host's main window
    bool dialog = false;
    ControlKind kind = ControlKind::kNone;
    HWND parent = nullptr;  // controls: their dialog
    HWND owner = nullptr;   // dialogs: the owner window
    int id = 0;
    DWORD style = 0;
    RECT rect{};  // top-level: window rect on the screen; controls: in the dialog's client area
    std::u16string text;
    bool enabled = true;
    std::vector<std::pair<std::u16string, HANDLE>> props;

    // edit
    int limit = 30000;
    int selStart = 0, selEnd = 0;
    // button
    UINT check = BST_UNCHECKED;
    // combo box
    std::vector<std::u16string> items;
    int selection = -1;
    int droppedHeight = 0;  // height of the open list, set through the window's size
    // trackbar
    int rangeMin = 0, rangeMax = 100, position = 0;

    // dialog
    DLGPROC proc = nullptr;
    std::vector<HWND> children;
    HWND lastActivePopup = nullptr;  // top-level windows: the last popup they owned
    bool ended = false;
    INT_PTR result = 0;
    RECT client{};  // client area on the screen
    headless::Surface surface;
    bool invalid = false;
    bool erase = false;
    bool painting = false;  // between BeginPaint and EndPaint
    std::deque<headless::Message> posted;
    int pointSize = 8;
    std::u16string face;
    int charset = 0;
};

struct HDC__ {
    uint32_t magic = 0;
    HWND window = nullptr;  // a window DC: draws into this window's dialog surface
    bool memory = false;    // a memory DC: draws into its selected bitmap
    int originX = 0, originY = 0;
    RECT clip{};  // in surface coordinates
    headless::GdiObject* brush = nullptr;
    headless::GdiObject* pen = nullptr;
    headless::GdiObject* bitmap = nullptr;
    headless::GdiObject* defaultBitmap = nullptr;  // the 1 x 1 bitmap a memory DC starts with
    COLORREF textColour = 0;
    COLORREF bkColour = 0xFFFFFF;
    bool fromPaint = false;
};

namespace headless {

inline constexpr uint32_t kWindowMagic = 0x574e4448;  // "HDNW"
inline constexpr uint32_t kGdiMagic = 0x49444748;
inline constexpr uint32_t kDcMagic = 0x43444448;

// The window behind a handle, or null for a stale or foreign handle.
HWND Window(HWND handle);
GdiObject* Object(HGDIOBJ handle);
HDC__* Dc(HDC handle);

// The surface a DC draws into, with the DC's origin and clip.
Surface* Target(HDC__* dc);

// Repaints an invalid dialog now: background and controls, then its WM_PAINT.
void PaintNow(HWND dialog);
// Draws the look of one control into its dialog's surface.
void DrawControl(HWND control);

// The background of dialogs.
inline constexpr COLORREF kFaceColour = 0x00F0F0F0;

}  // namespace headless
