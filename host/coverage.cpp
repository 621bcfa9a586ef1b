/*
 * Accumulates the signed coverage of outline edges along one row of pixels. EdgesOf turns a closed
 * outline into edges of increasing y with a direction. AddSegment clips a segment to the row's
 * width, and AddInside spreads its amount d over cells as differences, so that a running sum from
 * the left gives each pixel's coverage. Sorted then lists the cells written, and Clear must run
 * before the row is reused.
 */
#include "host/coverage.h"

namespace coverage {

template <class Cell>
Row<Cell>::Row(int32_t width)
    : width_(width), cells_(size_t(width) + 1), marked_(size_t(width) + 1) {}

template <class Cell>
void Row<Cell>::Add(int64_t cell, double amount) {
    if (cell >= width_) return;  // right of the picture: changes no visible pixel
    const int32_t c = cell < 0 ? 0 : int32_t(cell);
    // A separate mark is needed because contributions of opposite sign can bring a touched cell
    // back to zero.
    if (!marked_[size_t(c)]) {
        marked_[size_t(c)] = 1;
        touched_.push_back(c);
    }
    cells_[size_t(c)] += Cell(amount);
}

// Both x within [0, width].
template <class Cell>
void Row<Cell>::AddInside(double x0, double x1, double d) {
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
    // Across several cells: the triangle in the first cell, equal slices in the middle ones and
    // the rest in the last.
    const double s = 1.0 / (x1 - x0);
    const double x0f = x0 - f0;
    const double a0 = 0.5 * s * (1.0 - x0f) * (1.0 - x0f);
    const double x1f = x1 - c1 + 1.0;
    const double am = 0.5 * s * x1f * x1f;
    Add(i0, d * a0);
    if (i1 == i0 + 2) {
        Add(i0 + 1, d * (1.0 - a0 - am));
    } else {
        // For x 0.5 to 2.5 and d = 1, cells 0 to 3 get 0.0625, 0.4375, 0.4375 and 0.0625, summing
        // to d.
        const double a1 = s * (1.5 - x0f);
        Add(i0 + 1, d * (a1 - a0));
        for (int64_t i = i0 + 2; i < i1 - 1; ++i) Add(i, d * s);
        const double a2 = a1 + double(i1 - i0 - 3) * s;
        Add(i1 - 1, d * (1.0 - a2 - am));
    }
    Add(i1, d * am);
}

template <class Cell>
void Row<Cell>::AddSegment(Point a, Point b, double d) {
    if (d == 0.0) return;
    const double w = width_;
    auto yAt = [&](double x) { return a.y + (x - a.x) * (b.y - a.y) / (b.x - a.x); };
    if (a.x > b.x) std::swap(a, b);
    const double total = std::fabs(b.y - a.y);
    auto part = [&](double from, double to) {
        return total > 0 ? d * std::fabs(to - from) / total : 0.0;
    };
    // Past these two returns, a vertical segment lies strictly inside and needs no cut, so yAt
    // never divides by zero.
    if (b.x <= 0.0) return Add(0, d);
    if (a.x >= w) return;
    Point lo = a, hi = b;
    if (lo.x < 0.0) {
        const Point cut{0.0, yAt(0.0)};
        // The part left of the picture still covers every pixel to its right, so its share by
        // height goes into cell 0.
        Add(0, part(lo.y, cut.y));
        lo = cut;
    }
    if (hi.x > w) hi = {w, yAt(w)};
    AddInside(lo.x, hi.x, part(lo.y, hi.y));
}

template <class Cell>
const std::vector<int32_t>& Row<Cell>::Sorted() {
    std::sort(touched_.begin(), touched_.end());
    return touched_;
}

template <class Cell>
void Row<Cell>::Clear() {
    // Resets only touched cells, sparing a pass over the full width.
    for (int32_t c : touched_) {
        cells_[size_t(c)] = 0;
        marked_[size_t(c)] = 0;
    }
    touched_.clear();
}

template class Row<float>;
template class Row<double>;

bool EdgesOf(const Point* outline, size_t n, std::vector<Edge>& edges) {
    edges.clear();
    for (size_t i = 0; i < n; ++i) {
        const Point a = outline[i], b = outline[(i + 1) % n];
        // On failure, edges may already hold earlier entries.
        if (!std::isfinite(a.x) || !std::isfinite(a.y)) return false;
        if (a.y == b.y) continue;  // horizontal edges change no coverage
        edges.push_back(a.y < b.y ? Edge{a, b, 1.0} : Edge{b, a, -1.0});
    }
    return true;
}

}  // namespace coverage
