// Page Peel: a corner of image A lifted like a sheet of paper: a triangle of image B at the
// corner, and the flap folded back over A drawn as a fan of grey lines with bowed ends.
#include "framework/core/arith.h"
#include "framework/core/unit.h"
#include "transitions/peels/peel_curl.h"

namespace {

const TavlSuite* g_tavlSuite = nullptr;

// The four segments of curl line i for the corner, in S measured from 0.
void CurlSegments(uint8_t direction, int32_t i, int32_t n, const CurlLine& l, int32_t Wp,
                  int32_t Hp, CurlSegment (&out)[4]) {
    const int32_t v = Hp - i;
    const int32_t f = l.f, Gp = l.Gp, Gm = l.Gm, k = l.k;
    switch (direction) {
        case kTopRight:
            out[0] = {Wp - n - f, i, Wp - i, n - f};
            out[1] = {Wp - n - f - 1, i, Wp - i, n - f - 1};
            out[2] = {Wp - n - Gm, i, Wp - i, n - Gm};
            out[3] = {Wp - i, n - f + 1, Wp - i, n - f + 1 + k};
            break;
        case kBottomLeft:
            out[0] = {n - f, v, i, Hp - n - f};
            out[1] = {n - f - 1, v, i, Hp - n - f - 1};
            out[2] = {n - Gm, v, i, Hp - n - Gm};
            out[3] = {n - f + 1, v, n - f + 1 + k, v};
            break;
        case kBottomRight:
            out[0] = {Wp - n + f, v, Wp - i, Hp - n - f};
            out[1] = {Wp - n + f + 1, v, Wp - i, Hp - n - f - 1};
            out[2] = {Wp - n + Gp, v, Wp - i, Hp - n - Gm};
            out[3] = {Wp - n + f - 1, v, Wp - n + f - 1 - k, v};
            break;
        default:  // top-left
            out[0] = {n + f, i, i, n - f};
            out[1] = {n + f + 1, i, i, n - f - 1};
            out[2] = {n + Gp, i, i, n - Gm};
            out[3] = {i, n - f + 1, i, n - f + 1 + k};
            break;
    }
}

int32_t Render(RecordHandle record) {
    const TransitionRecord& r = **record;
    const SizeFlagSteps steps = StepsFromSizeFlags(r.sizeFlags);
    const Rect D = (*r.destination)->bounds;
    // stepA scales horizontal distances here, stepB vertical ones.
    const int32_t Wp = (D.right - D.left) * steps.stepA, Hp = (D.bottom - D.top) * steps.stepB;
    const PeelMapping m{{D.left, D.top, D.left + Wp, D.top + Hp}, D};
    const int16_t n = hold16(double(Wp + Hp) * ProgressD(r));

    RevealCornerTriangle(r, m, n, g_tavlSuite);

    // The curl: n lines, each drawn as four double segments.
    TavlHeader* frame = *r.destination;
    for (int32_t i = 0; i < n; ++i) {
        const CurlLine line = CurlLineAt(i, n, 8);
        CurlSegment seg[4];
        CurlSegments(r.direction, i, n, line, Wp, Hp, seg);
        for (int j = 0; j < 3; ++j) MappedDoubleLine(frame, seg[j], line.colour, 0, m);
        MappedDoubleLine(frame, seg[3], 0, 1, m);
    }
    return 0;
}

}  // namespace

constexpr TransitionUnit kPagePeelUnit{
    .descriptorId = descriptor_id::kPagePeel,
    .render = Render,
};
