// The headless dialog's picture: its client area as painted so far.
#include "platform/headless.h"

HeadlessPicture HeadlessDialogPicture(HWND dialog) {
    HeadlessPicture picture;
    RECT client{};
    if (!GetClientRect(dialog, &client)) return picture;
    picture.width = client.right - client.left;
    picture.height = client.bottom - client.top;
    picture.pixels.reserve(size_t(picture.width) * size_t(picture.height));
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.pixels.push_back(HeadlessClientPixel(dialog, x, y));
    return picture;
}
