// The host's polygon renderer: the source's pixels inside a polygon or closed Bézier path are
// written onto the destination, edges anti-aliased by the exact area each pixel has inside.
//
// Coverage is found row by row with a signed-area accumulation: every edge adds, to the cells it
// crosses, the change of coverage it causes, and a running sum along the row gives each pixel's
// coverage. Only the cells edges touch are visited; between them the coverage is constant, so
// whole runs are copied (coverage 1) or skipped (coverage 0). An edge on a whole pixel boundary
// gives exactly 0 and 1, so such shapes match a rectangle copy pixel for pixel.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "contract/host/tavl.h"
#include "contract/shapes/vertex_list.h"
#include "host/composite_rows.h"

namespace {

using composite_rows::Channel;
using composite_rows::FrameView;
using composite_rows::SourceRows;

struct Point {
    double x, y;  // picture coordinates: x from the left edge, y down from the top edge
};

// Signed-area coverage of one picture row at a time.
struct CoverageRow {
    int32_t width = 0;
    std::vector<double> cells;     // width + 1 cells; the last one takes what lies past the edge
    std::vector<int32_t> touched;  // cells with a non-zero change, unsorted, without duplicates
    std::vector<uint8_t> marked;

    explicit CoverageRow(int32_t w) : width(w), cells(size_t(w) + 1), marked(size_t(w) + 1) {}

    void Add(int64_t cell, double amount) {
        if (cell >= width) return;  // right of the frame: changes no visible pixel
        const int32_t c = cell < 0 ? 0 : int32_t(cell);
        if (!marked[size_t(c)]) {
            marked[size_t(c)] = 1;
            touched.push_back(c);
        }
        cells[size_t(c)] += amount;
    }

    // A segment lying within the row band, from (x0, y0) to (x1, y1), both x within [0, width].
    // d is its signed height: the coverage it adds to every pixel right of it.
    void AddInside(double x0, double x1, double d) {
        if (x0 > x1) std::swap(x0, x1);
        const double f0 = std::floor(x0);
        const int64_t i0 = int64_t(f0);
        const double c1 = std::ceil(x1);
        const int64_t i1 = int64_t(c1);
        if (i1 <= i0 + 1) {  // within one cell: the part of the cell right of the mean x
            const double xm = 0.5 * (x0 + x1) - f0;
            Add(i0, d * (1.0 - xm));
            Add(i0 + 1, d * xm);
            return;
        }
        // Across several cells: the triangle in the first cell, equal slices in the middle ones
        // and the rest in the last.
        const double s = 1.0 / (x1 - x0);
        const double x0f = x0 - f0;
        const double a0 = 0.5 * s * (1.0 - x0f) * (1.0 - x0f);
        const double x1f = x1 - c1 + 1.0;
        const double am = 0.5 * s * x1f * x1f;
        Add(i0, d * a0);
        if (i1 == i0 + 2) {
            Add(i0 + 1, d * (1.0 - a0 - am));
        } else {
            const double a1 = s * (1.5 - x0f);
            Add(i0 + 1, d * (a1 - a0));
            for (int64_t i = i0 + 2; i < i1 - 1; ++i) Add(i, d * s);
            const double a2 = a1 + double(i1 - i0 - 3) * s;
            Add(i1 - 1, d * (1.0 - a2 - am));
        }
        Add(i1, d * am);
    }

    // A segment within the row band, any x: the parts left of the frame add their full height
    // to the first pixel, the parts right of it nothing.
    void AddSegment(Point a, Point b, double d) {
        if (d == 0.0) return;
        const double w = width;
        auto yAt = [&](double x) { return a.y + (x - a.x) * (b.y - a.y) / (b.x - a.x); };
        if (a.x > b.x) std::swap(a, b);
        const double dy = b.y - a.y;
        const double total = std::fabs(dy);
        auto part = [&](double from, double to) {
            return total > 0 ? d * std::fabs(to - from) / total : 0.0;
        };
        if (b.x <= 0.0) return Add(0, d);
        if (a.x >= w) return;
        Point lo = a, hi = b;
        if (lo.x < 0.0) {
            const Point cut{0.0, yAt(0.0)};
            Add(0, part(lo.y, cut.y));
            lo = cut;
        }
        if (hi.x > w) hi = {w, yAt(w)};
        AddInside(lo.x, hi.x, part(lo.y, hi.y));
    }

    void Clear() {
        for (int32_t c : touched) {
            cells[size_t(c)] = 0.0;
            marked[size_t(c)] = 0;
        }
        touched.clear();
    }
};

struct Edge {
    Point top, bottom;  // top.y < bottom.y
    double winding;     // +1 when the outline runs downward, -1 upward
};

// Blends source pixels over destination pixels by coverage a in (0, 1), channel by channel.
template <class T>
void BlendRun(uint8_t* dst, const uint8_t* src, int32_t count, double a) {
    T* d = reinterpret_cast<T*>(dst);
    const T* s = reinterpret_cast<const T*>(src);
    const int32_t n = count * 4;
    if constexpr (std::is_floating_point_v<T>) {
        const float fa = float(a);
        for (int32_t i = 0; i < n; ++i) d[i] = d[i] + (s[i] - d[i]) * fa;
    } else {
        // Weights in 1/65536 so 8-bit and 16-bit channels round the same way.
        const int64_t wa = int64_t(a * 65536.0 + 0.5);
        for (int32_t i = 0; i < n; ++i)
            d[i] = T((int64_t(d[i]) * (65536 - wa) + int64_t(s[i]) * wa + 32768) >> 16);
    }
}

// Coverage closer than this to 0 or 1 is rounding residue of the accumulation: such pixels are
// left alone or copied exactly.
constexpr double kNone = 1e-9;

struct Painter {
    const FrameView& dst;
    SourceRows& src;
    int32_t width;

    void Run(int32_t y, int32_t x0, int32_t x1, double coverage) {
        if (x1 <= x0) return;
        const double a = std::min(1.0, std::fabs(coverage));
        if (a < kNone) return;
        const uint8_t* from = src.Row(y, x0, x1);
        if (!from) return;
        const int32_t bpp = dst.info.bytesPerPixel;
        uint8_t* to = dst.Row(y) + int64_t(x0) * bpp;
        if (a > 1.0 - kNone) {
            std::memmove(to, from, size_t(x1 - x0) * size_t(bpp));
            return;
        }
        switch (dst.info.channel) {
            case Channel::kU8:
                return BlendRun<uint8_t>(to, from, x1 - x0, a);
            case Channel::kU16:
                return BlendRun<uint16_t>(to, from, x1 - x0, a);
            case Channel::kF32:
                return BlendRun<float>(to, from, x1 - x0, a);
            case Channel::kPacked:
                return;
        }
    }
    void EndRow(int32_t) {}
};

// Packed 4:2:2 destinations: a row the shape touches is converted to float RGB, blended there
// and the groups it touched converted back; groups wholly covered take the source's bytes.
struct PackedPainter {
    const composite_rows::PackedView& dst;
    const composite_rows::PackedView& src;
    int32_t width;
    uint32_t packedId = composite_rows::RendererId(dst.frame.format);
    uint32_t workId = composite_rows::RendererId(FourCC("BGra"));
    int32_t gp = dst.layout.groupPixels, gb = dst.layout.groupBytes;
    int32_t span = composite_rows::RoundUp(width, dst.layout.groupPixels);  // whole groups
    std::vector<float> dstWork = std::vector<float>(size_t(span) * 4);
    std::vector<float> srcWork = std::vector<float>(size_t(span) * 4);
    std::vector<int32_t> full = std::vector<int32_t>(size_t(span / gp));  // -1: not touched
    bool loaded = false, failed = false;

    void Run(int32_t y, int32_t x0, int32_t x1, double coverage) {
        if (x1 <= x0 || failed) return;
        const double a = std::min(1.0, std::fabs(coverage));
        if (a < kNone) return;
        if (!loaded) {
            std::fill(full.begin(), full.end(), -1);
            failed = IR_Convert(dst.frame.Row(y), dst.frame.rowBytes, packedId, dstWork.data(),
                                span * 16, workId, span, 1, 4) != 0 ||
                     IR_Convert(src.frame.Row(y), src.frame.rowBytes, packedId, srcWork.data(),
                                span * 16, workId, span, 1, 4) != 0;
            loaded = true;
            if (failed) return;
        }
        const bool whole = a > 1.0 - kNone;
        if (whole)
            std::memcpy(&dstWork[size_t(x0) * 4], &srcWork[size_t(x0) * 4], size_t(x1 - x0) * 16);
        else
            BlendRun<float>(reinterpret_cast<uint8_t*>(&dstWork[size_t(x0) * 4]),
                            reinterpret_cast<const uint8_t*>(&srcWork[size_t(x0) * 4]), x1 - x0, a);
        for (int32_t x = x0; x < x1; ++x) {
            int32_t& n = full[size_t(x / gp)];
            n = std::max(n, 0) + (whole ? 1 : 0);
        }
    }
    void EndRow(int32_t y) {
        if (!loaded) return;
        loaded = false;
        if (failed) return;
        uint8_t* row = dst.frame.Row(y);
        for (int32_t g = 0; g < span / gp; ++g) {
            const int32_t n = full[size_t(g)];
            if (n < 0) continue;
            if (n >= std::min(gp, width - g * gp))  // every pixel of the group fully covered
                std::memmove(row + int64_t(g) * gb, src.frame.Row(y) + int64_t(g) * gb, size_t(gb));
            else
                IR_Convert(&dstWork[size_t(g) * size_t(gp) * 4], gp * 16, workId,
                           row + int64_t(g) * gb, gb, packedId, gp, 1, 4);
        }
    }
};

// Fills the outline (closed: the last point joins the first) with the source's pixels, one
// row of coverage at a time through the painter.
template <class Paint>
int32_t ScanOutline(const std::vector<Point>& outline, int32_t width, int32_t height,
                    Paint& paint) {
    std::vector<Edge> edges;
    double minY = INFINITY, maxY = -INFINITY;
    for (size_t i = 0; i < outline.size(); ++i) {
        const Point a = outline[i], b = outline[(i + 1) % outline.size()];
        if (!std::isfinite(a.x) || !std::isfinite(a.y)) return -1;
        if (a.y == b.y) continue;  // horizontal edges change no coverage
        edges.push_back(a.y < b.y ? Edge{a, b, 1.0} : Edge{b, a, -1.0});
        minY = std::min(minY, std::min(a.y, b.y));
        maxY = std::max(maxY, std::max(a.y, b.y));
    }
    if (edges.empty()) return 0;  // no area
    std::sort(edges.begin(), edges.end(),
              [](const Edge& a, const Edge& b) { return a.top.y < b.top.y; });
    const int32_t firstRow = int32_t(std::max(0.0, std::floor(minY)));
    const int32_t lastRow = int32_t(std::min(double(height), std::ceil(maxY)));
    CoverageRow row(width);
    std::vector<const Edge*> active;
    size_t nextEdge = 0;
    for (int32_t y = firstRow; y < lastRow; ++y) {
        const double bandTop = y, bandBottom = y + 1.0;
        while (nextEdge < edges.size() && edges[nextEdge].top.y < bandBottom)
            active.push_back(&edges[nextEdge++]);
        active.erase(std::remove_if(active.begin(), active.end(),
                                    [&](const Edge* e) { return e->bottom.y <= bandTop; }),
                     active.end());
        for (const Edge* e : active) {
            const double y0 = std::max(bandTop, e->top.y), y1 = std::min(bandBottom, e->bottom.y);
            if (y1 <= y0) continue;
            const double slope = (e->bottom.x - e->top.x) / (e->bottom.y - e->top.y);
            const Point a{e->top.x + (y0 - e->top.y) * slope, y0};
            const Point b{e->top.x + (y1 - e->top.y) * slope, y1};
            row.AddSegment(a, b, (y1 - y0) * e->winding);
        }
        std::sort(row.touched.begin(), row.touched.end());
        // Between two touched cells the coverage is constant: one run each.
        double coverage = 0.0;
        int32_t runStart = 0;
        for (int32_t c : row.touched) {
            const double next = coverage + row.cells[size_t(c)];
            if (next == coverage) continue;
            paint.Run(y, runStart, c, coverage);
            runStart = c;
            coverage = next;
        }
        paint.Run(y, runStart, width, coverage);
        paint.EndRow(y);
        row.Clear();
    }
    return 0;
}

int32_t RenderOutline(TavlHand destination, TavlHand source, const std::vector<Point>& outline) {
    const FrameView dst = composite_rows::ViewOf(destination);
    const FrameView srcView = composite_rows::ViewOf(source);
    if (dst.Valid() && srcView.Valid()) {
        SourceRows rows(srcView, dst);
        const int32_t width = std::min(dst.width, srcView.width);
        Painter paint{dst, rows, width};
        return ScanOutline(outline, width, std::min(dst.height, srcView.height), paint);
    }
    const composite_rows::PackedView pd = composite_rows::PackedViewOf(destination);
    const composite_rows::PackedView ps = composite_rows::PackedViewOf(source);
    if (!pd.Valid() || !ps.Valid() || pd.frame.format != ps.frame.format) return -1;
    const int32_t width = std::min(pd.frame.width, ps.frame.width);
    PackedPainter paint{pd, ps, width};
    return ScanOutline(outline, width, std::min(pd.frame.height, ps.frame.height), paint);
}

Point ToPicture(const FloatPoint& p, int32_t height) {
    return {double(p.x), double(height) - double(p.y)};
}

void AppendCubic(std::vector<Point>& out, Point p0, Point c0, Point c1, Point p1) {
    // Enough straight pieces that none strays more than about 1/64 pixel from the curve.
    const double ddx =
        std::max(std::fabs(p0.x - 2 * c0.x + c1.x), std::fabs(c0.x - 2 * c1.x + p1.x));
    const double ddy =
        std::max(std::fabs(p0.y - 2 * c0.y + c1.y), std::fabs(c0.y - 2 * c1.y + p1.y));
    const double dd = std::sqrt(ddx * ddx + ddy * ddy);
    const int32_t n = std::isfinite(dd)
                          ? int32_t(std::clamp(std::ceil(std::sqrt(dd * 0.75 * 64.0)), 1.0, 1024.0))
                          : 1;
    for (int32_t i = 1; i <= n; ++i) {
        const double t = double(i) / n, u = 1.0 - t;
        const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
        out.push_back({b0 * p0.x + b1 * c0.x + b2 * c1.x + b3 * p1.x,
                       b0 * p0.y + b1 * c0.y + b2 * c1.y + b3 * p1.y});
    }
}

}  // namespace

int32_t DoRenderPolygon(TavlHand destination, TavlHand source, const VertexList& vertices,
                        uint32_t /*pixelFormat: the frames' own formats are used*/) try {
    if (vertices.Size() < 3 || !destination || !*destination) return 0;
    const int32_t height = (*destination)->bounds.bottom - (*destination)->bounds.top;
    std::vector<Point> outline;
    outline.reserve(vertices.Size());
    for (size_t i = 0; i < vertices.Size(); ++i) outline.push_back(ToPicture(vertices[i], height));
    return RenderOutline(destination, source, outline);
} catch (const std::bad_alloc&) {
    return -1;  // memory ran out: a failure result, never an exception to the caller
}

int32_t DoRenderPolyBezier(TavlHand destination, TavlHand source, const VertexList& vertices,
                           uint32_t /*pixelFormat*/) try {
    if (vertices.Size() < 4 || !destination || !*destination) return 0;
    const int32_t height = (*destination)->bounds.bottom - (*destination)->bounds.top;
    std::vector<Point> outline;
    Point at = ToPicture(vertices[0], height);
    outline.push_back(at);
    // A start vertex, then (control, control, end) groups; an incomplete last group is ignored.
    for (size_t i = 1; i + 2 < vertices.Size(); i += 3) {
        const Point c0 = ToPicture(vertices[i], height), c1 = ToPicture(vertices[i + 1], height);
        const Point end = ToPicture(vertices[i + 2], height);
        AppendCubic(outline, at, c0, c1, end);
        at = end;
    }
    return RenderOutline(destination, source, outline);
} catch (const std::bad_alloc&) {
    return -1;
}
