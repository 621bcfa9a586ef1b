// One-pass composites for the transitions that show B over part of A: instead of copying A over
// the whole frame and B over it, A is written only where B will not be, so each pixel is written
// once. They give the same bytes as the two copies only when the three frames share their bounds
// and one four-channel format; otherwise callers keep the two copies.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "contract/record.h"
#include "contract/shapes/vertex_list.h"
#include "contract/types.h"
#include "framework/shapes/shape_region.h"

// On by default; tests turn it off to compare the one-pass composites with the two copies.
void UseRegionPaths(bool on);
bool RegionPathsOn();

// Whether the one-pass composites may stand in for the two copies for this record's frames.
bool ComposesInOnePass(const TransitionRecord& r);

// Rectangles of B (bounds coordinates) shown over A, in the order they are copied.
class RevealedRects {
public:
    explicit RevealedRects(const TransitionRecord& r);
    void Add(const Rect& rect);
    // The frame: A everywhere, then B over each rectangle, in one pass when the frames allow it.
    void Compose() const;

private:
    const TransitionRecord& r_;
    std::vector<Rect> rects_;
};

// For a shape the host then draws from B with anti-aliased edges: the pixels of row y (counted
// from the frame's top, x from its left) in [left, right) that the shape covers wholly; any other
// pixel of the row may be partly covered and keeps A under it.
struct RowInterior {
    int32_t left, right;
};

// Copies source onto the destination except where the shape surely covers whole pixels (rows
// counted from the frame's top); when the one-pass composites do not apply, the whole source.
void CopyOutsideInterior(const TransitionRecord& r, TavlHand source,
                         const std::function<RowInterior(int32_t)>& interior);

// Row interiors of a convex polygon given in the host renderer's coordinates (x from the left
// edge, y up from the bottom edge), for a frame `height` rows high. Pixels within a margin of the
// outline are left out, so rounding never makes a partly covered pixel look whole.
class ConvexInterior {
public:
    ConvexInterior(const FloatPoint* points, size_t count, int32_t height);
    RowInterior operator()(int32_t y) const;

private:
    bool Across(double y, double& lo, double& hi) const;  // the outline's extent along y
    std::vector<FloatPoint> points_;
    int32_t height_;
};

// The same for the ellipse centred on (cx, cy) (renderer coordinates) with radii rx, ry, shrunk
// by `margin` pixels: for curves the host draws as straight pieces close to that ellipse.
class EllipseInterior {
public:
    EllipseInterior(double cx, double cy, double rx, double ry, double margin, int32_t height);
    RowInterior operator()(int32_t y) const;

private:
    double cx_, cy_, rx_, ry_;
    int32_t height_;
};
