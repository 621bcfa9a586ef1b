// Frames shown on screen: the host's drawing ports (pwNew, pwDispose) and tavlToScreen, which
// scales a frame into a rectangle of the port's window through the platform's drawing services.
#include <new>

#include "contract/host/tavl.h"
#include "contract/win32.h"
#include "host/accounting.h"

struct HostPort {
    HWND window;
};

HostPort* pwNew(HWND window) {
    if (!window || !HostMayAllocate()) return nullptr;
    auto* port = new (std::nothrow) HostPort{window};
    if (port) HostCountUp(HostCounter::kBlock);
    return port;
}

void pwDispose(HostPort* port) {
    if (!port) return;
    delete port;
    HostCountDown(HostCounter::kBlock);
}

int32_t tavlToScreen(TavlHand frame, HostPort* port, const Rect* destination) {
    if (!frame || !*frame || !port || !destination) return -1;
    const int32_t w = destination->right - destination->left;
    const int32_t h = destination->bottom - destination->top;
    if (w <= 0 || h <= 0) return 0;
    // The frame in the screen's 8-bit colour, at the rectangle's size.
    const Rect bounds{0, 0, w, h};
    TavlHand shown = tavlNew(&bounds);
    if (!shown) return -1;
    Rect source;
    tavlGetBounds(frame, &source);
    tavlCopy(frame, shown, &source, &bounds, 0x4000);
    const int32_t rowBytes = tavlGetRowbytes(shown);
    const auto* top = static_cast<const uint8_t*>(tavlTopLine(tavlGetPixels(shown), rowBytes, h));
    HDC dc = GetDC(port->window);
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* row = top - int64_t(y) * rowBytes;
        for (int32_t x = 0; x < w; ++x)
            SetPixel(dc, destination->left + x, destination->top + y,
                     RGB(row[4 * x + 2], row[4 * x + 1], row[4 * x]));
    }
    ReleaseDC(port->window, dc);
    tavlDispose(shown);
    return 0;
}
