// The host's placement of a settings dialog over its main window.
#include "contract/host/utility.h"
#include "contract/record.h"
#include "contract/win32.h"

// Centred across the host's main window, its top a third of the way down the free height (a
// little higher than centred), kept on the screen; size and z-order unchanged. Without a main
// window the screen stands in for it.
void center_wnd_higher(HWND dialog, HostFuncs* hostFuncs) {
    RECT box;
    if (!GetWindowRect(dialog, &box)) return;
    const int width = box.right - box.left, height = box.bottom - box.top;
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    RECT over{0, 0, screenWidth, screenHeight};
    HWND main = nullptr;
    if (hostFuncs && hostFuncs->windowFuncs && hostFuncs->windowFuncs->getMainWnd)
        main = hostFuncs->windowFuncs->getMainWnd();
    if (main && main != dialog) GetWindowRect(main, &over);
    int x = over.left + (over.right - over.left - width) / 2;
    int y = over.top + (over.bottom - over.top - height) / 3;
    if (x + width > screenWidth) x = screenWidth - width;
    if (y + height > screenHeight) y = screenHeight - height;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
