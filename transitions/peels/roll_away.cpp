// Roll Away: an edge wipe revealing image B, with a narrow strip of image A drawn reversed beside
// the wipe's edge, as if A rolled up as the edge passes.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "contract/host/tavl.h"
#include "framework/core/arith.h"
#include "framework/core/frame_extent.h"
#include "framework/core/pixel_format.h"
#include "framework/core/unit.h"

namespace {

// For each of `rows` rows, pixel x of the destination row receives pixel width - 1 - x of the
// source row (pixels of pixelBytes bytes, 4 in the 8-bit formats); both addresses advance by
// rowBytes rounded toward zero to whole pixels.
void MirrorColumns(const uint8_t* source, uint8_t* destination, int32_t rowBytes, int32_t width,
                   int32_t rows, int32_t pixelBytes) {
    if (rows < 1 || width < 1) return;
    const intptr_t step = rowBytes / pixelBytes * pixelBytes, px = pixelBytes;
    for (int32_t r = 0; r < rows; ++r, source += step, destination += step)
        for (int32_t x = 0; x < width; ++x)
            std::memcpy(destination + px * x, source + px * (width - 1 - x), size_t(px));
}

// Copies row r of the source block to row rows - 1 - r of the destination block: the block of
// rows turned upside down.
void FlipRows(const uint8_t* source, uint8_t* destination, int32_t rowBytes, int32_t rows) {
    for (int32_t r = 0; r < rows; ++r)
        std::memmove(destination + intptr_t(rows - 1 - r) * rowBytes,
                     source + intptr_t(r) * rowBytes, size_t(rowBytes < 0 ? -rowBytes : rowBytes));
}

const TavlSuite* g_tavlSuite = nullptr;

// The roll is copied in pixel memory, so A and the destination must share one layout: the same
// size, pixel width and row bytes, and rows that hold the width in whole pixels (packed formats
// do not). Frames that do not match get the wipe without the roll rather than a copy past the
// end of a row.
bool SameLayout(TavlHand a, TavlHand destination, int32_t W, int32_t H, int32_t pixelBytes,
                int32_t pixelBytesA) {
    Rect ab;
    tavlGetBounds(a, &ab);
    const int32_t rowBytes = tavlGetRowbytes(destination);
    return tavlGetPixels(a) && tavlGetPixels(destination) && ab.right - ab.left == W &&
           ab.bottom - ab.top == H && tavlGetRowbytes(a) == rowBytes && pixelBytesA == pixelBytes &&
           rowBytes / pixelBytes >= W;
}

int32_t Render(RecordHandle record) {
    const TransitionRecord& r = **record;
    const double p = ProgressD(r);
    const Rect D = DestinationBounds(r);
    const int16_t W = HeldWidth(D), H = HeldHeight(D);
    const int16_t a = hold16(W * p), b = hold16(H * p);

    tavlCopy(r.sourceA, r.destination, &D, &D, 0);
    Rect band;
    switch (r.direction) {
        case kTop:
            band = {D.left, D.top, D.right, D.top + b};
            break;
        case kRight:
            band = {D.right - a, D.top, D.right, D.bottom};
            break;
        case kBottom:
            band = {D.left, D.bottom - b, D.right, D.bottom};
            break;
        default:
            band = {D.left, D.top, D.left + a, D.bottom};
            break;  // left
    }
    tavlCopy(r.sourceB, r.destination, &band, &band, 0);

    const bool vertical = r.direction == kTop || r.direction == kBottom;
    const int16_t c = vertical ? std::min({b, int16_t(H / 8), int16_t(H - b)})
                               : std::min({a, int16_t(W / 8), int16_t(W - a)});
    if (c <= 0) return 0;
    // Whole pixels of the frames' format are mirrored, so 16-bit and float frames roll too.
    const int32_t px = FramePixelBytes(r, r.destination, g_tavlSuite);
    if (!SameLayout(r.sourceA, r.destination, W, H, px, FramePixelBytes(r, r.sourceA, g_tavlSuite)))
        return 0;

    // The row bytes in full 32 bits: a 16-bit copy of them would misplace every row of a frame
    // wider than 8191 pixels.
    const int32_t rowBytes = tavlGetRowbytes(r.destination);
    const uint8_t* pixelsA = static_cast<const uint8_t*>(tavlGetPixels(r.sourceA));
    uint8_t* pixelsD = static_cast<uint8_t*>(tavlGetPixels(r.destination));
    if (vertical) {
        // The picture row of the wipe's edge; rows are stored bottom-up, so the c rows from it
        // upward in memory are picture rows e, e - 1, ... and land turned over.
        const int32_t e = r.direction == kTop ? b : H - b;
        const intptr_t row = intptr_t(H - 1 - e) * rowBytes;
        FlipRows(pixelsA + row, pixelsD + row, rowBytes, c);
    } else if (r.direction == kRight) {
        MirrorColumns(pixelsA + px * (W - a), pixelsD + px * (W - a - c), rowBytes, c, H, px);
    } else {
        // Left, and any value the descriptor does not offer: the roll follows the left band.
        MirrorColumns(pixelsA + px * (a - c), pixelsD + px * a, rowBytes, c, H, px);
    }
    return 0;
}

}  // namespace

constexpr TransitionUnit kRollAwayUnit{
    .descriptorId = descriptor_id::kRollAway,
    .render = Render,
};
