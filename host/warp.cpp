// The quadrilateral warp engine behind the drawing callbacks and IR_WarpAffineQuad: the drawing.
// Geometry is in warp_geometry.*, sampling in warp_sampling.h, the coverage of the destination
// quad comes from the coverage rasterizer (coverage.h) in runs that the painters below fill.
#include "host/warp.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <vector>

#include "contract/host/image_renderer.h"
#include "host/coverage.h"
#include "host/pixel_formats.h"
#include "host/warp_geometry.h"
#include "host/warp_kernels.h"
#include "host/warp_sampling.h"

namespace {

using namespace warp;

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

// The destination quad clipped to the picture, and the block of pixels it spans.
struct Block {
    std::vector<WarpPoint> poly;
    int x0 = 0, y0 = 0, w = 0, h = 0;
};

// False when the quad covers no pixel of the picture.
bool BlockOf(const WarpPoint* quad, int width, int height, Block& b) {
    b.poly = ClipToPicture(quad, 4, width, height);
    if (b.poly.size() < 3) return false;
    double minX = b.poly[0].x, maxX = minX, minY = b.poly[0].y, maxY = minY;
    for (const WarpPoint& q : b.poly) {
        minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
    }
    b.x0 = std::clamp(int(std::floor(minX)), 0, width);
    b.y0 = std::clamp(int(std::floor(minY)), 0, height);
    b.w = std::clamp(int(std::ceil(maxX)), 0, width) - b.x0;
    b.h = std::clamp(int(std::ceil(maxY)), 0, height) - b.y0;
    return b.w > 0 && b.h > 0;
}

// The share of a pixel a coverage sum gives, in 1/256: 0 .. 256.
inline uint32_t Cover256(float sum) {
    const float magnitude = sum < 0 ? -sum : sum;
    return magnitude >= 1.0f ? 256u : uint32_t(magnitude * 256.0f + 0.5f);
}

// Rows of 8-bit pixels in short runs: the inverse map is evaluated exactly at both ends of a run
// and stepped linearly between them in 1/65536 pixel (exact for affine maps, within a small
// fraction of a pixel for the perspective of a turning card); the pyramid level is taken once
// per run. Samples and blends are packed integers; fully covered spans skip the coverage test.
class FastPainterU8 {
public:
    FastPainterU8(const Drawer<uint8_t>& drawer, const WarpImage& dst, int blockX0,
                  const SpanKernels& kernels, bool keepRows)
        : drawer_(drawer),
          kernels_(kernels),
          dst_(dst),
          blockX0_(blockX0),
          top_(int(drawer.src->levels.size()) - 1),
          level0_(drawer.src->levels[0]),
          // Affine maps step exactly, so their runs are long; perspective is re-anchored every
          // 16 pixels or sooner.
          affine_(!drawer.piece->split && drawer.piece->map[0].m[2][0] == 0 &&
                  drawer.piece->map[0].m[2][1] == 0),
          run_(affine_ || drawer.piece->split ? 64 : 16),
          dense_(!affine_ && !drawer.piece->split),
          u_(size_t(dst.width) + 1 + kCentresPast),
          v_(size_t(dst.width) + 1 + kCentresPast),
          uw_(size_t(dst.width) + 1 + kCentresPast),
          vw_(size_t(dst.width) + 1 + kCentresPast),
          inv_(size_t(dst.width) + 1 + kCentresPast),
          reuseRows_(keepRows && affine_ &&
                     std::fabs(drawer.piece->map[0].m[1][1]) <
                         std::fabs(drawer.piece->map[0].m[2][2])),
          aligned_(keepRows && affine_ && drawer.piece->map[0].m[0][1] == 0 &&
                   drawer.piece->map[0].m[1][0] == 0) {}

    void Run(int32_t y, int32_t x0, int32_t x1, float sum) {
        const uint32_t cover = Cover256(sum);
        if (cover == 0) return;
        uint8_t* const rowOut = dst_.top + ptrdiff_t(y) * dst_.step;
        // Spans sampled with one linear step: up to the next multiple of the run length from the
        // block's left edge, and, for a partly covered pixel, just that pixel.
        for (int32_t x = x0; x < x1;) {
            const int32_t end =
                cover < 256 ? x + 1 : std::min(x1, blockX0_ + ((x - blockX0_) / run_ + 1) * run_);
            x = Span(rowOut, x, end, y, cover);
        }
    }
    void EndRow(int32_t) {}

private:
    // Locates the n pixel centres from x of row y.
    void Locate(int32_t x, int32_t n, int32_t y) {
        double* u = u_.data() + x;
        double* v = v_.data() + x;
        if (drawer_.piece->split) {
            drawer_.LocateCentres(x, n, double(y) + 0.5, u, v);
            return;
        }
        RowMap map;
        const auto& m = drawer_.piece->map[0].m;
        for (int r = 0; r < 3; ++r)
            map.a[r] = m[r][0], map.by[r] = m[r][1] * (double(y) + 0.5), map.c[r] = m[r][2];
        map.ox = drawer_.src->ox, map.oy = drawer_.src->oy;
        kernels_.centres(map, x, n, {u, v, uw_.data() + x, vw_.data() + x, inv_.data() + x});
    }

    // Locates the points a span's tests read. In perspective every pixel centre from x through
    // the span's last possible end, those not located yet (a span mostly starts where the one
    // before it ended): most of them are read, and located together none waits for another.
    // Affine maps and triangles read only a few of their long spans' points: just those.
    void LocateSpan(int32_t x, const int32_t* ends, int count, int32_t y) {
        if (!dense_) {
            if (x != locatedTo_ || y != locatedY_) Locate(x, 1, y);
            for (int k = 0; k < count; ++k) Locate(ends[k], 1, y);
            return;
        }
        const int32_t last = count > 0 ? ends[0] : x;
        if (y != locatedY_ || x < locatedFrom_ || x > locatedTo_)
            locatedY_ = y, locatedFrom_ = locatedTo_ = x;
        if (last < locatedTo_) return;
        Locate(locatedTo_, last + 1 - locatedTo_, y);
        locatedTo_ = last + 1;
    }

    // Draws n pixels from position (u, v) stepping (du, dv): a fully covered span by the kernel
    // where its positions lie inside the level(s) (inside(u, v, n)), pixel by pixel with clamped
    // samples where they do not; a partly covered pixel blended by its cover.
    template <class Inside, class Kernel, class Sample>
    static void DrawSpan(uint8_t* out, int64_t u, int64_t v, int64_t du, int64_t dv, int32_t n,
                         uint32_t cover, Inside inside, Kernel kernel, Sample sample) {
        int32_t first = n, last = n;  // the kernel draws first .. last - 1
        if (cover == 256) {
            if (inside(u, v, n)) return kernel(out, u, v, n);
            // The positions step linearly, so those inside form one run. When it holds the middle
            // pixel its ends are found from the span's ends (one test per pixel drawn the slow
            // way); otherwise the whole span is drawn the slow way.
            const int32_t middle = n / 2;
            if (inside(u + middle * du, v + middle * dv, 1)) {
                first = 0;
                while (first < middle && !inside(u + first * du, v + first * dv, 1)) ++first;
                while (last > middle + 1 && !inside(u + (last - 1) * du, v + (last - 1) * dv, 1))
                    --last;
                if (!inside(u + first * du, v + first * dv, last - first)) first = last = n;
            }
        }
        const auto pixels = [&](int32_t from, int32_t to) {
            int64_t pu = u + from * du, pv = v + from * dv;
            for (uint8_t* o = out + 4 * ptrdiff_t(from); from < to; ++from, o += 4) {
                uint32_t s = sample(pu, pv);
                if (cover < 256) s = LerpPacked(Load32(o), s, cover);
                std::memcpy(o, &s, 4);
                pu += du, pv += dv;
            }
        };
        pixels(0, first);
        if (last > first)
            kernel(out + 4 * ptrdiff_t(first), u + first * du, v + first * dv, last - first);
        pixels(last, n);
    }

    // Draws pixels x .. end - 1 of the row, or fewer when the perspective bends the step too
    // much; answers where it stopped.
    int32_t Span(uint8_t* rowOut, int32_t x, int32_t end, int32_t y, uint32_t cover) {
        if (aligned_) return AlignedSpan(rowOut, x, end, y, cover);
        const double py = double(y) + 0.5;
        // The points the span may end at: its end, then (in perspective) each half of the one
        // before while longer than two pixels.
        int32_t ends[8];
        int count = 0;
        if (end - x > 1) {
            ends[0] = end, count = 1;
            while (!affine_ && ends[count - 1] - x > 2 && count < 8) {
                ends[count] = x + (ends[count - 1] - x) / 2;
                ++count;
            }
        }
        LocateSpan(x, ends, count, y);
        Spot a{u_[size_t(x)], v_[size_t(x)], 0.0f};
        if (drawer_.minify)
            a.level = drawer_.piece->split ? drawer_.Locate(double(x) + 0.5, py).level
                                           : LevelOf(drawer_.piece->map[0], uw_[size_t(x)],
                                                     vw_[size_t(x)], inv_[size_t(x)]);
        const int64_t u0 = Sub65536(a.u - 0.5), v0 = Sub65536(a.v - 0.5);
        int64_t du = 0, dv = 0;
        if (count > 0) {
            // Shorten the span until its middle lies within 1/64 pixel of the straight step.
            int k = 0;
            for (; k + 1 < count; ++k) {
                const size_t b = size_t(ends[k]), m = size_t(ends[k + 1]);
                const double t = double(ends[k + 1] - x) / double(ends[k] - x);
                if (std::fabs(a.u + (u_[b] - a.u) * t - u_[m]) < 1.0 / 64 &&
                    std::fabs(a.v + (v_[b] - a.v) * t - v_[m]) < 1.0 / 64)
                    break;
            }
            end = ends[k];
            if (!dense_) locatedY_ = y, locatedTo_ = end;  // where the next span starts
            du = (Sub65536(u_[size_t(end)] - 0.5) - u0) / (end - x);
            dv = (Sub65536(v_[size_t(end)] - 0.5) - v0) / (end - x);
        }
        Draw(rowOut, x, end, u0, v0, du, dv, a.level, cover);
        return end;
    }

    // Span for axis-aligned affine maps (neither source coordinate depends on the other
    // destination coordinate): a centre's u (U / W, 1 / W) is the same on every row and its v
    // (V / W) the same across a row, so u is located once for the whole width, v once a row, and
    // each span's step once for every row; the same numbers as Span's.
    int32_t AlignedSpan(uint8_t* rowOut, int32_t x, int32_t end, int32_t y, uint32_t cover) {
        if (su_.empty()) {
            Locate(0, dst_.width + 1, y);
            su_.resize(size_t(dst_.width) + 1);
            for (size_t i = 0; i < su_.size(); ++i) su_[i] = Sub65536(u_[i] - 0.5);
            steps_.resize(su_.size());
        }
        if (y != rowY_) {
            Locate(x, 1, y);
            rowV_ = Sub65536(v_[size_t(x)] - 0.5);
            rowVw_ = vw_[size_t(x)];
            rowY_ = y;
        }
        const int64_t u0 = su_[size_t(x)];
        int64_t du = 0;
        if (end - x > 1) {
            Step& step = steps_[size_t(x)];
            if (step.end != end) step = {end, (su_[size_t(end)] - u0) / (end - x)};
            du = step.du;
        }
        const float level =
            drawer_.minify ? LevelOf(drawer_.piece->map[0], uw_[size_t(x)], rowVw_, inv_[size_t(x)])
                           : 0.0f;
        Draw(rowOut, x, end, u0, rowV_, du, 0, level, cover);
        return end;
    }

    // Pixels x .. end - 1 from (u0, v0) stepping (du, dv) in 1/65536 pixel, at pyramid level
    // `level`.
    void Draw(uint8_t* rowOut, int32_t x, int32_t end, int64_t u0, int64_t v0, int64_t du,
              int64_t dv, float level, uint32_t cover) {
        const int l0 = level <= 0.0f ? 0 : std::min(int(level), top_);
        const uint32_t frac =
            level <= 0.0f || l0 == top_ ? 0 : uint32_t((level - float(l0)) * 256.0f);
        uint8_t* out = rowOut + 4 * ptrdiff_t(x);
        int64_t u = u0 + 128, v = v0 + 128;  // rounded to 1/256 by the shifts below
        if (l0 == 0 && frac == 0 && cover == 256 && dv == 0 && reuseRows_) {
            DownSpan(out, x, u, v, du, end - x);
        } else if (l0 == 0 && frac == 0) {
            DrawSpan(
                out, u, v, du, dv, end - x, cover,
                [&](int64_t su, int64_t sv, int32_t n) {
                    return level0_.Inside(su, sv, du, dv, n);
                },
                [&](uint8_t* o, int64_t su, int64_t sv, int32_t n) {
                    kernels_.level0(level0_, o, su, sv, du, dv, n);
                },
                [&](int64_t su, int64_t sv) {
                    return level0_.Sample(int32_t(su >> 8), int32_t(sv >> 8));
                });
        } else {
            // Level l covers 2^l pixels: its centres sit at (c + 128) / 2^l - 128 in 1/256.
            const Source<uint8_t>& src = *drawer_.src;
            const PackedLevel finer(src.levels[size_t(l0)]);
            const PackedLevel coarser(src.levels[size_t(std::min(l0 + 1, top_))]);
            DrawSpan(
                out, u, v, du, dv, end - x, cover,
                [&](int64_t su, int64_t sv, int32_t n) {
                    return finer.InsideAtLevel(l0, su, sv, du, dv, n) &&
                           coarser.InsideAtLevel(l0 + 1, su, sv, du, dv, n);
                },
                [&](uint8_t* o, int64_t su, int64_t sv, int32_t n) {
                    kernels_.between(finer, coarser, l0, frac, o, su, sv, du, dv, n);
                },
                [&](int64_t su, int64_t sv) {
                    const int32_t cu = int32_t(su >> 8), cv = int32_t(sv >> 8);
                    const uint32_t sample =
                        finer.Sample(((cu + 128) >> l0) - 128, ((cv + 128) >> l0) - 128);
                    if (frac == 0) return sample;
                    return LerpPacked(sample,
                                      coarser.Sample(((cu + 128) >> (l0 + 1)) - 128,
                                                     ((cv + 128) >> (l0 + 1)) - 128),
                                      frac);
                });
        }
    }

    // A fully covered level-0 span along one source row height (dv == 0): the clamped bilinear
    // samples LerpPacked(across(row), across(row + 1), fy), both rows interpolated across at the
    // span's positions once and kept for the destination rows below that read them again.
    void DownSpan(uint8_t* out, int32_t x, int64_t u, int64_t v, int64_t du, int32_t n) {
        const int32_t vi = std::clamp(int32_t(v >> 8), 0, level0_.maxV);
        const int32_t row = vi >> 8;
        const uint32_t fy = uint32_t(vi & 255);
        int upper = 0;
        const uint8_t* a = Across(row, -1, x, u, du, n, upper);
        if (fy == 0) {  // a lerp by 0 keeps the upper row's samples
            std::memcpy(out, a, 4 * size_t(n));
            return;
        }
        int lower = 0;
        kernels_.down(a, Across(row + 1, upper, x, u, du, n, lower), fy, out, n);
    }

    // The n samples from x of source row `row` interpolated across (clamped as
    // PackedLevel::Sample clamps), from a kept row unless it changed or holds other positions.
    const uint8_t* Across(int32_t row, int other, int32_t x, int64_t u, int64_t du, int32_t n,
                          int& which) {
        which = -1;
        for (int k = 0; k < kKeptRows; ++k)
            if (kept_[k].row == row) which = k;
        if (which < 0) {
            which = other == 0 ? 1 : 0;
            for (int k = 0; k < kKeptRows; ++k)
                if (k != other && kept_[k].used < kept_[which].used) which = k;
            KeptRow& r = kept_[which];
            if (r.px.empty())
                r.px.resize(4 * size_t(dst_.width)), r.keys.resize(size_t(dst_.width)),
                    r.owner.resize(size_t(dst_.width), -1);
            r.row = row;
            ++r.generation;
        }
        KeptRow& r = kept_[which];
        r.used = ++clock_;
        uint8_t* px = r.px.data() + 4 * ptrdiff_t(x);
        SpanKey& key = r.keys[size_t(x)];
        if (key.generation == r.generation && r.owner[size_t(x)] == x && key.u == u &&
            key.du == du && key.n == n)
            return px;
        // Another row's span may have started inside one kept here: that one is spoilt.
        const int32_t spoilt = r.owner[size_t(x)];
        if (spoilt >= 0 && spoilt != x) r.keys[size_t(spoilt)].generation = 0;
        std::fill_n(r.owner.begin() + x, n, x);
        key = {u, du, n, r.generation};
        // The positions step linearly, so those with both neighbours in the row form one run.
        const auto inside = [&](int32_t i) {
            const int64_t c = (u + i * du) >> 8;
            return c >= 0 && c < level0_.maxU;
        };
        int32_t first = 0, last = n;
        if (!inside(0) || !inside(n - 1)) {
            while (first < n && !inside(first)) ++first;
            while (last > first && !inside(last - 1)) --last;
        }
        const uint8_t* src = level0_.base + ptrdiff_t(row) * level0_.step;
        const auto clamped = [&](int32_t from, int32_t to) {
            for (; from < to; ++from) {
                const int32_t c = std::clamp(int32_t((u + from * du) >> 8), 0, level0_.maxU);
                const int32_t tx = c >> 8;
                const uint8_t* p = src + 4 * ptrdiff_t(tx);
                const uint32_t s = LerpPacked(Load32(p), Load32(tx + 1 < level0_.w ? p + 4 : p),
                                              uint32_t(c & 255));
                std::memcpy(px + 4 * ptrdiff_t(from), &s, 4);
            }
        };
        clamped(0, first);
        if (last > first)
            kernels_.across(src, px + 4 * ptrdiff_t(first), u + first * du, du, last - first);
        clamped(last, n);
        return px;
    }

    // Which positions a kept row's samples from x were taken at.
    struct SpanKey {
        int64_t u = 0, du = 0;
        int32_t n = 0;
        uint32_t generation = 0;
    };
    struct KeptRow {
        int32_t row = -1;
        uint32_t generation = 1;
        uint64_t used = 0;
        std::vector<uint8_t> px;    // 4 bytes per destination pixel
        std::vector<SpanKey> keys;  // by the x a span starts at
        // Per pixel, the x of the span whose samples it holds: a span's samples are whole while
        // its first pixel is its own and no span started inside it since.
        std::vector<int32_t> owner;
    };
    static constexpr int kKeptRows = 3;

    const Drawer<uint8_t>& drawer_;
    const SpanKernels& kernels_;
    const WarpImage& dst_;
    int blockX0_, top_;
    PackedLevel level0_;
    bool affine_;
    int run_;
    bool dense_;  // every pixel centre located (perspective), else only the points tested
    // Located pixel centres of row locatedY_: from locatedFrom_ to before locatedTo_ when dense_,
    // else the last span's end at locatedTo_.
    std::vector<double> u_, v_, uw_, vw_, inv_;  // LocatedRow's, the last three of whole maps
    int32_t locatedY_ = -1, locatedFrom_ = 0, locatedTo_ = 0;
    // Destination rows step less than a source row (affine): their source rows are kept.
    bool reuseRows_;
    KeptRow kept_[kKeptRows];
    uint64_t clock_ = 0;
    // AlignedSpan's: whether it is taken, every centre's u in 1/65536 less 0.5, the step of the
    // span from each x (to `end`), and the v of row rowY_.
    bool aligned_;
    struct Step {
        int32_t end = -1;
        int64_t du = 0;
    };
    std::vector<int64_t> su_;
    std::vector<Step> steps_;
    int32_t rowY_ = -1;
    int64_t rowV_ = 0;
    double rowVw_ = 0;
};

// Every channel type, pixel by pixel in float: the reference the fast path is compared with.
template <class T>
struct GenericPainter {
    const Drawer<T>& drawer;
    const WarpImage& dst;

    void Run(int32_t y, int32_t x0, int32_t x1, float sum) {
        const float magnitude = sum < 0 ? -sum : sum;
        const float share = magnitude < 1.0f ? magnitude : 1.0f;
        const int32_t cover = int32_t(share * 256.0f + 0.5f);  // 0 .. 256
        if (cover == 0) return;
        T* out = reinterpret_cast<T*>(dst.top + ptrdiff_t(y) * dst.step) + 4 * ptrdiff_t(x0);
        const double py = double(y) + 0.5;
        for (int32_t x = x0; x < x1; ++x, out += 4) {
            float s[4];
            drawer.Sample(double(x) + 0.5, py, s);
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
    void EndRow(int32_t) {}
};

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

// The storage of built levels (and of sources copied away from the destination), kept by each
// thread from one warp to the next, the largest last: a warp then writes into pages it already
// has instead of faulting in and zeroing fresh ones every call.
template <class T>
class SpareStorage {
public:
    explicit SpareStorage(Source<T>& src) : src_(src) {}
    ~SpareStorage() {
        std::vector<std::vector<T>>& spare = Spare();
        for (auto l = src_.levels.rbegin(); l != src_.levels.rend(); ++l)
            if (!l->owned.empty() && spare.size() < kKept) spare.push_back(std::move(l->owned));
    }
    SpareStorage(const SpareStorage&) = delete;
    SpareStorage& operator=(const SpareStorage&) = delete;
    // Storage for the next level: a kept buffer, or an empty one.
    static std::vector<T> Take() {
        std::vector<std::vector<T>>& spare = Spare();
        if (spare.empty()) return {};
        std::vector<T> v = std::move(spare.back());
        spare.pop_back();
        return v;
    }

private:
    static constexpr size_t kKept = 24;  // more levels than a picture of 2^23 pixels across has
    static std::vector<std::vector<T>>& Spare() {
        thread_local std::vector<std::vector<T>> spare;
        return spare;
    }
    Source<T>& src_;
};

template <class T>
void DrawPiece(const WarpImage& srcImage, int rx0, int ry0, int rw, int rh, const Piece& piece,
               const WarpImage& dst, const WarpOptions& options) {
    Block block;
    if (!BlockOf(piece.poly, dst.width, dst.height, block)) return;
    Source<T> src;
    src.ox = rx0;
    src.oy = ry0;
    src.levels.resize(1);
    const SpanKernels& kernels = ChooseSpanKernels(options.spanKernels);
    const SpareStorage<T> keep(src);
    Level<T>& base = src.levels[0];
    base.w = rw;
    base.h = rh;
    base.step = srcImage.step;
    base.base = srcImage.top + ptrdiff_t(ry0) * srcImage.step + ptrdiff_t(rx0) * 4 * sizeof(T);
    // A source that shares memory with the destination is read from a copy, so writes do not feed
    // back into later samples.
    if (Overlap(srcImage, dst)) {
        base.owned = SpareStorage<T>::Take();
        if (base.owned.size() < size_t(rw) * size_t(rh) * 4)
            base.owned.resize(size_t(rw) * size_t(rh) * 4);
        for (int y = 0; y < rh; ++y)
            std::memcpy(base.owned.data() + size_t(y) * size_t(rw) * 4, base.Px(0, y),
                        size_t(rw) * 4 * sizeof(T));
        base.base = reinterpret_cast<const uint8_t*>(base.owned.data());
        base.step = ptrdiff_t(rw) * 4 * ptrdiff_t(sizeof(T));
    }

    // Levels needed: from the footprint at the corners of the covered block.
    std::vector<WarpPoint> probe = {
        {double(block.x0) + 0.5, double(block.y0) + 0.5},
        {double(block.x0 + block.w) - 0.5, double(block.y0) + 0.5},
        {double(block.x0 + block.w) - 0.5, double(block.y0 + block.h) - 0.5},
        {double(block.x0) + 0.5, double(block.y0 + block.h) - 0.5}};
    double worst = MaxFootprint(piece.map[0], probe);
    if (piece.split) worst = std::max(worst, MaxFootprint(piece.map[1], probe));
    const bool minify = worst > 1.0 + 1e-9;
    if (minify) {
        const int wanted = int(std::ceil(0.5 * std::log2(std::fmin(worst, 1e18)))) + 1;
        while (int(src.levels.size()) <= wanted) {
            const Level<T>& last = src.levels.back();
            if (last.w == 1 && last.h == 1) break;
            Level<T> next;
            next.owned = SpareStorage<T>::Take();
            BuildLevel(last, next, kernels.halve);
            src.levels.push_back(std::move(next));
        }
    }
    const Drawer<T> drawer{&src, &piece, minify && src.levels.size() > 1};
    std::vector<coverage::Point> outline;
    for (const WarpPoint& p : block.poly) outline.push_back({p.x, p.y});
    if constexpr (std::is_same_v<T, uint8_t>) {
        if (!options.generic) {
            FastPainterU8 paint(drawer, dst, block.x0, kernels, options.keepRows);
            coverage::Rasterize<float>(outline.data(), outline.size(), dst.width, dst.height,
                                       paint);
            return;
        }
    }
    GenericPainter<T> paint{drawer, dst};
    coverage::Rasterize<float>(outline.data(), outline.size(), dst.width, dst.height, paint);
}

}  // namespace

// Packed destinations: the rows the quad touches are drawn on as working rows (frame_view.h).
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
    WorkingRows rows;
    if (!rows.Fetch(destination, 0, y0, destination.width, y1)) return -1;
    WarpPoint shifted[4];
    for (int i = 0; i < 4; ++i) shifted[i] = {destQuad[i].x, destQuad[i].y - y0};
    const int32_t result = WarpOnto(source, sourceQuad, rows.Block(), shifted, options);
    if (result != 0) return result;
    return rows.WriteBack() ? 0 : -1;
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
    return PictureOf(frame);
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

    Piece piece;
    if (!PieceOf(sourceQuad, destQuad, piece)) return 0;  // no area: nothing to draw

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
            IR_Convert(from, source.step, RendererIdOf(source.format), converted.data(), rw * bpp,
                       RendererIdOf(destination.format), rw, rh, 1) != 0)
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
