// The host's polygon renderer: the source's pixels inside a polygon or closed Bézier path are
// written onto the destination, edges anti-aliased by the exact area each pixel has inside.
//
// Coverage comes in runs of constant value from the coverage rasterizer (coverage.h): whole runs
// are copied (coverage 1), blended or skipped (coverage 0).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "contract/host/tavl.h"
#include "contract/shapes/vertex_list.h"
#include "host/composite_rows.h"
#include "host/coverage.h"

namespace {

using coverage::Point;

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
        const int32_t bpp = dst.format->bytesPerPixel;
        uint8_t* to = dst.Row(y) + int64_t(x0) * bpp;
        if (a > 1.0 - kNone) {
            std::memmove(to, from, size_t(x1 - x0) * size_t(bpp));
            return;
        }
        switch (dst.format->type) {
            case ChannelType::kU8:
                return BlendRun<uint8_t>(to, from, x1 - x0, a);
            case ChannelType::kU16:
                return BlendRun<uint16_t>(to, from, x1 - x0, a);
            case ChannelType::kF32:
                return BlendRun<float>(to, from, x1 - x0, a);
            default:
                return;
        }
    }
    void EndRow(int32_t) {}
};

// Packed destinations: a row the shape touches is fetched whole in float RGB (and the source's
// row with it), blended there, and the groups it touched written back; groups wholly covered
// take the source's bytes.
struct PackedPainter {
    const FrameView& dst;
    const FrameView& src;
    int32_t width;
    int32_t gp = GroupPixels(*dst.format);
    int32_t groups = (width + gp - 1) / gp;
    std::vector<int32_t> full = std::vector<int32_t>(size_t(groups));  // -1: not touched
    WorkingRows dstRow{}, srcRow{};
    bool loaded = false, failed = false;

    float* At(const WorkingRows& rows, int32_t x) {
        return reinterpret_cast<float*>(rows.Block().top) + size_t(x) * 4;
    }
    void Run(int32_t y, int32_t x0, int32_t x1, double coverage) {
        if (x1 <= x0 || failed) return;
        const double a = std::min(1.0, std::fabs(coverage));
        if (a < kNone) return;
        if (!loaded) {
            std::fill(full.begin(), full.end(), -1);
            using composite_rows::kPackedMix;
            failed = !dstRow.Fetch(dst.Picture(), 0, y, width, y + 1, kPackedMix) ||
                     !srcRow.Fetch(src.Picture(), 0, y, width, y + 1, kPackedMix);
            loaded = true;
            if (failed) return;
        }
        const bool whole = a > 1.0 - kNone;
        if (whole)
            std::memcpy(At(dstRow, x0), At(srcRow, x0), size_t(x1 - x0) * sizeof(float) * 4);
        else
            BlendRun<float>(reinterpret_cast<uint8_t*>(At(dstRow, x0)),
                            reinterpret_cast<const uint8_t*>(At(srcRow, x0)), x1 - x0, a);
        for (int32_t x = x0; x < x1; ++x) {
            int32_t& n = full[size_t(x / gp)];
            n = std::max(n, 0) + (whole ? 1 : 0);
        }
    }
    void EndRow(int32_t y) {
        if (!loaded) return;
        loaded = false;
        if (failed) return;
        const int32_t gb = GroupBytes(*dst.format);
        for (int32_t g = 0; g < groups; ++g) {
            const int32_t n = full[size_t(g)];
            if (n < 0) continue;
            if (n >= std::min(gp, width - g * gp))  // every pixel of the group fully covered
                std::memmove(GroupAt(dst, y, g * gp), GroupAt(src, y, g * gp), size_t(gb));
            else
                dstRow.WriteBack(g * gp, g * gp + 1);
        }
    }
};

int32_t RenderOutline(TavlHand destination, TavlHand source, const std::vector<Point>& outline) {
    const FrameView dst = ViewFrame(destination), src = ViewFrame(source);
    if (composite_rows::FourChannel(dst) && composite_rows::FourChannel(src)) {
        SourceRows rows(src, dst);
        const int32_t width = std::min(dst.width, src.width);
        Painter paint{dst, rows, width};
        return coverage::Rasterize<double>(outline.data(), outline.size(), width,
                                           std::min(dst.height, src.height), paint);
    }
    if (!composite_rows::Packed(dst) || !composite_rows::Packed(src) || dst.format != src.format)
        return -1;
    const int32_t width = std::min(dst.width, src.width);
    PackedPainter paint{dst, src, width};
    return coverage::Rasterize<double>(outline.data(), outline.size(), width,
                                       std::min(dst.height, src.height), paint);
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
