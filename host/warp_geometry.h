// The quad warp's geometry: the projective (or two affine) maps from destination pixels back to
// the source, the clip of the destination quad to the picture, and the footprint of a map (how
// many source pixels one destination pixel spans), which chooses the sampling levels.
#pragma once
#include <vector>

#include "host/warp.h"

namespace warp {

// 3 x 3 matrix acting on (x, y, 1) column vectors.
struct Mat3 {
    double m[3][3];
};

Mat3 Mul(const Mat3& a, const Mat3& b);

// The affine map of the unit triangle (0,0), (1,0), (0,1) onto a triangle.
Mat3 UnitToTriangle(WarpPoint a, WarpPoint b, WarpPoint c);

// The turn o -> a -> b (twice the signed area of the triangle).
double Cross(WarpPoint o, WarpPoint a, WarpPoint b);
bool AllFinite(const WarpPoint* p, int n);

// Clamps without a library call; a NaN becomes the lower bound.
inline double ClampD(double v, double lo, double hi) {
    v = v > lo ? v : lo;
    return v < hi ? v : hi;
}
inline float ClampF(float v, float lo, float hi) {
    v = v > lo ? v : lo;
    return v < hi ? v : hi;
}

// What is drawn: the destination quad, and the map from destination to source, or two maps
// chosen by the side of a diagonal on which the pixel lies (a quad drawn as two triangles).
struct Piece {
    WarpPoint poly[4];
    Mat3 map[2];
    bool split = false;
    double la = 0, lb = 0, lc = 0;  // the diagonal: la * x + lb * y + lc >= 0 takes map[0]
    const Mat3& MapAt(double x, double y) const {
        return !split || la * x + lb * y + lc >= 0 ? map[0] : map[1];
    }
};

// The maps of a drawing of sourceQuad onto destQuad: the whole quad with a projective map when
// both quads are convex, otherwise two triangles split along a diagonal that lies inside the
// destination, each mapped affinely. False when the destination has no area.
bool PieceOf(const WarpPoint (&sourceQuad)[4], const WarpPoint (&destQuad)[4], Piece& piece);

// The polygon clipped to the picture [0, width] x [0, height]; fewer than three points when
// nothing of it lies inside.
std::vector<WarpPoint> ClipToPicture(const WarpPoint* poly, int n, int width, int height);

// Largest squared footprint of the inverse map over the points.
double MaxFootprint(const Mat3& map, const std::vector<WarpPoint>& pts);

}  // namespace warp
