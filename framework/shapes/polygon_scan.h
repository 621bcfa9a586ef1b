// Pixel-centre scan conversion of integer polygons, shared by the mask raster and the region.
// A pixel (x, y) is inside when its centre (x + 0.5, y + 0.5) is inside the outline under the
// chosen rule. The scan visits only the rows asked for, and a run of rows whose crossing edges are
// all vertical is handled as one piece, so tall rectangles cost the same as short ones.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "contract/shapes/region.h"
#include "framework/shapes/int_point.h"

enum FillRule : int32_t {
    kAlternate = 1,  // even-odd
    kWinding = 2,    // non-zero
};

namespace polygon_scan {

struct Edge {
    int64_t xa, ya, xb, yb;  // ya < yb
    int32_t winding;         // +1 downward in the input order, -1 upward
};

inline int64_t CeilDiv(int64_t n, int64_t d) {  // d > 0
    const int64_t q = n / d;
    return (n % d != 0 && n > 0) ? q + 1 : q;
}

// The first pixel whose centre lies at or right of the edge's crossing with the centre line of
// row y: ceil(x - 0.5), x = xa + (y + 0.5 - ya) * (xb - xa) / (yb - ya).
inline int64_t CrossingPixel(const Edge& e, int64_t y) {
    const int64_t d = e.yb - e.ya;
    const int64_t dy2 = 2 * (y - e.ya) + 1;  // in [1, 2d - 1]
    const int64_t dx = e.xb - e.xa;
    constexpr int64_t kExact = int64_t(1) << 30;
    if (dx > -kExact && dx < kExact && dy2 < kExact) return e.xa + CeilDiv(dy2 * dx - d, 2 * d);
    // Beyond exact integer range: every tie is far outside any frame.
    return e.xa + int64_t(std::ceil((double(dy2) * double(dx) - double(d)) / (2.0 * double(d))));
}

inline int32_t Clamp32(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

struct Crossing {
    int64_t pixel;
    int32_t winding;
};

// Spans of one row from its crossings, merged so that they are sorted, disjoint and non-adjacent.
inline void SpansFromCrossings(std::vector<Crossing>& crossings, FillRule rule,
                               std::vector<PixelSpan>& spans) {
    spans.clear();
    std::sort(crossings.begin(), crossings.end(),
              [](const Crossing& a, const Crossing& b) { return a.pixel < b.pixel; });
    int32_t count = 0;
    int64_t start = 0;
    for (const Crossing& c : crossings) {
        const bool wasInside = rule == kWinding ? count != 0 : (count & 1) != 0;
        count += rule == kWinding ? c.winding : 1;
        const bool inside = rule == kWinding ? count != 0 : (count & 1) != 0;
        if (!wasInside && inside) {
            start = c.pixel;
        } else if (wasInside && !inside && c.pixel > start) {
            const PixelSpan s{Clamp32(start), Clamp32(c.pixel)};
            if (!spans.empty() && spans.back().right >= s.left)
                spans.back().right = std::max(spans.back().right, s.right);
            else if (s.right > s.left)
                spans.push_back(s);
        }
    }
}

}  // namespace polygon_scan

// Calls emit(top, bottom, spans) for consecutive runs of rows within [rowMin, rowMax) on which
// the pixels inside the polygon are `spans`. Rows outside the polygon's extent are not visited.
// A polygon with fewer than two vertices, or of no height, has no interior.
template <class Emit>
void ScanPolygon(const IntPoint* points, int32_t count, FillRule rule, int32_t rowMin,
                 int32_t rowMax, Emit&& emit) {
    using namespace polygon_scan;
    if (!points || count < 2) return;
    std::vector<Edge> edges;
    std::vector<int64_t> events;
    edges.reserve(size_t(count));
    events.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        const IntPoint a = points[i];
        const IntPoint b = points[(i + 1) % count];
        events.push_back(a.y);
        if (a.y == b.y) continue;  // horizontal edges cross no centre line
        if (a.y < b.y)
            edges.push_back({a.x, a.y, b.x, b.y, 1});
        else
            edges.push_back({b.x, b.y, a.x, a.y, -1});
    }
    if (edges.empty()) return;
    std::sort(events.begin(), events.end());
    events.erase(std::unique(events.begin(), events.end()), events.end());
    const int64_t first = std::max<int64_t>(events.front(), rowMin);
    const int64_t last = std::min<int64_t>(events.back(), rowMax);
    std::vector<const Edge*> active;
    std::vector<Crossing> crossings;
    std::vector<PixelSpan> spans;
    int64_t y = first;
    while (y < last) {
        const int64_t next = std::min(*std::upper_bound(events.begin(), events.end(), y), last);
        active.clear();
        bool allVertical = true;
        for (const Edge& e : edges) {
            if (e.ya <= y && y < e.yb) {
                active.push_back(&e);
                allVertical = allVertical && e.xa == e.xb;
            }
        }
        const int64_t rowsAtOnce = allVertical ? next - y : 1;
        for (int64_t row = y; row < next; row += rowsAtOnce) {
            crossings.clear();
            for (const Edge* e : active) crossings.push_back({CrossingPixel(*e, row), e->winding});
            SpansFromCrossings(crossings, rule, spans);
            emit(int32_t(row), int32_t(row + rowsAtOnce), spans);
        }
        y = next;
    }
}
