// Iris Cross: B inside a plus-shaped cross that widens from the start point; A in the corners.
#include <algorithm>
#include <cstdlib>

#include "contract/host/suites.h"
#include "contract/host/tavl.h"
#include "contract/shapes/vertex_list.h"
#include "framework/core/arith.h"
#include "framework/core/frame_extent.h"
#include "framework/core/pixel_format.h"
#include "framework/core/unit.h"
#include "framework/shapes/region_paths.h"

namespace {

// No settings.

const TavlSuite* gTavlSuite = nullptr;

// The corners are rectangles on whole pixels, which the polygon renderer fills exactly: A inside
// them over B in one pass. False (nothing drawn) when a corner lies too far out for its float
// vertices to be exact or the region cannot be made.
bool ComposeCorners(const TransitionRecord& r, const int32_t (&corners)[4][4][2]) {
    const Rect f = DestinationBounds(r);
    const int64_t height = int64_t(f.bottom) - f.top;
    RegionPtr region = NewRegion();
    for (const auto& c : corners) {
        // Opposite vertices 0 and 2 span the rectangle; y runs up from the bottom edge.
        const int64_t xs[2] = {c[0][0], c[2][0]}, ys[2] = {c[0][1], c[2][1]};
        for (int64_t v : {xs[0], xs[1], ys[0], ys[1]})
            if (v < -(int64_t(1) << 24) || v > (int64_t(1) << 24)) return false;
        const int64_t left = std::min(xs[0], xs[1]) + f.left,
                      right = std::max(xs[0], xs[1]) + f.left;
        const int64_t top = f.top + height - std::max(ys[0], ys[1]);
        const int64_t bottom = f.top + height - std::min(ys[0], ys[1]);
        RegionPtr piece =
            NewRectRegion(int32_t(left), int32_t(top), int32_t(right), int32_t(bottom));
        if (!region || !piece ||
            !CombineRegion(region.get(), region.get(), piece.get(), kRegionUnion))
            return false;
    }
    tavlOneBitMaskRegionComposite(r.sourceA, r.sourceB, r.destination, region.get());
    return true;
}

int32_t Render(RecordHandle record) {
    const TransitionRecord& r = **record;
    const Rect f = DestinationBounds(r);
    const int32_t W = HeldWidth(f);
    const int32_t H = HeldHeight(f);
    const double t = ProgressD(r);
    const int32_t dx = hold16(int64_t(r.startX) - r.centerX);
    const int32_t dy = hold16(int64_t(r.centerY) - r.startY);  // upward
    const int32_t cx = hold16(int64_t(W / 2 + dx)), cy = hold16(int64_t(H / 2 + dy));
    // Half-widths of the two bars, held in 32 bits.
    const int32_t hx = trunc32((std::abs(dx) + W / 2) * t);
    const int32_t hy = trunc32((std::abs(dy) + H / 2) * t);
    const uint32_t format = DestinationPixelFormat(r, gTavlSuite);
    // The four corners of A, each its own polygon; past the frame edges they draw nothing.
    // The bars' edges summed in 64 bits and held in 32: past the end of the transition (part
    // beyond total) a half-width reaches the 32-bit range.
    const int32_t x0 = hold32(int64_t(cx) - hx), x1 = hold32(int64_t(cx) + hx);
    const int32_t y0 = hold32(int64_t(cy) - hy), y1 = hold32(int64_t(cy) + hy);
    const int32_t corners[4][4][2] = {
        {{0, 0}, {x0, 0}, {x0, y0}, {0, y0}},
        {{x1, 0}, {W, 0}, {W, y0}, {x1, y0}},
        {{x1, y1}, {W, y1}, {W, H}, {x1, H}},
        {{0, y1}, {x0, y1}, {x0, H}, {0, H}},
    };
    if (ComposesInOnePass(r) && ComposeCorners(r, corners)) return 0;
    tavlStraightCopy(r.sourceB, r.destination);
    VertexList corner;
    for (const auto& c : corners) {
        for (const auto& v : c) corner.Append(v[0], v[1]);
        DoRenderPolygon(r.destination, r.sourceA, corner, format);
        corner.Empty();
    }
    return 0;
}

}  // namespace

constexpr TransitionUnit kIrisCrossUnit{
    .descriptorId = descriptor_id::kIrisCross,
    .render = Render,
    .formats = &kFiveFormats,
};
