// Cube Spin: B and A on two faces of a cube turning about a vertical (or horizontal) axis.
#include "contract/host/tavl.h"
#include "framework/core/arith.h"
#include "framework/core/unit.h"

namespace {

constexpr uint8_t kVerticalSpin = 5;

// The near edge's stretch beyond the frame for an offset e along an extent.
int32_t NearEdgeStretch(int32_t extent, int32_t e) {
    return trunc32(double(extent) * ((1.0 - double(extent - 2 * e) / double(extent)) * 0.5));
}

// e = (D * (count - 1)) / count, with D = extent / 3 - (area / across) / 3, held in 16 bits.
int16_t FaceOffset(int32_t extent, int64_t area, int32_t across, int64_t count) {
    const int32_t D = extent / 3 - hold32(area / across) / 3;
    return hold16(int64_t(D) * (count - 1) / count);
}

struct Face {
    Rect source;
    IntQuad quad;
};

void Draw(const TransitionRecord& r, TavlHand image, const Face& face) {
    r.drawProcs->stretchRectToQuad(image, r.destination, &face.source, &face.quad);
}

int32_t Render(RecordHandle record) {
    const TransitionRecord& r = **record;
    const Rect f = (*r.destination)->bounds;
    const int32_t L = f.left, T = f.top, R = f.right, B = f.bottom;
    const int32_t W = R - L, H = B - T;
    const double p = ProgressD(r);
    const int32_t wP = trunc32(W * p), hP = trunc32(H * p);
    // Differences with wP and hP in 64 bits: before the start or past the end of the transition
    // (part outside 0 .. total) they fill 32 bits.
    const int64_t covered = int64_t(hP) * wP, uncovered = (int64_t(H) - hP) * (int64_t(W) - wP);
    // The faces leave the far column or row (and at the ends the first one) undrawn: A laid down
    // first shows there, so no pixel keeps what the destination held before.
    tavlStraightCopy(r.sourceA, r.destination);
    if (r.direction != kVerticalSpin) {  // B's face enters from the left edge
        if (wP != 0) {
            const int32_t c = hold32((int64_t(W) - wP) / 2);
            const int32_t s1 = hold32(int64_t(W - c) * 65536 / wP);
            const int32_t right = hold32((int64_t(c) * 65536 + int64_t(wP) * s1) >> 16);
            const int32_t d = NearEdgeStretch(H, FaceOffset(H, covered, W, wP));
            const int32_t edge = hold32(int64_t(wP) + 1);  // 64 bits: wP may be the 32-bit maximum
            Draw(r, r.sourceB,
                 {{c, 0, right, H}, {{{0, T}, {edge, T - d}, {edge, B + d}, {0, B}}}});
        }
        const int64_t m = int64_t(W) - wP;
        if (m == 0) return 0;
        const int64_t start = (2 * int64_t(W) - wP) * 32768;
        const int64_t s2 = start / m;
        // Left is the larger value: A's columns run from the quad's right edge to the shared edge.
        const int32_t left = hold32((start - s2) >> 16);
        const int32_t right = hold32((start - (m - 1) * s2) >> 16);
        const int32_t d = NearEdgeStretch(H, FaceOffset(H, uncovered, W, m));
        const int32_t edge = hold32(int64_t(wP) + 1);
        Draw(r, r.sourceA,
             {{left, 0, right, H}, {{{W - 2, T}, {edge, T - d}, {edge, B + d}, {W - 2, B}}}});
    } else {  // B's face enters from the top edge
        if (hP != 0) {
            const int32_t c = hold32((int64_t(H) - hP) / 2);
            const int32_t s1 = hold32(int64_t(H - c) * 65536 / hP);
            const int32_t bottom = hold32((int64_t(c) * 65536 + int64_t(hP) * s1) >> 16);
            const int32_t d = NearEdgeStretch(W, FaceOffset(W, covered, H, hP));
            Draw(r, r.sourceB, {{0, c, W, bottom}, {{{L, 0}, {R, 0}, {R + d, hP}, {L - d, hP}}}});
        }
        const int64_t m = int64_t(H) - hP;
        if (m == 0) return 0;
        const int64_t start = (2 * int64_t(H) - hP) * 32768;
        const int64_t s2 = start / m;
        const int32_t top = hold32((start - s2) >> 16);
        const int32_t bottom = hold32((start - (m - 1) * s2) >> 16);
        const int32_t d = NearEdgeStretch(W, FaceOffset(W, uncovered, H, m));
        const int32_t edge = hold32(int64_t(hP) + 1);  // 64 bits: hP may be the 32-bit maximum
        Draw(r, r.sourceA,
             {{0, top, W, bottom}, {{{L, H - 1}, {R, H - 1}, {R + d, edge}, {L - d, edge}}}});
    }
    return 0;
}

}  // namespace

constexpr TransitionUnit kCubeSpinUnit{
    .descriptorId = descriptor_id::kCubeSpin,
    .render = Render,
};
