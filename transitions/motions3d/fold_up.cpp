// Fold Up: image A folded like a sheet of paper five times in a row, revealing image B.
#include "contract/host/tavl.h"
#include "framework/core/arith.h"
#include "framework/core/frame_extent.h"
#include "framework/core/unit.h"

namespace {

void Piece(const TransitionRecord& r, const Rect& source, const IntQuad& quad) {
    r.drawProcs->stretchRectToQuad(r.sourceA, r.destination, &source, &quad);
}

int32_t Render(RecordHandle record) {
    const TransitionRecord& r = **record;
    const Rect f = DestinationBounds(r);
    const int32_t W = f.right - f.left, H = f.bottom - f.top;
    const int32_t W2 = W / 2, H2 = H / 2, W4 = W / 4, H4 = H / 4;
    const int32_t W34 = (3 * W) / 4, H34 = (3 * H) / 4;
    // The five folds follow one another along a path of this length.
    const int32_t S = W4 + H2 + W2 + H + W;
    const int32_t d = trunc32(ProgressD(r) * S);
    if (d <= W) {  // 1: the right half folds over to the left
        const int32_t s = d;
        const int32_t e = s < W2 ? s / 5 : (W - s) / 5;
        const Rect left = {f.left, f.top, f.right / 2, f.bottom};
        const Rect right = {f.right / 2, f.top, f.right, f.bottom};
        tavlCopy(r.sourceA, r.destination, &left, &left, 0);
        tavlCopy(r.sourceB, r.destination, &right, &right, 0);
        Piece(r, right, {{{W2, 0}, {W - s, -e}, {W - s, H + e}, {W2, H}}});
        return 0;
    }
    tavlCopy(r.sourceB, r.destination, &f, &f, 0);
    if (d <= W + H) {  // 2: the bottom folds up
        const int32_t s = d - W;
        const int32_t e = s < H2 ? s / 4 : (H - s) / 4;
        Piece(r, {W2, 0, W, H2}, {{{W2, 0}, {0, 0}, {0, H2}, {W2, H2}}});
        Piece(r, {W2, H2, W, H}, {{{W2, H2}, {0, H2}, {-e, H - s}, {W2 + e, H - s}}});
    } else if (d <= W + H + W2) {  // 3: the left quarter folds over to the right
        const int32_t s = d - W - H;
        const int32_t e = s < W2 / 2 ? s / 3 : (W2 - s) / 3;
        Piece(r, {W2, H2, W34, H}, {{{W2, H2}, {W4, H2}, {W4, 0}, {W2, 0}}});
        Piece(r, {W34, H2, W, H}, {{{W4, H2}, {s, H2 + e}, {s, -e}, {W4, 0}}});
    } else if (d <= W + H + W2 + H2) {  // 4: the top quarter folds down
        const int32_t s = d - W - H - W2;
        const int32_t e = s < H2 / 2 ? s / 3 : (H2 - s) / 3;
        Piece(r, {W34, H2, W, H34}, {{{W4, H2}, {W2, H2}, {W2, H4}, {W4, H4}}});
        Piece(r, {W34, H34, W, H}, {{{W4, H4}, {W2, H4}, {W2 + e, s}, {W4 - e, s}}});
    } else {  // 5: the packet swings away
        const int32_t s = d - W - H - W2 - H2;
        const int32_t e = s / 5;
        Piece(r, {W34, H34, W, H}, {{{W4 + s, H4 + e}, {W2, H4}, {W2, H2}, {W4 + s, H2 - e}}});
    }
    return 0;
}

}  // namespace

constexpr TransitionUnit kFoldUpUnit{
    .descriptorId = descriptor_id::kFoldUp,
    .render = Render,
};
