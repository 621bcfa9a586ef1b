// Additive Dissolve: B added onto A with rising weight during the first half, then A onto B with
// falling weight during the second half, saturating each colour channel, on 8-bit BGRA pixels.
#include <cstdlib>

#include "contract/host/tavl.h"
#include "framework/core/arith.h"
#include "framework/core/unit.h"
#include "framework/owners.h"
#include "transitions/dissolves/dissolve_rows.h"

namespace {

// tavlCopy mode that blends at opacity w / 255: w sign-extended from 8 bits, then bits 15..31 set
// (so for w >= 128 bits 8..14 are set too).
int32_t BlendMode(uint8_t w) {
    return int32_t(int8_t(w)) | int32_t(0xFFFF8000u);
}

// d = min(d + t, 255) on the colour channels, d = d * t / 255 (truncated) on alpha.
void AddFrames(TavlHand t, TavlHand d, int16_t width, int16_t height) {
    const int32_t tRowBytes = tavlGetRowbytes(t), dRowBytes = tavlGetRowbytes(d);
    // Rows stepped with the full row bytes: held at 16 bits they would point outside frames
    // from 8192 pixels wide on. A destination too narrow for 4-byte pixels is not touched.
    if (width <= 0 || height <= 0 || std::abs(dRowBytes) < 4 * width ||
        std::abs(tRowBytes) < 4 * width)
        return;
    // The rows from tavlTopLine down, taken bottom row first (rows are independent): T has just
    // been written top row first, so its last rows are the ones still in the caches.
    const ptrdiff_t below = ptrdiff_t(height) - 1;
    const uint8_t* tRow =
        static_cast<const uint8_t*>(tavlTopLine(tavlGetPixels(t), tRowBytes, height)) -
        below * tRowBytes;
    uint8_t* dRow =
        static_cast<uint8_t*>(tavlTopLine(tavlGetPixels(d), dRowBytes, height)) - below * dRowBytes;
    const auto add = ChosenDissolveRows().add;
    for (int16_t y = 0; y < height; ++y, tRow += tRowBytes, dRow += dRowBytes)
        add(tRow, dRow, width);
}

int32_t Render(RecordHandle record) {
    Rect bounds;
    tavlGetBounds((*record)->destination, &bounds);
    const uint16_t v = uint16_t(trunc32(ProgressD(**record) * 511.0));  // 0..511

    OwnedFrame temp(tavlNew(&bounds));
    if (!temp.frame) return 0;  // destination untouched
    tavlFillRect(temp.frame, &bounds, 0);
    TavlHand a = (*record)->sourceA, b = (*record)->sourceB, d = (*record)->destination;
    if (v <= 255) {
        tavlCopy(a, d, &bounds, &bounds, 0);
        tavlCopy(b, temp.frame, &bounds, &bounds, BlendMode(uint8_t(v)));
    } else {
        tavlCopy(b, d, &bounds, &bounds, 0);
        tavlCopy(a, temp.frame, &bounds, &bounds, BlendMode(uint8_t(255 - (v & 0xFF))));
    }
    AddFrames(temp.frame, d, hold16(int64_t(bounds.right - bounds.left)),
              hold16(int64_t(bounds.bottom - bounds.top)));
    return 0;
}

}  // namespace

constexpr TransitionUnit kAdditiveDissolveUnit{
    .descriptorId = descriptor_id::kAdditiveDissolve,
    .render = Render,
};
