// The dialogs' live previews: a framed control's area, shrunk by one pixel on each side, drawn off
// screen as cyan shapes on a yellow field and copied into place.
#pragma once
#include "contract/win32.h"
#include "framework/dialog/dialog.h"

// Calls draw(dc, width, height) with a cyan one-pixel pen and cyan brush selected into an
// off-screen surface already filled with yellow, then copies the surface into the control's area.
template <class Draw>
void DrawCyanOnYellowPreview(HWND dialog, int controlId, Draw draw) {
    RECT area = ControlRectInDialog(dialog, controlId);
    area = {area.left + 1, area.top + 1, area.right - 1, area.bottom - 1};
    const int w = area.right - area.left, h = area.bottom - area.top;
    if (w <= 0 || h <= 0) return;
    HDC screen = GetDC(dialog);
    HDC off = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ oldBitmap = SelectObject(off, bitmap);
    HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
    const RECT all = {0, 0, w, h};
    FillRect(off, &all, yellow);
    HBRUSH cyan = CreateSolidBrush(RGB(0, 255, 255));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 255, 255));
    HGDIOBJ oldBrush = SelectObject(off, cyan);
    HGDIOBJ oldPen = SelectObject(off, pen);
    draw(off, w, h);
    BitBlt(screen, area.left, area.top, w, h, off, 0, 0, SRCCOPY);
    SelectObject(off, oldPen);
    SelectObject(off, oldBrush);
    SelectObject(off, oldBitmap);
    DeleteObject(pen);
    DeleteObject(cyan);
    DeleteObject(yellow);
    DeleteObject(bitmap);
    DeleteDC(off);
    ReleaseDC(dialog, screen);
}
