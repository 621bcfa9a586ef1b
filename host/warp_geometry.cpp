/*
 * Builds the matrices that take a destination position back to the source, and measures and clips
 * what they apply to. PieceOf goes from the destination quad back to a unit square or triangle and
 * on to the source quad, so it needs only forward maps and an adjugate. The matrices are
 * homogeneous: a common factor, even a negative one, cancels in the division by W. ClipToPicture
 * cuts the outline to the picture, and MaxFootprint evaluates a finished map at given points.
 * Nothing here keeps state between calls.
 */
#include "host/warp_geometry.h"

#include <algorithm>
#include <cmath>

namespace warp {

namespace {

// The adjugate: the inverse up to a scale, which a projective map does not care about.
Mat3 Adjugate(const Mat3& a) {
    // No determinant is divided by, so a singular matrix raises no division by zero, but its
    // result is singular too. For diag(2, 4, 1) this gives diag(4, 2, 8), which is 8 times the
    // inverse.
    const auto& m = a.m;
    Mat3 r;
    r.m[0][0] = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    r.m[0][1] = m[0][2] * m[2][1] - m[0][1] * m[2][2];
    r.m[0][2] = m[0][1] * m[1][2] - m[0][2] * m[1][1];
    r.m[1][0] = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    r.m[1][1] = m[0][0] * m[2][2] - m[0][2] * m[2][0];
    r.m[1][2] = m[0][2] * m[1][0] - m[0][0] * m[1][2];
    r.m[2][0] = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    r.m[2][1] = m[0][1] * m[2][0] - m[0][0] * m[2][1];
    r.m[2][2] = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    return r;
}

// Scales the matrix so its largest entry is 1 (keeps products of huge coordinates in range).
Mat3 Normalized(Mat3 a) {
    double big = 0;
    for (auto& row : a.m)
        for (double v : row) big = std::max(big, std::fabs(v));
    // Largest means by magnitude, so an entry of -8 ends as -1. An all-zero matrix, or one with an
    // infinite entry, is returned unchanged.
    if (big > 0 && std::isfinite(big))
        for (auto& row : a.m)
            for (double& v : row) v /= big;
    return a;
}

// The projective map of the unit square (0,0), (1,0), (1,1), (0,1) onto a convex quad, in
// homogeneous form (every entry multiplied by the common denominator, so nothing is divided).
Mat3 SquareToQuad(const WarpPoint (&q)[4]) {
    // Both sums are zero for a parallelogram; g and h are then zero and the map is affine.
    const double sx = q[0].x - q[1].x + q[2].x - q[3].x;
    const double sy = q[0].y - q[1].y + q[2].y - q[3].y;
    const double dx1 = q[1].x - q[2].x, dx2 = q[3].x - q[2].x;
    const double dy1 = q[1].y - q[2].y, dy2 = q[3].y - q[2].y;
    // The sign follows the quad's winding: the unit square itself gives den = -1 and the matrix
    // -I, which is still the identity map.
    const double den = dx1 * dy2 - dx2 * dy1;
    const double g = sx * dy2 - dx2 * sy;
    const double h = dx1 * sy - sx * dy1;
    Mat3 r;
    r.m[0][0] = (q[1].x - q[0].x) * den + g * q[1].x;
    r.m[0][1] = (q[3].x - q[0].x) * den + h * q[3].x;
    r.m[0][2] = q[0].x * den;
    r.m[1][0] = (q[1].y - q[0].y) * den + g * q[1].y;
    r.m[1][1] = (q[3].y - q[0].y) * den + h * q[3].y;
    r.m[1][2] = q[0].y * den;
    r.m[2][0] = g;
    r.m[2][1] = h;
    r.m[2][2] = den;
    return r;
}

// Turn at each corner of the quad; convex when all four turn the same way (none straight).
bool StrictlyConvex(const WarpPoint (&q)[4]) {
    int positive = 0, negative = 0;
    for (int i = 0; i < 4; ++i) {
        const double z = Cross(q[i], q[(i + 1) & 3], q[(i + 2) & 3]);
        positive += z > 0;
        negative += z < 0;
    }
    // A straight corner has z = 0 and counts for neither side, so a triangle given as four corners
    // fails. A bow-tie turns twice each way and fails too.
    return positive == 4 || negative == 4;
}

// Sutherland-Hodgman against one half-plane: keeps points with sign * (coord - limit) <= 0.
std::vector<WarpPoint> ClipAgainst(const std::vector<WarpPoint>& in, bool alongX, double limit,
                                   double sign) {
    std::vector<WarpPoint> out;
    const size_t n = in.size();
    for (size_t i = 0; i < n; ++i) {
        const WarpPoint a = in[i], b = in[(i + 1) % n];
        const double da = sign * ((alongX ? a.x : a.y) - limit);
        const double db = sign * ((alongX ? b.x : b.y) - limit);
        if (da <= 0) out.push_back(a);
        // Only a strict crossing adds a point, so a corner exactly on the limit is not doubled,
        // and da - db cannot be zero. From x = -2 to x = 6 against limit 0 with sign -1, da = 2,
        // db = -6 and t = 0.25.
        if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
            const double t = da / (da - db);
            WarpPoint p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
            // Set exactly, since rounding in the interpolation could leave the point just past the
            // limit.
            if (alongX)
                p.x = limit;
            else
                p.y = limit;
            out.push_back(p);
        }
    }
    return out;
}

}  // namespace

// The product applies b first, then a.
Mat3 Mul(const Mat3& a, const Mat3& b) {
    Mat3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    return r;
}

// The columns are the two edges from a, then a itself, so (1, 0) lands on b and (0, 1) on c.
Mat3 UnitToTriangle(WarpPoint a, WarpPoint b, WarpPoint c) {
    return Mat3{{{b.x - a.x, c.x - a.x, a.x}, {b.y - a.y, c.y - a.y, a.y}, {0, 0, 1}}};
}

double Cross(WarpPoint o, WarpPoint a, WarpPoint b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// PieceOf does not make this check itself; a NaN there would fail its comparisons without notice.
bool AllFinite(const WarpPoint* p, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(p[i].x) || !std::isfinite(p[i].y)) return false;
    return true;
}

// Expects a freshly made piece: split is set here for two triangles but not cleared for a single
// map.
bool PieceOf(const WarpPoint (&sourceQuad)[4], const WarpPoint (&destQuad)[4], Piece& piece) {
    std::copy(destQuad, destQuad + 4, piece.poly);
    if (StrictlyConvex(destQuad) && StrictlyConvex(sourceQuad)) {
        piece.map[0] = Normalized(Mul(SquareToQuad(sourceQuad), Adjugate(SquareToQuad(destQuad))));
    } else {
        int r = 0;  // the split runs from corner r to corner r + 2; a reflex corner if there is one
        const double turn = Cross(destQuad[0], destQuad[1], destQuad[2]) +
                            Cross(destQuad[2], destQuad[3], destQuad[0]);
        for (int i = 0; i < 4; ++i) {
            const double z = Cross(destQuad[(i + 3) & 3], destQuad[i], destQuad[(i + 1) & 3]);
            // Corners i and i + 2 share a diagonal, so i & 1 names it. For (0,0), (4,0), (1,1),
            // (0,4) the turn is 8 and corner 2 gives -8, so r = 0 and the split runs from corner 0
            // to corner 2.
            if (z * turn < 0) r = i & 1;
        }
        const int tri[2][3] = {{r, r + 1, (r + 2) & 3}, {r, (r + 2) & 3, (r + 3) & 3}};
        bool flat[2];
        for (int k = 0; k < 2; ++k) {
            const int* t = tri[k];
            flat[k] = Cross(destQuad[t[0]], destQuad[t[1]], destQuad[t[2]]) == 0;
            const Mat3 toDest = UnitToTriangle(destQuad[t[0]], destQuad[t[1]], destQuad[t[2]]);
            const Mat3 toSource =
                UnitToTriangle(sourceQuad[t[0]], sourceQuad[t[1]], sourceQuad[t[2]]);
            piece.map[k] = Normalized(Mul(toSource, Adjugate(toDest)));
        }
        if (flat[0] && flat[1]) return false;  // no area: nothing to draw
        // A flat triangle's map is singular, so the other triangle's map serves both sides of the
        // diagonal.
        if (flat[0]) piece.map[0] = piece.map[1];
        if (flat[1]) piece.map[1] = piece.map[0];
        // The diagonal's line, signed so that triangle 0's far corner lies on its positive side.
        const WarpPoint a = destQuad[r], c = destQuad[(r + 2) & 3], b = destQuad[r + 1];
        // The expression equals Cross(a, c, p) for a point p, zero along the diagonal. If b lies
        // on it too, triangle 0 is flat and both maps are equal, so the sign no longer matters.
        piece.la = -(c.y - a.y), piece.lb = c.x - a.x,
        piece.lc = -(piece.la * a.x + piece.lb * a.y);
        if (piece.la * b.x + piece.lb * b.y + piece.lc < 0)
            piece.la = -piece.la, piece.lb = -piece.lb, piece.lc = -piece.lc;
        piece.split = true;
    }
    return true;
}

std::vector<WarpPoint> ClipToPicture(const WarpPoint* poly, int n, int width, int height) {
    std::vector<WarpPoint> p(poly, poly + n);
    p = ClipAgainst(p, true, 0.0, -1.0);
    // Once fewer than three points remain, the other sides are skipped and the short list tells
    // the caller nothing is left.
    if (p.size() >= 3) p = ClipAgainst(p, true, double(width), 1.0);
    if (p.size() >= 3) p = ClipAgainst(p, false, 0.0, -1.0);
    if (p.size() >= 3) p = ClipAgainst(p, false, double(height), 1.0);
    return p;
}

double MaxFootprint(const Mat3& map, const std::vector<WarpPoint>& pts) {
    const auto& m = map.m;
    double worst = 0;
    for (const WarpPoint& p : pts) {
        const double W = m[2][0] * p.x + m[2][1] * p.y + m[2][2];
        // A point on the map's horizon has no source position and is skipped; if every point is
        // skipped the result is 0.
        if (W == 0) continue;
        const double inv = 1.0 / W;
        const double U = (m[0][0] * p.x + m[0][1] * p.y + m[0][2]) * inv;
        const double V = (m[1][0] * p.x + m[1][1] * p.y + m[1][2]) * inv;
        // The quotient rule gives how far U and V move per destination pixel in x, and below in y.
        // The longer step counts, squared: a map that doubles x and triples y gives 9.
        const double ux = (m[0][0] - U * m[2][0]) * inv, vx = (m[1][0] - V * m[2][0]) * inv;
        const double uy = (m[0][1] - U * m[2][1]) * inv, vy = (m[1][1] - V * m[2][1]) * inv;
        const double r = std::max(ux * ux + vx * vx, uy * uy + vy * vy);
        if (std::isfinite(r)) worst = std::max(worst, r);
    }
    return worst;
}

}  // namespace warp
