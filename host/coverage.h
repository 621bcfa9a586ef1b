// Exact-area coverage of a closed outline, one picture row at a time, for the polygon renderer
// and the quad warp.
//
// Every edge adds, to the cells of a row it crosses, the change of coverage it causes there; a
// running sum along the row gives each pixel's winding-weighted share inside the outline. Only
// the cells edges touch are visited: between two of them the coverage is constant, so the
// painter receives runs, paint.Run(row, x0, x1, coverage) with coverage the signed running sum
// (its magnitude may exceed 1 where windings add up), then paint.EndRow(row). An edge on a whole
// pixel boundary gives exactly 0 and 1, so such shapes match a rectangle copy pixel for pixel.
//
// The cells hold `Cell` (double for the polygon renderer, float for the warp); painters decide
// how a coverage becomes a weight. Parts of the outline left of the picture add their full height
// to the first pixel, parts right of it nothing; rows outside [0, height) are not visited.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace coverage {

struct Point {
    double x, y;  // picture coordinates: x from the left edge, y down from the top edge
};

// The coverage changes of one row of `width` pixels.
template <class Cell>
class Row {
public:
    explicit Row(int32_t width);

    // A segment lying within the row band, from x0 to x1, any x; d is its signed height: the
    // coverage it adds to every pixel right of it.
    void AddSegment(Point a, Point b, double d);

    // The touched cells in ascending order with their changes; then Clear() for the next row.
    const std::vector<int32_t>& Sorted();
    Cell At(int32_t cell) const { return cells_[size_t(cell)]; }
    void Clear();

private:
    void Add(int64_t cell, double amount);
    void AddInside(double x0, double x1, double d);

    int32_t width_;
    std::vector<Cell> cells_;       // width + 1 cells; the last one takes what lies past the edge
    std::vector<int32_t> touched_;  // cells with a change, without duplicates
    std::vector<uint8_t> marked_;
};

extern template class Row<float>;
extern template class Row<double>;

struct Edge {
    Point top, bottom;  // top.y < bottom.y
    double winding;     // +1 when the outline runs downward, -1 upward
};

// The non-horizontal edges of a closed outline (the last point joins the first), in outline
// order; false when a point is not finite.
bool EdgesOf(const Point* outline, size_t n, std::vector<Edge>& edges);

// Paints the coverage of `outline` over rows [0, height) of a picture `width` pixels wide. -1
// when a point is not finite (nothing is painted), else 0.
template <class Cell, class Paint>
int32_t Rasterize(const Point* outline, size_t n, int32_t width, int32_t height, Paint& paint) {
    std::vector<Edge> edges;
    if (!EdgesOf(outline, n, edges)) return -1;
    if (edges.empty() || width <= 0) return 0;  // no area
    double minY = edges[0].top.y, maxY = edges[0].bottom.y;
    for (const Edge& e : edges) minY = std::min(minY, e.top.y), maxY = std::max(maxY, e.bottom.y);
    std::sort(edges.begin(), edges.end(),
              [](const Edge& a, const Edge& b) { return a.top.y < b.top.y; });
    const int32_t firstRow = int32_t(std::max(0.0, std::floor(minY)));
    const int32_t lastRow = int32_t(std::min(double(height), std::ceil(maxY)));
    Row<Cell> row(width);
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
        Cell sum = 0;
        int32_t runStart = 0;
        for (int32_t c : row.Sorted()) {
            const Cell change = row.At(c);
            if (change == 0) continue;
            paint.Run(y, runStart, c, sum);
            runStart = c;
            sum += change;
        }
        paint.Run(y, runStart, width, sum);
        paint.EndRow(y);
        row.Clear();
    }
    return 0;
}

}  // namespace coverage
