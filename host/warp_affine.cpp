// IR_WarpAffineQuad: the image renderer's quad warp over raw pixel addresses.
#include <algorithm>
#include <cstddef>
#include <new>

#include "contract/host/image_renderer.h"
#include "host/warp.h"

namespace {

WarpAffineObserver g_observer = nullptr;
void* g_observerContext = nullptr;

// The picture at a first-pixel address: its format from the live frame that owns it, its extent
// the smaller of the stated size and the bounds, so nothing beyond either is touched.
bool PictureAt(const void* pixels, int32_t rowBytes, const Rect* bounds, int32_t width,
               int32_t height, WarpImage& out) {
    if (!pixels || !bounds) return false;
    const TavlHand frame = HostFrameOfPixels(pixels);
    if (!frame) return false;
    const TavlHeader& h = **frame;
    const int32_t w =
        std::min({width, bounds->right - bounds->left, h.bounds.right - h.bounds.left});
    const int32_t ht =
        std::min({height, bounds->bottom - bounds->top, h.bounds.bottom - h.bounds.top});
    if (w <= 0 || ht <= 0 || rowBytes != h.rowBytes) return false;
    // The top picture row lies (height - 1) rows from the first row in memory.
    uint8_t* first = static_cast<uint8_t*>(const_cast<void*>(pixels));
    const int32_t frameHeight = h.bounds.bottom - h.bounds.top;
    out = {first + ptrdiff_t(frameHeight - 1) * rowBytes, -rowBytes, w, ht, h.pixelFormat};
    return true;
}

void Corners(const WarpQuad& q, WarpPoint (&out)[4]) {
    for (int i = 0; i < 4; ++i) out[i] = {q.corner[i].x, q.corner[i].y};
}

}  // namespace

void SetWarpAffineObserver(WarpAffineObserver observer, void* context) {
    g_observer = observer;
    g_observerContext = context;
}

// Quads are in pixels from each picture's top-left corner. The trailing constants select nothing
// here: this renderer always warps with bilinear (and, when shrinking, trilinear) sampling and
// anti-aliased edges.
int32_t IR_WarpAffineQuad(int32_t sourceWidth, int32_t sourceHeight, const void* sourcePixels,
                          int32_t sourceRowBytes, const Rect* sourceBounds,
                          const WarpQuad* sourceQuad, void* destPixels, int32_t destRowBytes,
                          const Rect* destBounds, const WarpQuad* destQuad, int32_t c1, int32_t c2,
                          int32_t c3, int32_t c4, int32_t c5, int32_t c6, int32_t c7, int32_t c8,
                          float c9) try {
    if (g_observer && sourceBounds && sourceQuad && destBounds && destQuad) {
        g_observer({sourceWidth,
                    sourceHeight,
                    sourcePixels,
                    sourceRowBytes,
                    *sourceBounds,
                    *sourceQuad,
                    destPixels,
                    destRowBytes,
                    *destBounds,
                    *destQuad,
                    {c1, c2, c3, c4, c5, c6, c7, c8},
                    c9},
                   g_observerContext);
    }
    if (!sourceQuad || !destQuad) return -1;
    WarpImage source, destination;
    if (!PictureAt(sourcePixels, sourceRowBytes, sourceBounds, sourceWidth, sourceHeight, source))
        return -1;
    if (!PictureAt(destPixels, destRowBytes, destBounds, INT32_MAX, INT32_MAX, destination))
        return -1;
    WarpPoint from[4], to[4];
    Corners(*sourceQuad, from);
    Corners(*destQuad, to);
    return WarpOnto(source, from, destination, to);
} catch (const std::bad_alloc&) {
    return -1;  // memory ran out: a failure result, never an exception to the caller
}
