// The record's drawing callbacks: a rectangle or quadrilateral of an image stretched onto a
// quadrilateral of the destination frame (see host/warp.h for what they guarantee).
#include <cstring>
#include <new>

#include "host/host_api.h"
#include "host/warp.h"

namespace {

// Rectangles and quads are in the frames' bounds coordinates; the warp counts from the top-left.
void RectCorners(const Rect& r, const Rect& bounds, WarpPoint (&out)[4]) {
    const double l = double(r.left) - bounds.left, t = double(r.top) - bounds.top;
    const double rr = double(r.right) - bounds.left, b = double(r.bottom) - bounds.top;
    out[0] = {l, t};
    out[1] = {rr, t};
    out[2] = {rr, b};
    out[3] = {l, b};
}

template <class Quad>
void QuadCorners(const Quad& q, const Rect& bounds, double unit, WarpPoint (&out)[4]) {
    for (int i = 0; i < 4; ++i)
        out[i] = {double(q.corner[i].x) / unit - bounds.left,
                  double(q.corner[i].y) / unit - bounds.top};
}

bool Usable(TavlHand frame) {
    return frame && *frame && (*frame)->pixels;
}

int32_t StretchRectToQuad(TavlHand image, TavlHand destination, const Rect* source,
                          const IntQuad* quad) try {
    if (!Usable(image) || !Usable(destination) || !source || !quad) return -1;
    WarpPoint from[4], to[4];
    RectCorners(*source, (*image)->bounds, from);
    QuadCorners(*quad, (*destination)->bounds, 1.0, to);
    return WarpOnto(WarpImageOfFrame(image), from, WarpImageOfFrame(destination), to);
} catch (const std::bad_alloc&) {
    return -1;  // memory ran out: a failure result, never an exception to the caller
}

int32_t StretchRectToFixedQuad(TavlHand image, TavlHand destination, const Rect* source,
                               const FixedQuad* quad) try {
    if (!Usable(image) || !Usable(destination) || !source || !quad) return -1;
    WarpPoint from[4], to[4];
    RectCorners(*source, (*image)->bounds, from);
    QuadCorners(*quad, (*destination)->bounds, 65536.0, to);
    return WarpOnto(WarpImageOfFrame(image), from, WarpImageOfFrame(destination), to);
} catch (const std::bad_alloc&) {
    return -1;
}

int32_t MapQuadToQuad(TavlHand image, TavlHand destination, const FixedQuad* source,
                      const FixedQuad* quad) try {
    if (!Usable(image) || !Usable(destination) || !source || !quad) return -1;
    WarpPoint from[4], to[4];
    QuadCorners(*source, (*image)->bounds, 65536.0, from);
    QuadCorners(*quad, (*destination)->bounds, 65536.0, to);
    return WarpOnto(WarpImageOfFrame(image), from, WarpImageOfFrame(destination), to);
} catch (const std::bad_alloc&) {
    return -1;
}

DrawProcs MakeDrawProcs() {
    DrawProcs procs;
    std::memset(&procs, 0, sizeof procs);
    procs.version = 1;
    procs.stretchRectToQuad = StretchRectToQuad;
    procs.stretchRectToFixedQuad = StretchRectToFixedQuad;
    procs.mapQuadToQuad = MapQuadToQuad;
    return procs;
}

}  // namespace

DrawProcs* HostDrawProcs() {
    static DrawProcs procs = MakeDrawProcs();
    return &procs;
}
