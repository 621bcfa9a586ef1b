// The quad warp's sampling: the source as a pyramid of box-filtered levels (level 0 the source
// itself, each further level the 2 x 2 average of the one before), bilinear samples within a
// level, and trilinear samples between the two levels about a destination pixel's footprint;
// the packed 8-bit forms of the same arithmetic for the fast path.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "host/warp_geometry.h"

namespace warp {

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

// Level pixels 0 .. n - 1 of an 8-bit row from whole pairs of the two source rows a and b (source
// pixels 0 .. 2n - 1 of each), the Average4 of each 2 x 2 block.
inline void HalveRowPortable(const uint8_t* a, const uint8_t* b, uint8_t* out, int32_t n) {
    for (int32_t x = 0; x < n; ++x, out += 4) {
        uint32_t p[4];
        std::memcpy(&p[0], a + 8 * ptrdiff_t(x), 4),
            std::memcpy(&p[1], a + 8 * ptrdiff_t(x) + 4, 4);
        std::memcpy(&p[2], b + 8 * ptrdiff_t(x), 4),
            std::memcpy(&p[3], b + 8 * ptrdiff_t(x) + 4, 4);
        const uint32_t v = Average4(p[0], p[1], p[2], p[3]);
        std::memcpy(out, &v, 4);
    }
}

using HalveRow = void (*)(const uint8_t* a, const uint8_t* b, uint8_t* out, int32_t n);

// The next level: each pixel the rounded mean of a 2 x 2 block of `from` (the last column and row
// of an odd size repeated). 8-bit rows of whole pairs go through `halve`, any row of
// HalveRowPortable's sums.
template <class T>
void BuildLevel(const Level<T>& from, Level<T>& to, HalveRow halve = HalveRowPortable) {
    to.w = (from.w + 1) / 2;
    to.h = (from.h + 1) / 2;
    // Storage kept from an earlier warp may be larger: it is reused as it is.
    if (to.owned.size() < size_t(to.w) * size_t(to.h) * 4)
        to.owned.resize(size_t(to.w) * size_t(to.h) * 4);
    to.step = ptrdiff_t(to.w) * 4 * ptrdiff_t(sizeof(T));
    to.base = reinterpret_cast<const uint8_t*>(to.owned.data());
    T* out = to.owned.data();
    if constexpr (std::is_same_v<T, uint8_t>) {
        for (int y = 0; y < to.h; ++y, out += 4 * ptrdiff_t(to.w)) {
            const uint8_t* ra = from.base + ptrdiff_t(2 * y) * from.step;
            const uint8_t* rb = from.base + ptrdiff_t(std::min(2 * y + 1, from.h - 1)) * from.step;
            const int32_t pairs = from.w / 2;
            halve(ra, rb, out, pairs);
            if (pairs < to.w) {  // an odd width: the last column is its own neighbour
                uint32_t a, c;
                std::memcpy(&a, ra + 8 * ptrdiff_t(pairs), 4);
                std::memcpy(&c, rb + 8 * ptrdiff_t(pairs), 4);
                const uint32_t v = Average4(a, a, c, c);
                std::memcpy(out + 4 * ptrdiff_t(pairs), &v, 4);
            }
        }
        return;
    }
    (void)halve;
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

// The pyramid level of a point's footprint, from the map, U / W and V / W at the point and 1 / W:
// log2 of the longer of the two derivative vectors of the inverse map, 0 where it does not shrink.
inline float LevelOf(const Mat3& map, double uw, double vw, double inv) {
    const auto& m = map.m;
    const double ux = (m[0][0] - uw * m[2][0]) * inv;
    const double vx = (m[1][0] - vw * m[2][0]) * inv;
    const double uy = (m[0][1] - uw * m[2][1]) * inv;
    const double vy = (m[1][1] - vw * m[2][1]) * inv;
    const double rho2 = std::max(ux * ux + vx * vx, uy * uy + vy * vy);
    return rho2 > 1.0 && rho2 < 1e30 ? 0.5f * FastLog2(float(rho2)) : 0.0f;
}

template <class T>
struct Source {
    std::vector<Level<T>> levels;  // level 0 views the source region; others are box-filtered
    double ox = 0, oy = 0;         // region origin in source pixels
};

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

    // With kLevel false the level is left 0 (for points whose footprint is not used).
    template <bool kLevel = true>
    Spot Locate(double dx, double dy) const {
        const Mat3& map = piece->MapAt(dx, dy);
        const auto& m = map.m;
        const double U = m[0][0] * dx + m[0][1] * dy + m[0][2];
        const double V = m[1][0] * dx + m[1][1] * dy + m[1][2];
        const double W = m[2][0] * dx + m[2][1] * dy + m[2][2];
        const double inv = 1.0 / W;
        const double uw = U * inv, vw = V * inv;
        // Far-off or undefined points are clamped before any conversion.
        Spot s{ClampD(uw - src->ox, -1.0, 1e7), ClampD(vw - src->oy, -1.0, 1e7), 0.0f};
        if (kLevel && minify) s.level = LevelOf(map, uw, vw, inv);
        return s;
    }

    // Locate's u and v (without levels) of the pixel centres x0 + 0.5 .. x0 + n - 0.5 of the row
    // at dy: the same arithmetic point by point, two points at once where the build has SSE2.
    void LocateCentres(int32_t x0, int32_t n, double dy, double* u, double* v) const;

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

template <class T>
void Drawer<T>::LocateCentres(int32_t x0, int32_t n, double dy, double* u, double* v) const {
    int32_t i = 0;
#if defined(__SSE2__)
    // Each row of the map with its y term taken once: (m[r][0] * x + m[r][1] * y) + m[r][2], the
    // order Locate adds in.
    struct Rows {
        __m128d a[3], by[3], c[3];
    };
    const auto rowsOf = [dy](const Mat3& m) {
        Rows r;
        for (int k = 0; k < 3; ++k) {
            r.a[k] = _mm_set1_pd(m.m[k][0]);
            r.by[k] = _mm_set1_pd(m.m[k][1] * dy);
            r.c[k] = _mm_set1_pd(m.m[k][2]);
        }
        return r;
    };
    const Rows first = rowsOf(piece->map[0]);
    const Rows second = piece->split ? rowsOf(piece->map[1]) : first;
    const __m128d ox = _mm_set1_pd(src->ox), oy = _mm_set1_pd(src->oy);
    const __m128d lo = _mm_set1_pd(-1.0), hi = _mm_set1_pd(1e7), one = _mm_set1_pd(1.0);
    for (; i + 1 < n; i += 2) {
        const double xa = double(x0 + i) + 0.5, xb = xa + 1.0;
        const __m128d x = _mm_set_pd(xb, xa);
        const bool useA = &piece->MapAt(xa, dy) == &piece->map[0];
        const bool useB = &piece->MapAt(xb, dy) == &piece->map[0];
        __m128d e[3];
        for (int k = 0; k < 3; ++k) {
            const __m128d ea = useA ? _mm_add_pd(_mm_mul_pd(first.a[k], x), first.by[k])
                                    : _mm_add_pd(_mm_mul_pd(second.a[k], x), second.by[k]);
            const __m128d eb = useB ? _mm_add_pd(_mm_mul_pd(first.a[k], x), first.by[k])
                                    : _mm_add_pd(_mm_mul_pd(second.a[k], x), second.by[k]);
            const __m128d ca = useA ? first.c[k] : second.c[k];
            const __m128d cb = useB ? first.c[k] : second.c[k];
            e[k] = _mm_add_pd(_mm_move_sd(eb, ea), _mm_move_sd(cb, ca));
        }
        const __m128d inv = _mm_div_pd(one, e[2]);
        // ClampD lane by lane: max then min, a NaN becoming the lower bound.
        _mm_storeu_pd(u + i, _mm_min_pd(_mm_max_pd(_mm_sub_pd(_mm_mul_pd(e[0], inv), ox), lo), hi));
        _mm_storeu_pd(v + i, _mm_min_pd(_mm_max_pd(_mm_sub_pd(_mm_mul_pd(e[1], inv), oy), lo), hi));
    }
#endif
    for (; i < n; ++i) {
        const Spot s = Locate<false>(double(x0 + i) + 0.5, dy);
        u[i] = s.u, v[i] = s.v;
    }
}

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
    // floor without a library call: truncation, one less for negative fractions (exact here).
    const double r = ClampD(v * 65536.0, -65536.0 * 2, 65536.0 * 4e6) + 0.5;
    const int64_t t = int64_t(r);
    return double(t) > r ? t - 1 : t;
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
inline constexpr LerpWeights kLerpWeights;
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
    // The same for the run's positions seen at level `l` of the pyramid, whose 1/256-pixel
    // coordinate of a level-0 position c is ((c + 128) >> l) - 128 (rising with c, so the ends
    // tell).
    bool InsideAtLevel(int l, int64_t u, int64_t v, int64_t du, int64_t dv, int n) const {
        const auto at = [l](int64_t c) { return ((int32_t(c >> 8) + 128) >> l) - 128; };
        const int64_t ue = u + du * (n - 1), ve = v + dv * (n - 1);
        return at(std::min(u, ue)) >= 0 && at(std::max(u, ue)) < maxU && at(std::min(v, ve)) >= 0 &&
               at(std::max(v, ve)) < maxV;
    }
};

#if defined(__SSE2__)
// Pairs of pixels in 16-bit lanes: lanes 0-3 the channels of the first, 4-7 of the second.

// (a * (256 - w) + b * w + 128) >> 8 in every lane (a, b 0 .. 255, w 0 .. 256): computed as
// (a << 8) + (b - a) * w modulo 2^16, which is exact because the true sum lies in 0 .. 65280.
inline __m128i Lerp16(__m128i a, __m128i b, __m128i w) {
    const __m128i d = _mm_mullo_epi16(_mm_sub_epi16(b, a), w);
    const __m128i sum = _mm_add_epi16(_mm_slli_epi16(a, 8), d);
    return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(128)), 8);
}

// Lanes 0-3 weight fa, lanes 4-7 weight fb (the upper halves of the weight table's rows).
inline __m128i Weights2(uint32_t fa, uint32_t fb) {
    return _mm_unpackhi_epi64(_mm_load_si128(reinterpret_cast<const __m128i*>(kLerpWeights.w[fa])),
                              _mm_load_si128(reinterpret_cast<const __m128i*>(kLerpWeights.w[fb])));
}

// A row pair [a0 a1 b0 b1] of 8-bit pixels, horizontally interpolated: [a, b] in 16-bit lanes.
inline __m128i LerpAcross(__m128i row, __m128i w) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i s = _mm_shuffle_epi32(row, _MM_SHUFFLE(3, 1, 2, 0));  // a0 b0 a1 b1
    return Lerp16(_mm_unpacklo_epi8(s, zero), _mm_unpackhi_epi8(s, zero), w);
}

// Two bilinear samples at once, at positions Inside vouched for: PackedLevel::Sample<false>'s
// arithmetic, step for step.
inline __m128i Sample2(const PackedLevel& l, int32_t ua, int32_t va, int32_t ub, int32_t vb) {
    const uint8_t* pa = l.base + ptrdiff_t(va >> 8) * l.step + 4 * ptrdiff_t(ua >> 8);
    const uint8_t* pb = l.base + ptrdiff_t(vb >> 8) * l.step + 4 * ptrdiff_t(ub >> 8);
    const auto load = [](const uint8_t* p) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    };
    const __m128i wx = Weights2(uint32_t(ua & 255), uint32_t(ub & 255));
    const __m128i top = LerpAcross(_mm_unpacklo_epi64(load(pa), load(pb)), wx);
    const __m128i bottom = LerpAcross(_mm_unpacklo_epi64(load(pa + l.step), load(pb + l.step)), wx);
    return Lerp16(top, bottom, Weights2(uint32_t(va & 255), uint32_t(vb & 255)));
}
#endif

}  // namespace warp
