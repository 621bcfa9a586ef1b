// Roll Away: an edge wipe revealing image B, with a narrow strip of image A drawn reversed beside
// the wipe's edge, as if A rolled up as the edge passes.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "framework/arith.h"
#include "framework/host/tavl.h"
#include "framework/protocol.h"
#include "framework/registry.h"

namespace {

constexpr uint16_t kRollAwayDescriptor = 16048;

// For each of `rows` rows, pixel x of the destination row receives pixel width - 1 - x of the
// source row (32-bit pixels); both addresses advance by rowBytes rounded toward zero to whole
// pixels.
void MirrorColumns(const uint8_t* source, uint8_t* destination, int32_t rowBytes, int32_t width,
                   int32_t rows) {
    if (rows < 1 || width < 1) return;
    const int32_t step = rowBytes / 4 * 4;
    for (int32_t r = 0; r < rows; ++r, source += step, destination += step)
        for (int32_t x = 0; x < width; ++x)
            std::memcpy(destination + 4 * x, source + 4 * (width - 1 - x), 4);
}

// Copies row r of the source block to row rows - 1 - r of the destination block: the block of
// rows turned upside down.
void FlipRows(const uint8_t* source, uint8_t* destination, int32_t rowBytes, int32_t rows) {
    for (int32_t r = 0; r < rows; ++r)
        std::memmove(destination + intptr_t(rows - 1 - r) * rowBytes,
                     source + intptr_t(r) * rowBytes, size_t(rowBytes < 0 ? -rowBytes : rowBytes));
}

// The roll is copied in pixel memory, so A and the destination must share one layout: the same
// size, the same row bytes, and rows that hold the width in 32-bit pixels. Frames that do not
// match get the wipe without the roll rather than a copy past the end of a row.
bool SameLayout(TavlHand a, TavlHand destination, int32_t W, int32_t H) {
    Rect ab;
    tavlGetBounds(a, &ab);
    const int32_t rowBytes = tavlGetRowbytes(destination);
    return tavlGetPixels(a) && tavlGetPixels(destination) && ab.right - ab.left == W &&
           ab.bottom - ab.top == H && tavlGetRowbytes(a) == rowBytes && rowBytes >= 4 * W;
}

int32_t RenderRollAway(RecordHandle record) {
    const TransitionRecord& r = **record;
    const double p = ProgressD(r);
    Rect D;
    tavlGetBounds(r.destination, &D);
    const int16_t W = hold16(int64_t(D.right) - D.left), H = hold16(int64_t(D.bottom) - D.top);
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
    if (c <= 0 || !SameLayout(r.sourceA, r.destination, W, H)) return 0;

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
        MirrorColumns(pixelsA + 4 * (W - a), pixelsD + 4 * (W - a - c), rowBytes, c, H);
    } else {
        // Left, and any value the descriptor does not offer: the roll follows the left band.
        MirrorColumns(pixelsA + 4 * (a - c), pixelsD + 4 * a, rowBytes, c, H);
    }
    return 0;
}

int32_t RollAwayEntry(int32_t, int32_t selector, RecordHandle record) {
    return DispatchSelector(selector, record, RenderRollAway, nullptr, nullptr);
}

}  // namespace

void RegisterRollAway(Ykt::PluginRegistry* registry, uint32_t index) {
    registry->AddEntry(index, RollAwayEntry, kRollAwayDescriptor);
}
