// Curtain: image A cut into four quarters drawn back toward the sides like a stage curtain.
#include "contract/host/tavl.h"
#include "framework/core/arith.h"
#include "framework/core/frame_extent.h"
#include "framework/core/unit.h"

namespace {

int32_t Render(RecordHandle record) {
    const TransitionRecord& r = **record;
    const Rect frame = DestinationBounds(r);
    const int32_t W = frame.right - frame.left, H = frame.bottom - frame.top;
    const double p = ProgressD(r);
    tavlCopy(r.sourceB, r.destination, &frame, &frame, 0);
    const int32_t wo = trunc32(W * p * 0.5), hv = trunc32(H * p * 0.5);
    const int32_t cx = W / 2, cy = H / 2;
    // The inner corners' places, summed in 64 bits and held in 32: past the end of the transition
    // (part beyond total) the pull reaches the 32-bit range.
    const int32_t inLeft = hold32(int64_t(cx) - wo), inRight = hold32(int64_t(cx) + wo);
    const int32_t up = hold32(int64_t(cy) - hv), lowUp = hold32(int64_t(H) - hv);
    struct Piece {
        Rect source;
        IntQuad quad;
    };
    // Top quarters pull their inner corner up and out; bottom quarters their whole inner edge.
    const Piece pieces[4] = {
        {{0, 0, cx, cy}, {{{0, 0}, {cx, 0}, {inLeft, up}, {0, cy}}}},
        {{cx, 0, W, cy}, {{{cx, 0}, {W, 0}, {W, cy}, {inRight, up}}}},
        {{cx, cy, W, H}, {{{inRight, up}, {W, cy}, {W, H}, {inRight, lowUp}}}},
        {{0, cy, cx, H}, {{{0, cy}, {inLeft, up}, {inLeft, lowUp}, {0, H}}}},
    };
    for (const Piece& piece : pieces)
        r.drawProcs->stretchRectToQuad(r.sourceA, r.destination, &piece.source, &piece.quad);
    return 0;
}

}  // namespace

constexpr TransitionUnit kCurtainUnit{
    .descriptorId = descriptor_id::kCurtain,
    .render = Render,
};
