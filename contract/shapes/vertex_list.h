// Polygon vertices for the host polygon renderer (DoRenderPolygon, DoRenderPolyBezier).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// One vertex in frame pixels: x from the frame's left edge, y measured upward from its bottom edge
// (0 is the bottom edge, the frame height the top edge).
struct FloatPoint {
    float x;
    float y;
};

// An ordered, growable list of vertices, owned by one render call. The renderer closes the outline
// itself (the last vertex joins the first). Growing may throw std::bad_alloc; the storage is
// released by the destructor on every path, that exception included.
struct VertexList {
    std::vector<FloatPoint> points;

    void Append(float x, float y) { points.push_back({x, y}); }
    void Append(FloatPoint p) { points.push_back(p); }
    // From integer coordinates, the form most transitions compute their outlines in.
    void Append(int32_t x, int32_t y) { points.push_back({float(x), float(y)}); }
    // Size 0, storage kept, ready for the next polygon of the same frame.
    void Empty() { points.clear(); }

    size_t Size() const { return points.size(); }
    bool IsEmpty() const { return points.empty(); }
    const FloatPoint* Data() const { return points.data(); }
    const FloatPoint& operator[](size_t i) const { return points[i]; }
};
