#include "transitions/peels/peel_curl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "contract/host/tavl.h"
#include "contract/host/utility.h"
#include "contract/shapes/vertex_list.h"
#include "framework/core/arith.h"
#include "framework/core/pixel_format.h"
#include "framework/owners.h"
#include "framework/shapes/int_point.h"
#include "framework/shapes/shape_region.h"

namespace {

constexpr int32_t kPointBufferBytes = 100;  // room for twelve IntPoint
constexpr int kPointBufferRoom = kPointBufferBytes / int(sizeof(IntPoint));

void AppendMappedPoint(IntPoint* buffer, int16_t& count, int32_t x, int32_t y,
                       const PeelMapping& m) {
    const QkPoint p = m.Picture(x, y);
    if (count < kPointBufferRoom) buffer[count] = {p.x, p.y};
    ++count;
}

// A under the whole frame but where B's triangle surely covers whole pixels. The polygon renderer
// writes B's own bytes on every pixel it covers entirely, whatever lies under it, so A needs to be
// there only outside the triangle and along its slanted edge. The triangle (corner c, legs along
// the frame's edges to p and q, in the renderer's upward convention) with that edge moved two
// pixels toward the corner holds only such pixels, whatever rule picks a region's pixels along
// its edges. Frames this cannot be said of (another format, A's bounds not the destination's, a
// corner not at the frame's, a region that cannot be made) get A everywhere.
void CopyAOutsideTriangle(const TransitionRecord& r, IntPoint c, IntPoint p, IntPoint q,
                          uint32_t format) {
    const Rect D = (*r.destination)->bounds;
    const int32_t W = D.right - D.left, H = D.bottom - D.top;
    Rect boundsA;
    tavlGetBounds(r.sourceA, &boundsA);
    const int64_t a = std::llabs(int64_t(p.x) - c.x), b = std::llabs(int64_t(q.y) - c.y);
    const bool corner = (c.x == 0 || c.x == W) && (c.y == 0 || c.y == H) && p.y == c.y &&
                        q.x == c.x && (p.x > c.x) == (c.x == 0) && (q.y > c.y) == (c.y == 0);
    const bool same = boundsA.left == D.left && boundsA.top == D.top && boundsA.right == D.right &&
                      boundsA.bottom == D.bottom;
    if (format != FourCC("bgra") || !same || !corner || a <= 0 || b <= 0) {
        tavlStraightCopy(r.sourceA, r.destination);
        return;
    }
    // The slanted edge moved by 2 along its normal: legs shortened by 2 hypot / (other leg).
    const double hyp = std::sqrt(double(a) * double(a) + double(b) * double(b));
    const int64_t a2 = int64_t(std::floor(double(a) - 2 * hyp / double(b)));
    const int64_t b2 = int64_t(std::floor(double(b) - 2 * hyp / double(a)));
    RegionPtr inner, outside;
    if (a2 > 0 && b2 > 0) {
        // In bounds coordinates, rows counted downward.
        const int64_t cx = int64_t(D.left) + c.x, cy = int64_t(D.top) + H - c.y;
        const int64_t sx = c.x == 0 ? 1 : -1, sy = c.y == 0 ? -1 : 1;
        const auto held = [](int64_t v) {
            return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
        };
        const IntPoint corners[4] = {{held(cx), held(cy)},
                                     {held(cx + sx * a2), held(cy)},
                                     {held(cx), held(cy + sy * b2)},
                                     {held(cx), held(cy)}};
        inner = NewPolygonRegion(corners, 4, kAlternate);
        outside = NewRectRegion(D.left, D.top, D.right, D.bottom);
    }
    if (!inner || !outside ||
        !CombineRegion(outside.get(), outside.get(), inner.get(), kRegionDifference)) {
        tavlStraightCopy(r.sourceA, r.destination);
        return;
    }
    tavlCopyRgn(r.sourceA, r.destination, &D, &D, 0, outside.get());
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
    const uint32_t format = DestinationPixelFormat(r, suiteCache);
    if (count == 4)
        CopyAOutsideTriangle(r, points[0], points[1], points[2], format);
    else
        tavlStraightCopy(r.sourceA, r.destination);
    DoRenderPolygon(r.destination, r.sourceB, vertices, format);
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
