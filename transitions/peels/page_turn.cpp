// Page Turn: a corner of image A turned over like a page: a triangle of image B at the corner,
// and beside it the turned flap showing A's own corner mirrored across the fold, pixel by pixel.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "contract/host/tavl.h"
#include "framework/core/arith.h"
#include "framework/core/pixel_format.h"
#include "framework/core/unit.h"
#include "framework/owners.h"
#include "transitions/peels/peel_curl.h"

namespace {

const TavlSuite* g_tavlSuite = nullptr;

// A frame's pixels in picture coordinates (y down from the top), rows stored bottom-up. Whole
// pixels of the frame's format are moved (4 bytes in the 8-bit formats), so 16-bit and float
// frames get a true mirror too. Only the pixels its rows really hold are reachable: a frame
// smaller than the mirror grid (no working frames with a step of 2) or with rows too short for
// its pixels (packed formats) is written only where it has pixels.
struct MirrorFrame {
    uint8_t* pixels = nullptr;
    int32_t rowBytes = 0, pixelBytes = 4, width = 0, height = 0;

    MirrorFrame(TavlHand f, int32_t bytesPerPixel) : pixelBytes(bytesPerPixel) {
        Rect bounds;
        tavlGetBounds(f, &bounds);
        pixels = static_cast<uint8_t*>(tavlGetPixels(f));
        rowBytes = tavlGetRowbytes(f);
        width = std::min(bounds.right - bounds.left, rowBytes / pixelBytes);
        height = bounds.bottom - bounds.top;
        if (!pixels || rowBytes <= 0 || width <= 0 || height <= 0) width = height = 0;
    }
    bool Holds(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    uint8_t* At(int32_t x, int32_t y) const {
        return pixels + intptr_t(height - 1 - y) * rowBytes + intptr_t(pixelBytes) * x;
    }
};

// The flap: every pixel (X, Y) of the source, measured inward from the corner, with X + Y <= n - 2
// whose reflection (n - 1 - Y, n - 1 - X) across the fold X + Y = n - 1 lies in the W' x H' grid
// is written there in the target. The rows start n - H' pixels in X (n - W' rows in Y) from the
// corner once n passes H' (W'), so every reflection stays in the grid.
void MirrorCopy(const MirrorFrame& source, const MirrorFrame& target, bool right, bool bottom,
                int32_t n, int32_t Wp, int32_t Hp) {
    if (source.pixelBytes != target.pixelBytes) return;
    // Picture position of the pixel (X, Y) counted from the corner.
    const auto x = [&](int32_t X) { return right ? Wp - 1 - X : X; };
    const auto y = [&](int32_t Y) { return bottom ? Hp - 1 - Y : Y; };
    const int32_t X0 = std::max(0, n - Hp), Y0 = std::max(0, n - Wp);
    // Along a row of the source (Y fixed) the source x and the target y move one pixel per X,
    // so the pixels both frames hold form one run of X, copied by stepping both addresses.
    const intptr_t pixel = target.pixelBytes;
    const intptr_t sourceStep = right ? -pixel : pixel;
    const intptr_t targetStep = bottom ? -intptr_t(target.rowBytes) : target.rowBytes;
    for (int32_t Y = Y0; n - 2 - Y >= X0; ++Y) {
        const int32_t sy = y(Y), tx = x(n - 1 - Y);
        if (sy < 0 || sy >= source.height || tx < 0 || tx >= target.width) continue;
        // The X whose source x = x(X) lies in 0 .. width - 1, and whose target y =
        // y(n - 1 - X) lies in 0 .. height - 1.
        const int64_t sxLo = right ? int64_t(Wp) - source.width : 0;
        const int64_t sxHi = right ? int64_t(Wp) - 1 : int64_t(source.width) - 1;
        const int64_t tyLo = bottom ? int64_t(n) - Hp : int64_t(n) - target.height;
        const int64_t tyHi = bottom ? int64_t(n) - Hp + target.height - 1 : int64_t(n) - 1;
        const int64_t lo = std::max<int64_t>({X0, sxLo, tyLo});
        const int64_t hi = std::min<int64_t>({int64_t(n) - 2 - Y, sxHi, tyHi});
        if (lo > hi) continue;
        const uint8_t* from = source.At(x(int32_t(lo)), sy);
        uint8_t* to = target.At(tx, y(n - 1 - int32_t(lo)));
        for (intptr_t k = 0; k <= intptr_t(hi - lo); ++k)
            std::memcpy(to + k * targetStep, from + k * sourceStep, size_t(pixel));
    }
}

int32_t Render(RecordHandle record) {
    const TransitionRecord& r = **record;
    const SizeFlagSteps steps = StepsFromSizeFlags(r.sizeFlags);
    const Rect D = (*r.destination)->bounds;
    // stepA scales horizontal distances, stepB vertical ones; both extents are held in 16 bits.
    const int16_t Wp = hold16(int64_t(D.right - D.left) * steps.stepA);
    const int16_t Hp = hold16(int64_t(D.bottom - D.top) * steps.stepB);
    const PeelMapping m{{D.left, D.top, D.left + Wp, D.top + Hp}, D};
    const int16_t n = hold16(double(Wp + Hp) * ProgressD(r));

    // With a step of 2 the flap is mirrored on the scaled grid in two working frames; when only
    // one of them can be made it is dropped and the flap is mirrored on the frames themselves.
    OwnedFrame first, second;
    if (steps.stepA == 2 || steps.stepB == 2) {
        first.frame = tavlNew(&m.S);
        second.frame = tavlNew(&m.S);
        if (!first.frame || !second.frame) first.Reset(), second.Reset();
    }
    const bool working = first.frame != nullptr;

    RevealCornerTriangle(r, m, n, g_tavlSuite);

    if (n > 1 && n < Wp + Hp - 2) {
        if (working) {
            tavlCopy(r.sourceA, first.frame, &D, &m.S, 0);
            tavlCopy(r.destination, second.frame, &D, &m.S, 0);
        }
        // The flap lies beside the revealed triangle, at the corner RevealCornerTriangle used
        // (bottom-left for a value that names no corner).
        const bool right = r.direction == kTopRight || r.direction == kBottomRight;
        const bool bottom = !(r.direction == kTopRight || r.direction == kTopLeft);
        const TavlHand source = working ? first.frame : r.sourceA;
        const TavlHand target = working ? second.frame : r.destination;
        MirrorCopy(MirrorFrame(source, FramePixelBytes(r, source, g_tavlSuite)),
                   MirrorFrame(target, FramePixelBytes(r, target, g_tavlSuite)), right, bottom, n,
                   Wp, Hp);
        if (working) tavlCopy(second.frame, r.destination, &m.S, &D, 0);
    }
    return 0;
}

}  // namespace

constexpr TransitionUnit kPageTurnUnit{
    .descriptorId = descriptor_id::kPageTurn,
    .render = Render,
};
