#include "transitions/peels/peel_curl.h"

#include <cmath>

#include "contract/host/tavl.h"
#include "contract/host/utility.h"
#include "contract/shapes/vertex_list.h"
#include "framework/core/arith.h"
#include "framework/core/pixel_format.h"
#include "framework/owners.h"
#include "framework/shapes/int_point.h"

namespace {

constexpr int32_t kPointBufferBytes = 100;  // room for twelve IntPoint
constexpr int kPointBufferRoom = kPointBufferBytes / int(sizeof(IntPoint));

void AppendMappedPoint(IntPoint* buffer, int16_t& count, int32_t x, int32_t y,
                       const PeelMapping& m) {
    const QkPoint p = m.Picture(x, y);
    if (count < kPointBufferRoom) buffer[count] = {p.x, p.y};
    ++count;
}

}  // namespace

QkPoint PeelMapping::Bounds(int32_t x, int32_t y) const {
    QkPoint p{hold32(int64_t(S.left) + x), hold32(int64_t(S.top) + y)};
    MapPoint(&p, &S, &D);
    return p;
}

QkPoint PeelMapping::Picture(int32_t x, int32_t y) const {
    const QkPoint p = Bounds(x, y);
    return {hold32(int64_t(p.x) - D.left), hold32(int64_t(p.y) - D.top)};
}

Rect PeelMapping::Bounds(Rect r) const {
    qkOffsetRect(&r, S.left, S.top);
    MapRect(&r, &S, &D);
    return r;
}

uint8_t CurlGrey(int32_t i, int32_t n) {
    if (i < n / 2) return uint8_t(100 + (280 * i) / n);
    return uint8_t((25 * (n - i)) / n - 16);  // low 8 bits: -4 .. -16 wrap round to 252 .. 240
}

CurlLine CurlLineAt(int32_t i, int32_t n, int32_t divisor) {
    const double s =
        std::sin(3.1415926 * i / n);  // just below pi: the bow never reaches n / divisor
    CurlLine line;
    line.f = hold16(double(n / divisor) * s);
    const double g = (double(n) / divisor) * s;
    line.Gp = hold16(g + 0.9);
    line.Gm = hold16(g - 0.9);
    line.k = (3 * line.f) / 2;
    const uint32_t c = CurlGrey(i, n);
    line.colour = 0xFF000000u | c << 16 | c << 8 | c;
    return line;
}

void MappedLine(TavlHeader* frame, const CurlSegment& s, uint32_t colour, int32_t mode,
                const PeelMapping& m) {
    const QkPoint a = m.Bounds(s.x1, s.y1), b = m.Bounds(s.x2, s.y2);
    DoLine(frame, a.x, a.y, b.x, b.y, colour, mode);
}

void MappedDoubleLine(TavlHeader* frame, const CurlSegment& s, uint32_t colour, int32_t mode,
                      const PeelMapping& m) {
    const QkPoint a = m.Bounds(s.x1, s.y1), b = m.Bounds(s.x2, s.y2);
    DoLine(frame, a.x, a.y, b.x, b.y, colour, mode);
    DoLine(frame, a.x, hold32(int64_t(a.y) + 1), b.x, hold32(int64_t(b.y) + 1), colour, mode);
}

void RevealCornerTriangle(const TransitionRecord& r, const PeelMapping& m, int32_t n,
                          const TavlSuite*& suiteCache) {
    // Corners of S measured from its top-left.
    const int32_t L = 0, T = 0, R = m.S.right - m.S.left, B = m.S.bottom - m.S.top;
    HostBlock block = AllocateHostBlock(r, kPointBufferBytes);
    IntPoint fallback[kPointBufferRoom];  // used when the host has no block to give
    IntPoint* points = block.IsNull() ? fallback : block.As<IntPoint>();
    int16_t count = 0;
    // The fourth point repeats the first.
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
    DoRenderPolygon(r.destination, r.sourceB, vertices, DestinationPixelFormat(r, suiteCache));
}

void DrawQuarterFlapLine(TavlHeader* frame, const PeelMapping& m, int32_t cx, int32_t cy,
                         PeelQuarter quarter, int32_t i, int32_t e, const CurlLine& l,
                         const int (&order)[4]) {
    const bool left = quarter == PeelQuarter::kUpperLeft || quarter == PeelQuarter::kLowerLeft;
    const bool upper = quarter == PeelQuarter::kUpperLeft || quarter == PeelQuarter::kUpperRight;
    // The rounded bow of segment 3 differs by quarter.
    const int32_t Ga =
        quarter == PeelQuarter::kUpperRight || quarter == PeelQuarter::kLowerRight ? l.Gm : l.Gp;
    const int32_t Gb = upper ? l.Gm : l.Gp;
    const int32_t f = l.f;
    const CurlSegment quarterSegments[4] = {
        {e - f, i, i, e + f},
        {e - f - 1, i, i, e + f + 1},
        {e - Ga, i, i, e + Gb},
        {e - f + 1, i, e - f + 1 + l.k, i},
    };
    for (const int n : order) {
        const CurlSegment& q = quarterSegments[n - 1];
        const int32_t sx = left ? -1 : 1, sy = upper ? -1 : 1;
        const CurlSegment s{cx + sx * q.x1, cy + sy * q.y1, cx + sx * q.x2, cy + sy * q.y2};
        if (n == 4)
            MappedLine(frame, s, 0, 1, m);
        else
            MappedLine(frame, s, l.colour, 0, m);
    }
}
