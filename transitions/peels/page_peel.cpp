// Page Peel: a corner of image A lifted like a sheet of paper: a triangle of image B at the
// corner, and the flap folded back over A drawn as a fan of grey lines with bowed ends.
#include <cmath>

#include "framework/arith.h"
#include "framework/host/tavl.h"
#include "framework/host/utility.h"
#include "framework/protocol.h"
#include "framework/registry.h"
#include "framework/shapes/host_block.h"
#include "framework/shapes/int_point.h"
#include "framework/shapes/pixel_format.h"
#include "framework/shapes/vertex_list.h"

namespace {

constexpr uint16_t kPagePeelDescriptor = 16038;
constexpr int32_t kPointBufferBytes = 100;  // room for twelve IntPoint
constexpr int kPointBufferRoom = kPointBufferBytes / int(sizeof(IntPoint));

const TavlSuite* g_tavlSuite = nullptr;

// The geometry is worked out in the scaled rectangle S and mapped into the frame D point by point.
struct Mapping {
    Rect S, D;
    QkPoint Map(int32_t x, int32_t y) const {
        QkPoint p{x, y};
        MapPoint(&p, &S, &D);
        return p;
    }
};

void AppendMappedPoint(IntPoint* buffer, int16_t& count, int32_t x, int32_t y, const Mapping& m) {
    const QkPoint p = m.Map(x, y);
    if (count < kPointBufferRoom) buffer[count] = {p.x, p.y};
    ++count;
}

// A curl segment: the mapped line and the same line one row lower.
void MappedDoubleLine(TavlHeader* frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      uint32_t colour, int32_t mode, const Mapping& m) {
    const QkPoint a = m.Map(x1, y1), b = m.Map(x2, y2);
    DoLine(frame, a.x, a.y, b.x, b.y, colour, mode);
    DoLine(frame, a.x, hold32(int64_t(a.y) + 1), b.x, hold32(int64_t(b.y) + 1), colour, mode);
}

// Grey level of curl line i: rising from 100 over the first half, about 252 falling to 240 after.
uint8_t CurlGrey(int32_t i, int32_t n) {
    if (i < n / 2) return uint8_t(100 + (280 * i) / n);
    return uint8_t((25 * (n - i)) / n - 16);  // low 8 bits: -4 .. -16 wrap round to 252 .. 240
}

struct Segment {
    int32_t x1, y1, x2, y2;
};

// The four segments of curl line i for the corner, in S measured from 0.
void CurlSegments(uint8_t direction, int32_t i, int32_t n, int32_t f, int32_t Gp, int32_t Gm,
                  int32_t k, int32_t Wp, int32_t Hp, Segment (&out)[4]) {
    const int32_t v = Hp - i;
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

int32_t RenderPagePeel(RecordHandle record) {
    const TransitionRecord& r = **record;
    const SizeFlagSteps steps = StepsFromSizeFlags(r.sizeFlags);
    const Rect D = (*r.destination)->bounds;
    // stepA scales horizontal distances here, stepB vertical ones.
    const int32_t Wp = (D.right - D.left) * steps.stepA, Hp = (D.bottom - D.top) * steps.stepB;
    const Mapping m{{D.left, D.top, D.left + Wp, D.top + Hp}, D};
    const int16_t n = hold16(double(Wp + Hp) * ProgressD(r));
    const int32_t L = D.left, T = D.top, R = D.left + Wp, B = D.top + Hp;

    // The revealed triangle, in the upward y convention of the polygon renderer.
    HostBlock block = AllocateHostBlock(r, kPointBufferBytes);
    IntPoint fallback[kPointBufferRoom];  // used when the host has no block to give
    IntPoint* points = block.IsNull() ? fallback : block.As<IntPoint>();
    int16_t count = 0;
    switch (r.direction) {
        case kTopRight:
            AppendMappedPoint(points, count, R, B, m);
            AppendMappedPoint(points, count, R - n, B, m);
            AppendMappedPoint(points, count, R, B - n, m);
            AppendMappedPoint(points, count, R, B, m);
            break;
        case kBottomRight:
            AppendMappedPoint(points, count, R, T, m);
            AppendMappedPoint(points, count, R - n, T, m);
            AppendMappedPoint(points, count, R, T + n, m);
            AppendMappedPoint(points, count, R, T, m);
            break;
        case kTopLeft:
            AppendMappedPoint(points, count, L, B, m);
            AppendMappedPoint(points, count, L + n, B, m);
            AppendMappedPoint(points, count, L, B - n, m);
            AppendMappedPoint(points, count, L, B, m);
            break;
        default:  // bottom-left
            AppendMappedPoint(points, count, L, T, m);
            AppendMappedPoint(points, count, L + n, T, m);
            AppendMappedPoint(points, count, L, T + n, m);
            AppendMappedPoint(points, count, L, T, m);
            break;
    }
    VertexList vertices;
    for (int16_t i = 0; i < count - 1; ++i) vertices.Append(points[i].x, points[i].y);
    tavlStraightCopy(r.sourceA, r.destination);
    DoRenderPolygon(r.destination, r.sourceB, vertices, DestinationPixelFormat(r, g_tavlSuite));
    block.Free();

    // The curl: n lines, each drawn as four double segments.
    TavlHeader* frame = *r.destination;
    for (int32_t i = 0; i < n; ++i) {
        const double s = std::sin(3.1415926 * i / n);
        const int32_t f = hold16(double(n / 8) * s);
        const double g = (n * 0.125) * s;
        const int32_t Gp = hold16(g + 0.9), Gm = hold16(g - 0.9);
        const int32_t k = (3 * f) / 2;
        const uint8_t c = CurlGrey(i, n);
        const uint32_t grey = 0xFF000000u | uint32_t(c) << 16 | uint32_t(c) << 8 | c;
        Segment seg[4];
        CurlSegments(r.direction, i, n, f, Gp, Gm, k, Wp, Hp, seg);
        for (int j = 0; j < 3; ++j)
            MappedDoubleLine(frame, seg[j].x1, seg[j].y1, seg[j].x2, seg[j].y2, grey, 0, m);
        MappedDoubleLine(frame, seg[3].x1, seg[3].y1, seg[3].x2, seg[3].y2, 0, 1, m);
    }
    return 0;
}

int32_t PagePeelEntry(int32_t, int32_t selector, RecordHandle record) {
    return DispatchSelector(selector, record, RenderPagePeel, nullptr, nullptr);
}

}  // namespace

void RegisterPagePeel(Ykt::PluginRegistry* registry, uint32_t index) {
    registry->AddEntry(index, PagePeelEntry, kPagePeelDescriptor);
}
