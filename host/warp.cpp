// The quadrilateral warp engine behind the drawing callbacks and IR_WarpAffineQuad.
#include "host/warp.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "contract/host/image_renderer.h"
#include "host/pixel_formats.h"

namespace {

int BytesPerPixel(WarpChannels c) {
    switch (c) {
        case WarpChannels::kU8:
            return 4;
        case WarpChannels::kU16:
            return 8;
        case WarpChannels::kF32:
            return 16;
        default:
            return 0;
    }
}

// ---- geometry ----

// 3 x 3 matrix acting on (x, y, 1) column vectors.
struct Mat3 {
    double m[3][3];
};

Mat3 Mul(const Mat3& a, const Mat3& b) {
    Mat3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    return r;
}

// The adjugate: the inverse up to a scale, which a projective map does not care about.
Mat3 Adjugate(const Mat3& a) {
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
    if (big > 0 && std::isfinite(big))
        for (auto& row : a.m)
            for (double& v : row) v /= big;
    return a;
}

// The projective map of the unit square (0,0), (1,0), (1,1), (0,1) onto a convex quad, in
// homogeneous form (every entry multiplied by the common denominator, so nothing is divided).
Mat3 SquareToQuad(const WarpPoint (&q)[4]) {
    const double sx = q[0].x - q[1].x + q[2].x - q[3].x;
    const double sy = q[0].y - q[1].y + q[2].y - q[3].y;
    const double dx1 = q[1].x - q[2].x, dx2 = q[3].x - q[2].x;
    const double dy1 = q[1].y - q[2].y, dy2 = q[3].y - q[2].y;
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

// The affine map of the unit triangle (0,0), (1,0), (0,1) onto a triangle.
Mat3 UnitToTriangle(WarpPoint a, WarpPoint b, WarpPoint c) {
    return Mat3{{{b.x - a.x, c.x - a.x, a.x}, {b.y - a.y, c.y - a.y, a.y}, {0, 0, 1}}};
}

double Cross(WarpPoint o, WarpPoint a, WarpPoint b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Turn at each corner of the quad; convex when all four turn the same way (none straight).
bool StrictlyConvex(const WarpPoint (&q)[4]) {
    int positive = 0, negative = 0;
    for (int i = 0; i < 4; ++i) {
        const double z = Cross(q[i], q[(i + 1) & 3], q[(i + 2) & 3]);
        positive += z > 0;
        negative += z < 0;
    }
    return positive == 4 || negative == 4;
}

bool AllFinite(const WarpPoint* p, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(p[i].x) || !std::isfinite(p[i].y)) return false;
    return true;
}

// ---- coverage ----

// Exact area coverage of a polygon over a block of pixels: signed areas accumulated per cell, then
// summed along each row (the running sum is the winding-weighted share of the pixel covered).
struct Coverage {
    int x0 = 0, y0 = 0, w = 0, h = 0;  // the block, in destination pixels
    float* cells = nullptr;            // h rows of w + 2 cells
    float* Row(int y) { return cells + size_t(y) * size_t(w + 2); }
};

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
        if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
            const double t = da / (da - db);
            WarpPoint p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
            if (alongX)
                p.x = limit;
            else
                p.y = limit;
            out.push_back(p);
        }
    }
    return out;
}

void AddEdge(Coverage& c, WarpPoint p0, WarpPoint p1) {
    if (p0.y == p1.y) return;
    double dir = 1.0;
    if (p0.y > p1.y) {
        std::swap(p0, p1);
        dir = -1.0;
    }
    const double dxdy = (p1.x - p0.x) / (p1.y - p0.y);
    double x = p0.x;
    const int yStart = std::max(0, int(std::floor(p0.y)));
    const int yEnd = std::min(c.h, int(std::ceil(p1.y)));
    for (int y = yStart; y < yEnd; ++y) {
        float* row = c.Row(y);
        const double dy = std::min(double(y + 1), p1.y) - std::max(double(y), p0.y);
        const double xNext = x + dxdy * dy;
        const double d = dy * dir;
        const double xa = std::min(x, xNext), xb = std::max(x, xNext);
        const double xaFloor = std::floor(xa);
        const int ia = std::clamp(int(xaFloor), 0, c.w);
        const double xbCeil = std::ceil(xb);
        const int ib = std::clamp(int(xbCeil), 0, c.w + 1);
        if (ib <= ia + 1) {
            // The edge stays within one pixel column in this row.
            const double mid = 0.5 * (x + xNext) - xaFloor;
            row[ia] += float(d - d * mid);
            row[ia + 1] += float(d * mid);
        } else {
            const double s = 1.0 / (xb - xa);
            const double fa = xa - xaFloor;
            const double a0 = 0.5 * s * (1 - fa) * (1 - fa);
            const double fb = xb - xbCeil + 1.0;
            const double am = 0.5 * s * fb * fb;
            row[ia] += float(d * a0);
            if (ib == ia + 2) {
                row[ia + 1] += float(d * (1.0 - a0 - am));
            } else {
                const double a1 = s * (1.5 - fa);
                row[ia + 1] += float(d * (a1 - a0));
                for (int i = ia + 2; i < ib - 1; ++i) row[i] += float(d * s);
                const double a2 = a1 + double(ib - ia - 3) * s;
                row[ib - 1] += float(d * (1.0 - a2 - am));
            }
            row[ib] += float(d * am);
        }
        x = xNext;
    }
}

// Clips the polygon to the destination picture and accumulates its coverage; false when it
// covers no pixel.
bool BuildCoverage(const WarpPoint* poly, int n, int width, int height, Coverage& c) {
    std::vector<WarpPoint> p(poly, poly + n);
    p = ClipAgainst(p, true, 0.0, -1.0);
    if (p.size() >= 3) p = ClipAgainst(p, true, double(width), 1.0);
    if (p.size() >= 3) p = ClipAgainst(p, false, 0.0, -1.0);
    if (p.size() >= 3) p = ClipAgainst(p, false, double(height), 1.0);
    if (p.size() < 3) return false;
    double minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const WarpPoint& q : p) {
        minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
    }
    c.x0 = std::clamp(int(std::floor(minX)), 0, width);
    c.y0 = std::clamp(int(std::floor(minY)), 0, height);
    c.w = std::clamp(int(std::ceil(maxX)), 0, width) - c.x0;
    c.h = std::clamp(int(std::ceil(maxY)), 0, height) - c.y0;
    if (c.w <= 0 || c.h <= 0) return false;
    // The cells are kept per thread from one drawing to the next (a 1080p frame needs 8 MB).
    thread_local std::vector<float> scratch;
    scratch.assign(size_t(c.w + 2) * size_t(c.h), 0.0f);
    c.cells = scratch.data();
    for (size_t i = 0; i < p.size(); ++i) {
        const WarpPoint a = p[i], b = p[(i + 1) % p.size()];
        AddEdge(c, {a.x - c.x0, a.y - c.y0}, {b.x - c.x0, b.y - c.y0});
    }
    return true;
}

// ---- pixels ----

template <class T>
constexpr float ChannelMax() {
    if constexpr (std::is_same_v<T, uint8_t>)
        return 255.0f;
    else if constexpr (std::is_same_v<T, uint16_t>)
        return 65535.0f;
    else
        return 0.0f;  // float channels are not clamped
}

template <class T>
T StoreChannel(float v) {
    if constexpr (std::is_same_v<T, float>) {
        return v;
    } else {
        v += 0.5f;
        v = v > 0.0f ? v : 0.0f;
        return T(v < ChannelMax<T>() ? v : ChannelMax<T>());
    }
}

// One level of the sampling pyramid: four channels of T per pixel.
template <class T>
struct Level {
    const uint8_t* base = nullptr;  // top row
    ptrdiff_t step = 0;             // bytes between rows
    int w = 0, h = 0;
    std::vector<T> owned;  // storage of levels built here
    const T* Px(int x, int y) const { return reinterpret_cast<const T*>(base + y * step) + 4 * x; }
};

// The 2 x 2 average of four 8-bit pixels, (sum + 2) >> 2 per channel, two channels per lane pair.
inline uint32_t Average4(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    const uint32_t m = 0x00FF00FF;
    const uint32_t rb = (a & m) + (b & m) + (c & m) + (d & m) + 0x00020002;
    const uint32_t ga =
        ((a >> 8) & m) + ((b >> 8) & m) + ((c >> 8) & m) + ((d >> 8) & m) + 0x00020002;
    return ((rb >> 2) & m) | (((ga >> 2) & m) << 8);
}

template <class T>
void BuildLevel(const Level<T>& from, Level<T>& to) {
    to.w = (from.w + 1) / 2;
    to.h = (from.h + 1) / 2;
    to.owned.resize(size_t(to.w) * size_t(to.h) * 4);
    to.step = ptrdiff_t(to.w) * 4 * ptrdiff_t(sizeof(T));
    to.base = reinterpret_cast<const uint8_t*>(to.owned.data());
    T* out = to.owned.data();
    if constexpr (std::is_same_v<T, uint8_t>) {
        // Same sums as below, four channels at a time.
        for (int y = 0; y < to.h; ++y) {
            const uint8_t* ra = from.base + ptrdiff_t(2 * y) * from.step;
            const uint8_t* rb = from.base + ptrdiff_t(std::min(2 * y + 1, from.h - 1)) * from.step;
            for (int x = 0; x < to.w; ++x, out += 4) {
                const ptrdiff_t xa = 8 * ptrdiff_t(x),
                                xb = 4 * ptrdiff_t(std::min(2 * x + 1, from.w - 1));
                uint32_t a, b, c, d;
                std::memcpy(&a, ra + xa, 4), std::memcpy(&b, ra + xb, 4);
                std::memcpy(&c, rb + xa, 4), std::memcpy(&d, rb + xb, 4);
                const uint32_t v = Average4(a, b, c, d);
                std::memcpy(out, &v, 4);
            }
        }
        return;
    }
    for (int y = 0; y < to.h; ++y) {
        const int ya = 2 * y, yb = std::min(2 * y + 1, from.h - 1);
        for (int x = 0; x < to.w; ++x) {
            const int xa = 2 * x, xb = std::min(2 * x + 1, from.w - 1);
            const T* p00 = from.Px(xa, ya);
            const T* p10 = from.Px(xb, ya);
            const T* p01 = from.Px(xa, yb);
            const T* p11 = from.Px(xb, yb);
            for (int k = 0; k < 4; ++k) {
                if constexpr (std::is_same_v<T, float>) {
                    *out++ = (p00[k] + p10[k] + p01[k] + p11[k]) * 0.25f;
                } else {
                    *out++ = T((unsigned(p00[k]) + p10[k] + p01[k] + p11[k] + 2) >> 2);
                }
            }
        }
    }
}

// Bilinear sample at level coordinates (pixel centres at integers), clamped to the level.
template <class T>
void SampleBilinear(const Level<T>& l, float u, float v, float out[4]) {
    u = u > 0.0f ? u : 0.0f;
    u = u < float(l.w - 1) ? u : float(l.w - 1);
    v = v > 0.0f ? v : 0.0f;
    v = v < float(l.h - 1) ? v : float(l.h - 1);
    const int x0 = int(u), y0 = int(v);
    const float fx = u - float(x0), fy = v - float(y0);
    const int x1 = std::min(x0 + 1, l.w - 1), y1 = std::min(y0 + 1, l.h - 1);
    const T* a = l.Px(x0, y0);
    const T* b = l.Px(x1, y0);
    const T* c = l.Px(x0, y1);
    const T* d = l.Px(x1, y1);
    for (int k = 0; k < 4; ++k) {
        const float top = float(a[k]) + (float(b[k]) - float(a[k])) * fx;
        const float bottom = float(c[k]) + (float(d[k]) - float(c[k])) * fx;
        out[k] = top + (bottom - top) * fy;
    }
}

// log2 approximated from the float's exponent and mantissa (exact at powers of two).
inline float FastLog2(float x) {
    uint32_t bits;
    std::memcpy(&bits, &x, 4);
    const int e = int((bits >> 23) & 255) - 127;
    return float(e) + float(bits & 0x7fffff) * (1.0f / 8388608.0f);
}

template <class T>
struct Source {
    std::vector<Level<T>> levels;  // level 0 views the source region; others are box-filtered
    double ox = 0, oy = 0;         // region origin in source pixels
};

// The per-pixel work of one drawing: destination pixel -> source point -> sample -> blend.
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

// Clamps without a library call; a NaN becomes the lower bound.
inline double ClampD(double v, double lo, double hi) {
    v = v > lo ? v : lo;
    return v < hi ? v : hi;
}
inline float ClampF(float v, float lo, float hi) {
    v = v > lo ? v : lo;
    return v < hi ? v : hi;
}

// Where a destination pixel centre samples the source: region coordinates and pyramid level.
struct Spot {
    double u, v;  // source pixels from the region's origin
    float level;  // 0 for level 0 only, else log2 of the footprint
};

template <class T>
struct Drawer {
    const Source<T>* src;
    const Piece* piece;
    bool minify;

    Spot Locate(double dx, double dy) const {
        const auto& m = piece->MapAt(dx, dy).m;
        const double U = m[0][0] * dx + m[0][1] * dy + m[0][2];
        const double V = m[1][0] * dx + m[1][1] * dy + m[1][2];
        const double W = m[2][0] * dx + m[2][1] * dy + m[2][2];
        const double inv = 1.0 / W;
        // Far-off or undefined points are clamped before any conversion.
        Spot s{ClampD(U * inv - src->ox, -1.0, 1e7), ClampD(V * inv - src->oy, -1.0, 1e7), 0.0f};
        if (minify) {
            // Footprint: the longer of the two derivative vectors of the inverse map.
            const double ux = (m[0][0] - U * inv * m[2][0]) * inv;
            const double vx = (m[1][0] - V * inv * m[2][0]) * inv;
            const double uy = (m[0][1] - U * inv * m[2][1]) * inv;
            const double vy = (m[1][1] - V * inv * m[2][1]) * inv;
            const double rho2 = std::max(ux * ux + vx * vx, uy * uy + vy * vy);
            if (rho2 > 1.0 && rho2 < 1e30) s.level = 0.5f * FastLog2(float(rho2));
        }
        return s;
    }

    // Trilinear between the two levels about the footprint; bilinear at level 0 when magnifying.
    template <class Sampler, class Out>
    void Trilinear(const Spot& s, Sampler sample, Out (&out)[4]) const {
        const int top = int(src->levels.size()) - 1;
        if (s.level <= 0.0f || top == 0) {
            sample(src->levels[0], s.u - 0.5, s.v - 0.5, out);
            return;
        }
        const int l0 = std::min(int(s.level), top);
        const float frac = l0 == top ? 0.0f : s.level - float(l0);
        const double scale0 = 1.0 / double(1 << l0);
        sample(src->levels[size_t(l0)], s.u * scale0 - 0.5, s.v * scale0 - 0.5, out);
        if (frac > 0.0f) {
            Out next[4];
            sample(src->levels[size_t(l0 + 1)], s.u * scale0 * 0.5 - 0.5, s.v * scale0 * 0.5 - 0.5,
                   next);
            for (int k = 0; k < 4; ++k) out[k] += (next[k] - out[k]) * frac;
        }
    }

    void Sample(double dx, double dy, float out[4]) const {
        const Spot s = Locate(dx, dy);
        float(&o)[4] = *reinterpret_cast<float(*)[4]>(out);
        Trilinear(
            s,
            [](const Level<T>& l, double u, double v, float(&r)[4]) {
                SampleBilinear(l, float(u), float(v), r);
            },
            o);
    }
};

// ---- the 8-bit fast path ----

// Two 8-bit channels per 32-bit lane pair: (a * (256 - w) + b * w + 128) >> 8, w in 0 .. 256.
inline uint32_t LerpPacked(uint32_t a, uint32_t b, uint32_t w) {
    const uint32_t rbA = a & 0x00FF00FF, gaA = (a >> 8) & 0x00FF00FF;
    const uint32_t rbB = b & 0x00FF00FF, gaB = (b >> 8) & 0x00FF00FF;
    const uint32_t rb = ((rbA * (256 - w) + rbB * w + 0x00800080) >> 8) & 0x00FF00FF;
    const uint32_t ga = ((gaA * (256 - w) + gaB * w + 0x00800080) >> 8) & 0x00FF00FF;
    return rb | (ga << 8);
}

inline uint32_t Load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// A source position in 1/65536 pixel, clamped so that it still fits 32 bits in 1/256 pixel.
inline int64_t Sub65536(double v) {
    return int64_t(std::floor(ClampD(v * 65536.0, -65536.0 * 2, 65536.0 * 4e6) + 0.5));
}

#if defined(__SSE2__)
// For weight f: four lanes of 256 - f, then four of f (the two pixels of a pair).
struct LerpWeights {
    alignas(16) int16_t w[256][8];
    constexpr LerpWeights() : w{} {
        for (int f = 0; f < 256; ++f)
            for (int k = 0; k < 4; ++k) w[f][k] = int16_t(256 - f), w[f][k + 4] = int16_t(f);
    }
};
constexpr LerpWeights kLerpWeights;
#endif

// One pyramid level as the fast path reads it, held in locals so stores do not force reloads.
struct PackedLevel {
    const uint8_t* base;
    ptrdiff_t step;
    int32_t w, h, maxU, maxV;
    explicit PackedLevel(const Level<uint8_t>& l)
        : base(l.base),
          step(l.step),
          w(l.w),
          h(l.h),
          maxU((l.w - 1) * 256),
          maxV((l.h - 1) * 256) {}
    // Bilinear at 1/256-pixel coordinates (pixel centres at multiples of 256), clamped; without
    // clamping only for positions that Inside vouched for.
    template <bool kClamp = true>
    uint32_t Sample(int32_t ui, int32_t vi) const {
        if constexpr (kClamp) {
            ui = ui < 0 ? 0 : ui > maxU ? maxU : ui;
            vi = vi < 0 ? 0 : vi > maxV ? maxV : vi;
        }
        const int x0 = ui >> 8, y0 = vi >> 8;
        const ptrdiff_t dx = !kClamp || x0 + 1 < w ? 4 : 0;
        const ptrdiff_t dy = !kClamp || y0 + 1 < h ? step : 0;
        const uint8_t* p = base + ptrdiff_t(y0) * step + 4 * ptrdiff_t(x0);
        const uint32_t fx = uint32_t(ui & 255), fy = uint32_t(vi & 255);
#if defined(__SSE2__)
        // The same arithmetic as LerpPacked, four channels at once in 16-bit lanes.
        const __m128i zero = _mm_setzero_si128();
        const __m128i wx = _mm_load_si128(reinterpret_cast<const __m128i*>(kLerpWeights.w[fx]));
        const __m128i wy = _mm_load_si128(reinterpret_cast<const __m128i*>(kLerpWeights.w[fy]));
        const __m128i half = _mm_set1_epi16(128);
        // Two neighbouring pixels in one load; the last column pairs a pixel with itself.
        const auto pair = [dx](const uint8_t* q) {
            if (dx != 0) return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q));
            const __m128i one = _mm_cvtsi32_si128(int32_t(Load32(q)));
            return _mm_unpacklo_epi32(one, one);
        };
        __m128i t = _mm_unpacklo_epi8(pair(p), zero);
        __m128i b = _mm_unpacklo_epi8(pair(p + dy), zero);
        t = _mm_mullo_epi16(t, wx);
        b = _mm_mullo_epi16(b, wx);
        t = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_si128(t, 8)), half), 8);
        b = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(b, _mm_srli_si128(b, 8)), half), 8);
        __m128i r = _mm_mullo_epi16(_mm_unpacklo_epi64(t, b), wy);
        r = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(r, _mm_srli_si128(r, 8)), half), 8);
        return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(r, zero)));
#else
        const uint32_t top = LerpPacked(Load32(p), Load32(p + dx), fx);
        const uint32_t bottom = LerpPacked(Load32(p + dy), Load32(p + dy + dx), fx);
        return LerpPacked(top, bottom, fy);
#endif
    }
    // Whether every position of a run lies where both neighbours exist (no clamping needed).
    bool Inside(int64_t u, int64_t v, int64_t du, int64_t dv, int n) const {
        const int64_t ue = u + du * (n - 1), ve = v + dv * (n - 1);
        return std::min(u, ue) >= 0 && std::max(u, ue) < int64_t(maxU) * 256 &&
               std::min(v, ve) >= 0 && std::max(v, ve) < int64_t(maxV) * 256;
    }
};

// Rows of 8-bit pixels in short runs: the inverse map is evaluated exactly at both ends of a run
// and stepped linearly between them in 1/65536 pixel (exact for affine maps, within a small
// fraction of a pixel for the perspective of a turning card); the pyramid level is taken once
// per run. Samples and blends are packed integers; fully covered spans skip the coverage test.
void DrawCoverageFastU8(const Drawer<uint8_t>& drawer, Coverage& cov, const WarpImage& dst) {
    const Source<uint8_t>& src = *drawer.src;
    const int top = int(src.levels.size()) - 1;
    const PackedLevel level0(src.levels[0]);
    // Affine maps step exactly, so their runs are long; perspective is re-anchored every 16 pixels
    // or sooner.
    const bool affine = !drawer.piece->split && drawer.piece->map[0].m[2][0] == 0 &&
                        drawer.piece->map[0].m[2][1] == 0;
    const int kRun = affine || drawer.piece->split ? 64 : 16;
    const int w = cov.w;
    for (int y = 0; y < cov.h; ++y) {
        const float* row = cov.Row(y);
        uint8_t* const rowOut = dst.top + ptrdiff_t(cov.y0 + y) * dst.step + 4 * cov.x0;
        const double py = double(cov.y0 + y) + 0.5;
        float acc = 0.0f;
        int x = 0;
        while (x < w) {
            acc += row[x];
            const float magnitude = acc < 0 ? -acc : acc;
            const uint32_t cover = magnitude >= 1.0f ? 256u : uint32_t(magnitude * 256.0f + 0.5f);
            if (cover == 0) {
                ++x;
                continue;
            }
            // The run of pixels sampled with one linear step: up to the next multiple of kRun,
            // and, for a partly covered pixel, just that pixel.
            int end = std::min(w, (x / kRun + 1) * kRun);
            if (cover < 256)
                end = x + 1;
            else
                for (int i = x + 1; i < end; ++i)
                    if (row[i] != 0.0f) {
                        end = i;
                        break;
                    }
            const double px = double(cov.x0 + x) + 0.5;
            const double pe = double(cov.x0 + end) + 0.5;
            const Spot a = drawer.Locate(px, py);
            const int64_t u0 = Sub65536(a.u - 0.5), v0 = Sub65536(a.v - 0.5);
            int64_t du = 0, dv = 0;
            if (end - x > 1) {
                Spot b = drawer.Locate(pe, py);
                // Shorten the run until its middle lies within 1/64 pixel of the straight step.
                while (!affine && end - x > 2) {
                    const int mid = x + (end - x) / 2;
                    const Spot m = drawer.Locate(double(cov.x0 + mid) + 0.5, py);
                    const double t = double(mid - x) / double(end - x);
                    if (std::fabs(a.u + (b.u - a.u) * t - m.u) < 1.0 / 64 &&
                        std::fabs(a.v + (b.v - a.v) * t - m.v) < 1.0 / 64)
                        break;
                    end = mid;
                    b = m;
                }
                du = (Sub65536(b.u - 0.5) - u0) / (end - x);
                dv = (Sub65536(b.v - 0.5) - v0) / (end - x);
            }
            const int l0 = a.level <= 0.0f ? 0 : std::min(int(a.level), top);
            const uint32_t frac =
                a.level <= 0.0f || l0 == top ? 0 : uint32_t((a.level - float(l0)) * 256.0f);
            uint8_t* out = rowOut + 4 * x;
            int64_t u = u0 + 128, v = v0 + 128;  // rounded to 1/256 by the shifts below
            if (l0 == 0 && frac == 0 && cover == 256 && level0.Inside(u, v, du, dv, end - x)) {
                // The common case: a fully covered run away from the source's edges.
                for (int i = x; i < end; ++i, out += 4, u += du, v += dv) {
                    const uint32_t sample = level0.Sample<false>(int32_t(u >> 8), int32_t(v >> 8));
                    std::memcpy(out, &sample, 4);
                }
            } else if (l0 == 0 && frac == 0) {
                for (int i = x; i < end; ++i, out += 4, u += du, v += dv) {
                    uint32_t sample = level0.Sample(int32_t(u >> 8), int32_t(v >> 8));
                    if (cover < 256) sample = LerpPacked(Load32(out), sample, cover);
                    std::memcpy(out, &sample, 4);
                }
            } else {
                // Level l covers 2^l pixels: its centres sit at (c + 128) / 2^l - 128 in 1/256.
                const PackedLevel near(src.levels[size_t(l0)]);
                const PackedLevel far(src.levels[size_t(std::min(l0 + 1, top))]);
                for (int i = x; i < end; ++i, out += 4, u += du, v += dv) {
                    const int32_t cu = int32_t(u >> 8), cv = int32_t(v >> 8);
                    uint32_t sample =
                        near.Sample(((cu + 128) >> l0) - 128, ((cv + 128) >> l0) - 128);
                    if (frac != 0)
                        sample = LerpPacked(sample,
                                            far.Sample(((cu + 128) >> (l0 + 1)) - 128,
                                                       ((cv + 128) >> (l0 + 1)) - 128),
                                            frac);
                    if (cover < 256) sample = LerpPacked(Load32(out), sample, cover);
                    std::memcpy(out, &sample, 4);
                }
            }
            // The cells inside the run are all zero, so the running sum stands as it is.
            x = end;
        }
    }
}

template <class T>
void DrawCoverage(const Drawer<T>& drawer, Coverage& cov, const WarpImage& dst) {
    for (int y = 0; y < cov.h; ++y) {
        const float* row = cov.Row(y);
        T* out = reinterpret_cast<T*>(dst.top + ptrdiff_t(cov.y0 + y) * dst.step) + 4 * cov.x0;
        const double py = double(cov.y0 + y) + 0.5;
        float acc = 0.0f;
        for (int x = 0; x < cov.w; ++x, out += 4) {
            acc += row[x];
            const float magnitude = acc < 0 ? -acc : acc;
            const float share = magnitude < 1.0f ? magnitude : 1.0f;
            const int32_t cover = int32_t(share * 256.0f + 0.5f);  // 0 .. 256
            if (cover == 0) continue;
            const double px = double(cov.x0 + x) + 0.5;
            float s[4];
            drawer.Sample(px, py, s);
            if (cover == 256) {
                for (int k = 0; k < 4; ++k) out[k] = StoreChannel<T>(s[k]);
            } else {
                for (int k = 0; k < 4; ++k) {
                    const float d = float(out[k]);
                    out[k] = StoreChannel<T>(d + (s[k] - d) * share);
                }
            }
        }
    }
}

// Largest squared footprint of the inverse map over the points.
double MaxFootprint(const Mat3& map, const std::vector<WarpPoint>& pts) {
    const auto& m = map.m;
    double worst = 0;
    for (const WarpPoint& p : pts) {
        const double W = m[2][0] * p.x + m[2][1] * p.y + m[2][2];
        if (W == 0) continue;
        const double inv = 1.0 / W;
        const double U = (m[0][0] * p.x + m[0][1] * p.y + m[0][2]) * inv;
        const double V = (m[1][0] * p.x + m[1][1] * p.y + m[1][2]) * inv;
        const double ux = (m[0][0] - U * m[2][0]) * inv, vx = (m[1][0] - V * m[2][0]) * inv;
        const double uy = (m[0][1] - U * m[2][1]) * inv, vy = (m[1][1] - V * m[2][1]) * inv;
        const double r = std::max(ux * ux + vx * vx, uy * uy + vy * vy);
        if (std::isfinite(r)) worst = std::max(worst, r);
    }
    return worst;
}

// Whether two pictures share any byte.
bool Overlap(const WarpImage& a, const WarpImage& b) {
    const auto span = [](const WarpImage& i, int bpp) {
        const uint8_t* first = i.top;
        const uint8_t* last = i.top + ptrdiff_t(i.height - 1) * i.step;
        return std::pair<uintptr_t, uintptr_t>{
            uintptr_t(std::min(first, last)),
            uintptr_t(std::max(first, last)) + uintptr_t(i.width) * uintptr_t(bpp)};
    };
    const auto sa = span(a, BytesPerPixel(WarpChannelsOf(a.format)));
    const auto sb = span(b, BytesPerPixel(WarpChannelsOf(b.format)));
    return sa.first < sb.second && sb.first < sa.second;
}

template <class T>
void DrawPiece(const WarpImage& srcImage, int rx0, int ry0, int rw, int rh, const Piece& piece,
               const WarpImage& dst, const WarpOptions& options) {
    Source<T> src;
    src.ox = rx0;
    src.oy = ry0;
    src.levels.resize(1);
    Level<T>& base = src.levels[0];
    base.w = rw;
    base.h = rh;
    base.step = srcImage.step;
    base.base = srcImage.top + ptrdiff_t(ry0) * srcImage.step + ptrdiff_t(rx0) * 4 * sizeof(T);
    // A source that shares memory with the destination is read from a copy, so writes do not feed
    // back into later samples.
    if (Overlap(srcImage, dst)) {
        base.owned.resize(size_t(rw) * size_t(rh) * 4);
        for (int y = 0; y < rh; ++y)
            std::memcpy(base.owned.data() + size_t(y) * size_t(rw) * 4, base.Px(0, y),
                        size_t(rw) * 4 * sizeof(T));
        base.base = reinterpret_cast<const uint8_t*>(base.owned.data());
        base.step = ptrdiff_t(rw) * 4 * ptrdiff_t(sizeof(T));
    }

    Coverage cov;
    if (!BuildCoverage(piece.poly, 4, dst.width, dst.height, cov)) return;
    // Levels needed: from the footprint at the corners of the covered block.
    std::vector<WarpPoint> probe = {{double(cov.x0) + 0.5, double(cov.y0) + 0.5},
                                    {double(cov.x0 + cov.w) - 0.5, double(cov.y0) + 0.5},
                                    {double(cov.x0 + cov.w) - 0.5, double(cov.y0 + cov.h) - 0.5},
                                    {double(cov.x0) + 0.5, double(cov.y0 + cov.h) - 0.5}};
    double worst = MaxFootprint(piece.map[0], probe);
    if (piece.split) worst = std::max(worst, MaxFootprint(piece.map[1], probe));
    const bool minify = worst > 1.0 + 1e-9;
    if (minify) {
        const int wanted = int(std::ceil(0.5 * std::log2(std::fmin(worst, 1e18)))) + 1;
        while (int(src.levels.size()) <= wanted) {
            const Level<T>& last = src.levels.back();
            if (last.w == 1 && last.h == 1) break;
            Level<T> next;
            BuildLevel(last, next);
            src.levels.push_back(std::move(next));
        }
    }
    const Drawer<T> drawer{&src, &piece, minify && src.levels.size() > 1};
    if constexpr (std::is_same_v<T, uint8_t>) {
        if (!options.generic) return DrawCoverageFastU8(drawer, cov, dst);
    }
    DrawCoverage(drawer, cov, dst);
}

uint32_t RendererFormat(uint32_t code) {
    return VF::BEToIRPixelFormat(MF::SDKToBEPixelFormat(code));
}

}  // namespace

// Packed 4:2:2 destinations: the rows the quad touches are converted into a four-channel working
// format, drawn on and converted back. The renderer's round trip is exact, so pixels outside the
// quad keep their values, except the chroma a pixel shares with a neighbour inside the quad.
static int32_t WarpOntoPacked(const WarpImage& source, const WarpPoint (&sourceQuad)[4],
                              const WarpImage& destination, const WarpPoint (&destQuad)[4],
                              const WarpOptions& options) {
    const PixelFormatInfo* info = FindPixelFormat(destination.format);
    if (!info || IsFourChannel(*info) || !destination.top || destination.width <= 0 ||
        destination.height <= 0 || !AllFinite(destQuad, 4))
        return info ? 0 : -1;
    double minY = destQuad[0].y, maxY = minY;
    for (const WarpPoint& p : destQuad) minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    const int y0 = int(ClampD(std::floor(minY), 0.0, double(destination.height)));
    const int y1 = int(ClampD(std::ceil(maxY), 0.0, double(destination.height)));
    if (y1 <= y0) return 0;
    const uint32_t working = PackedWorkingFormat(*info);
    const int bpp = BytesPerPixel(WarpChannelsOf(working));
    const int32_t stride = destination.width * bpp;
    std::vector<uint8_t> rows(size_t(stride) * size_t(y1 - y0));
    uint8_t* first = destination.top + ptrdiff_t(y0) * destination.step;
    const uint32_t packedId = RendererFormat(destination.format),
                   workingId = RendererFormat(working);
    if (IR_Convert(first, destination.step, packedId, rows.data(), stride, workingId,
                   destination.width, y1 - y0, 1) != 0)
        return -1;
    const WarpImage block{rows.data(), stride, destination.width, y1 - y0, working};
    WarpPoint shifted[4];
    for (int i = 0; i < 4; ++i) shifted[i] = {destQuad[i].x, destQuad[i].y - y0};
    const int32_t result = WarpOnto(source, sourceQuad, block, shifted, options);
    if (result != 0) return result;
    return IR_Convert(rows.data(), stride, workingId, first, destination.step, packedId,
                      destination.width, y1 - y0, 1) == 0
               ? 0
               : -1;
}

uint32_t PackedWorkingFormat(const PixelFormatInfo& packed) {
    if (packed.type == ChannelType::kPacked422)
        return packed.bt709 ? FourCC("VUYA") : FourCC("vuya");
    return packed.bt709 ? FourCC("VUx7") : FourCC("VUyx");
}

WarpChannels WarpChannelsOf(uint32_t format) {
    const PixelFormatInfo* info = FindPixelFormat(format);
    if (!info) return WarpChannels::kNone;
    switch (info->type) {
        case ChannelType::kU8:
            return WarpChannels::kU8;
        case ChannelType::kU16:
            return WarpChannels::kU16;
        case ChannelType::kF32:
            return WarpChannels::kF32;
        default:
            return WarpChannels::kNone;  // packed 4:2:2 layouts: refused
    }
}

WarpImage WarpImageOfFrame(TavlHand frame) {
    const TavlHeader& h = **frame;
    const int32_t width = std::max(0, h.bounds.right - h.bounds.left);
    const int32_t height = std::max(0, h.bounds.bottom - h.bounds.top);
    uint8_t* pixels = static_cast<uint8_t*>(h.pixels);
    uint8_t* top = height > 0 ? pixels + ptrdiff_t(height - 1) * h.rowBytes : pixels;
    return {top, -h.rowBytes, width, height, h.pixelFormat};
}

int32_t WarpOnto(const WarpImage& source, const WarpPoint (&sourceQuad)[4],
                 const WarpImage& destination, const WarpPoint (&destQuad)[4],
                 const WarpOptions& options) {
    const WarpChannels channels = WarpChannelsOf(destination.format);
    if (channels == WarpChannels::kNone)
        return WarpOntoPacked(source, sourceQuad, destination, destQuad, options);
    if (!source.top || !destination.top || source.width <= 0 || source.height <= 0 ||
        destination.width <= 0 || destination.height <= 0)
        return 0;
    if (!AllFinite(sourceQuad, 4) || !AllFinite(destQuad, 4)) return 0;

    // Source region: the source quad's bounding box within the picture, at least one pixel wide
    // and high (a rectangle of zero width still has a column to stretch).
    double minX = sourceQuad[0].x, maxX = minX, minY = sourceQuad[0].y, maxY = minY;
    for (const WarpPoint& p : sourceQuad) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    const auto clampD = [](double v, int hi) {
        return int(std::fmin(std::fmax(v, 0.0), double(hi)));
    };
    // A packed source is converted from the start of its rows (its pixels share bytes).
    const bool packedSource = WarpChannelsOf(source.format) == WarpChannels::kNone;
    const int rx0 = packedSource ? 0 : clampD(std::floor(minX), source.width);
    const int ry0 = clampD(std::floor(minY), source.height);
    int rx1 = packedSource ? source.width : clampD(std::ceil(maxX), source.width);
    int ry1 = clampD(std::ceil(maxY), source.height);
    if (rx1 <= rx0 && minX < double(source.width) && maxX >= 0)
        rx1 = std::min(rx0 + 1, source.width);
    if (ry1 <= ry0 && minY < double(source.height) && maxY >= 0)
        ry1 = std::min(ry0 + 1, source.height);
    if (rx1 <= rx0 || ry1 <= ry0) return 0;  // the source quad lies off the picture
    const int rw = rx1 - rx0, rh = ry1 - ry0;

    // The whole quad with a projective map when both quads are convex, otherwise two triangles
    // split along a diagonal that lies inside the destination, each mapped affinely.
    Piece piece;
    std::copy(destQuad, destQuad + 4, piece.poly);
    if (StrictlyConvex(destQuad) && StrictlyConvex(sourceQuad)) {
        piece.map[0] = Normalized(Mul(SquareToQuad(sourceQuad), Adjugate(SquareToQuad(destQuad))));
    } else {
        int r = 0;  // the split runs from corner r to corner r + 2; a reflex corner if there is one
        const double turn = Cross(destQuad[0], destQuad[1], destQuad[2]) +
                            Cross(destQuad[2], destQuad[3], destQuad[0]);
        for (int i = 0; i < 4; ++i) {
            const double z = Cross(destQuad[(i + 3) & 3], destQuad[i], destQuad[(i + 1) & 3]);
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
        if (flat[0] && flat[1]) return 0;  // no area: nothing to draw
        if (flat[0]) piece.map[0] = piece.map[1];
        if (flat[1]) piece.map[1] = piece.map[0];
        // The diagonal's line, signed so that triangle 0's far corner lies on its positive side.
        const WarpPoint a = destQuad[r], c = destQuad[(r + 2) & 3], b = destQuad[r + 1];
        piece.la = -(c.y - a.y), piece.lb = c.x - a.x,
        piece.lc = -(piece.la * a.x + piece.lb * a.y);
        if (piece.la * b.x + piece.lb * b.y + piece.lc < 0)
            piece.la = -piece.la, piece.lb = -piece.lb, piece.lc = -piece.lc;
        piece.split = true;
    }

    // A source in another format is converted into the destination's first.
    WarpImage src = source;
    int sx0 = rx0, sy0 = ry0;
    std::vector<uint8_t> converted;
    if (source.format != destination.format) {
        const int bpp = BytesPerPixel(channels);
        converted.resize(size_t(rw) * size_t(rh) * size_t(bpp));
        const uint8_t* from = source.top + ptrdiff_t(ry0) * source.step +
                              ptrdiff_t(rx0) * BytesPerPixel(WarpChannelsOf(source.format));
        if (!FindPixelFormat(source.format) ||
            IR_Convert(from, source.step, RendererFormat(source.format), converted.data(), rw * bpp,
                       RendererFormat(destination.format), rw, rh, 1) != 0)
            return -1;
        src = {converted.data(), rw * bpp, rw, rh, destination.format};
        sx0 = sy0 = 0;
        // The converted block starts at the region's origin.
        const Mat3 shift{{{1, 0, -double(rx0)}, {0, 1, -double(ry0)}, {0, 0, 1}}};
        piece.map[0] = Mul(shift, piece.map[0]);
        piece.map[1] = Mul(shift, piece.map[1]);
    }

    switch (channels) {
        case WarpChannels::kU8:
            DrawPiece<uint8_t>(src, sx0, sy0, rw, rh, piece, destination, options);
            break;
        case WarpChannels::kU16:
            DrawPiece<uint16_t>(src, sx0, sy0, rw, rh, piece, destination, options);
            break;
        case WarpChannels::kF32:
            DrawPiece<float>(src, sx0, sy0, rw, rh, piece, destination, options);
            break;
        default:
            return -1;
    }
    return 0;
}
