#include "host/copy_scale.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define COPY_SCALE_X86 1
#define COPY_SCALE_AVX2 __attribute__((target("avx2")))
#else
#define COPY_SCALE_X86 0
#endif

namespace {

std::atomic<bool> g_scalerSimd{true};

constexpr int32_t kMostAvx2Groups = 8;  // taps read four at a time, up to 32
constexpr size_t kWeightPadding = 4 * kMostAvx2Groups;

enum class Kernel : uint8_t { kArea, kLinear, kCubic };

// Kernel value at distance x (in source pixels, already divided by the widening for the cubic).
inline double KernelAt(Kernel kernel, double x, double ratio) {
    x = std::fabs(x);
    switch (kernel) {
        case Kernel::kArea:  // overlap of [x - 0.5, x + 0.5] with the footprint [-r/2, r/2]
            return std::max(0.0, std::min(x + 0.5, ratio / 2) - std::max(x - 0.5, -ratio / 2));
        case Kernel::kLinear:
            return x < 1.0 ? 1.0 - x : 0.0;
        case Kernel::kCubic:
            if (x < 1.0) return (1.5 * x - 2.5) * x * x + 1.0;
            if (x < 2.0) return ((-0.5 * x + 2.5) * x - 4.0) * x + 2.0;
            return 0.0;
    }
    return 0.0;
}

// std::floor and std::ceil as integers for |v| below 2^62, inline.
inline int64_t Floor(double v) {
    const int64_t t = int64_t(v);
    return double(t) > v ? t - 1 : t;
}
inline int64_t Ceil(double v) {
    const int64_t t = int64_t(v);
    return double(t) < v ? t + 1 : t;
}

// std::lround for |v| below 2^62, inline: the fraction v - trunc(v) is exact.
inline int64_t RoundHalfAway(double v) {
    int64_t t = int64_t(v);
    const double fraction = v - double(t);
    if (fraction >= 0.5) ++t;
    if (fraction <= -0.5) --t;
    return t;
}

}  // namespace

// Gives every destination the same number of taps (the most any uses), moving the window inward
// at the edges with zero weights, so the filter loops run a fixed count.
void AxisWeights::UniformTaps(int32_t v0, int32_t v1) {
    int32_t most = 1;
    for (int32_t c : count) most = std::max(most, c);
    most = std::min(most, v1 - v0);
    for (size_t i = 0; i < count.size(); ++i) {
        const int32_t start = std::max(v0, std::min(first[i], v1 - most));
        const int32_t shift = first[i] - start;
        float* fw = &weights[i * size_t(stride)];
        int16_t* iw = &fixedWeights[i * size_t(stride)];
        if (shift > 0) {
            for (int32_t t = count[i] - 1; t >= 0; --t) {
                fw[t + shift] = fw[t];
                iw[t + shift] = iw[t];
            }
            for (int32_t t = 0; t < shift; ++t) fw[t] = 0.0f, iw[t] = 0;
        }
        for (int32_t t = count[i] + shift; t < most; ++t) fw[t] = 0.0f, iw[t] = 0;
        first[i] = start;
        count[i] = most;
        tapMin = std::min(tapMin, start), tapMax = std::max(tapMax, start + most - 1);  // widened
    }
    taps = most;
    tapMin = v1 - 1;
    tapMax = v0;
    for (size_t i = 0; i < count.size(); ++i) {
        tapMin = std::min(tapMin, first[i]);
        tapMax = std::max(tapMax, first[i] + most - 1);
    }
}

namespace {

// The axes built last, by their arguments: copies drawn in parts (a trail of scaled copies, a
// picture scaled in strips) ask for the same axis again and again.
struct AxisKey {
    int32_t s0, s1, v0, v1, d0, d1, c0, c1;
    ScaleFilter filter;
    bool operator==(const AxisKey&) const = default;
};
constexpr size_t kRecentAxes = 4;
struct RecentAxes {
    AxisKey keys[kRecentAxes]{};
    AxisWeights axes[kRecentAxes];
    uint64_t lastUse[kRecentAxes]{};  // 0: slot empty
    uint64_t clock = 0;
};
thread_local RecentAxes g_recentAxes;

}  // namespace

bool AxisWeights::Build(int32_t s0, int32_t s1, int32_t v0, int32_t v1, int32_t d0, int32_t d1,
                        int32_t c0, int32_t c1, ScaleFilter filter) try {
    *this = AxisWeights{};
    const AxisKey key{s0, s1, v0, v1, d0, d1, c0, c1, filter};
    RecentAxes& recent = g_recentAxes;
    size_t slot = 0;  // the one asked for longest ago is replaced
    for (size_t i = 0; i < kRecentAxes; ++i) {
        if (recent.lastUse[i] && recent.keys[i] == key) {
            recent.lastUse[i] = ++recent.clock;
            return *this = recent.axes[i], true;
        }
        if (recent.lastUse[i] < recent.lastUse[slot]) slot = i;
    }
    if (!BuildNew(s0, s1, v0, v1, d0, d1, c0, c1, filter)) return false;
    recent.lastUse[slot] = 0;
    recent.axes[slot] = *this;
    recent.keys[slot] = key;
    recent.lastUse[slot] = ++recent.clock;
    return true;
} catch (const std::bad_alloc&) {
    return false;
}

bool AxisWeights::BuildNew(int32_t s0, int32_t s1, int32_t v0, int32_t v1, int32_t d0, int32_t d1,
                           int32_t c0, int32_t c1, ScaleFilter filter) try {
    const double ratio = (double(s1) - s0) / (double(d1) - d0);
    const bool shrink = ratio > 1.0;
    const Kernel kernel = filter == ScaleFilter::kHighQuality ? Kernel::kCubic
                          : shrink                            ? Kernel::kArea
                                                              : Kernel::kLinear;
    // Distances are divided by `widen` before the kernel is applied; `radius` is the reach.
    const double widen = kernel == Kernel::kCubic && shrink ? ratio : 1.0;
    const double radius = kernel == Kernel::kArea    ? ratio / 2 + 0.5
                          : kernel == Kernel::kCubic ? 2.0 * widen
                                                     : 1.0;
    auto centre = [&](int32_t X) { return s0 + (double(X) + 0.5 - d0) * ratio; };
    outBegin = c0;
    while (outBegin < c1 && centre(outBegin) < v0) ++outBegin;
    outEnd = outBegin;
    while (outEnd < c1 && centre(outEnd) < v1) ++outEnd;
    if (outEnd <= outBegin) return true;
    // Taps lie inside the valid span, so no destination needs more than the span holds.
    stride = int32_t(std::min<double>(std::ceil(2.0 * radius) + 1.0, double(v1) - v0));
    const size_t n = size_t(outEnd - outBegin);
    first.assign(n, 0);
    count.assign(n, 0);
    weights.assign(n * size_t(stride), 0.0f);
    // Zeros past the last destination: the AVX2 filter reads whole groups of four taps.
    fixedWeights.assign(n * size_t(stride) + kWeightPadding, 0);
    tapMin = v1 - 1;
    tapMax = v0;
    std::vector<double> w(static_cast<size_t>(stride));
    for (size_t i = 0; i < n; ++i) {
        const double c = centre(outBegin + int32_t(i)) - 0.5;  // sample point in pixel centres
        // Taps strictly inside the kernel's reach (the ones on its rim weigh nothing) and inside
        // the valid span: what lies beyond it is left out and the rest renormalised.
        const int64_t lo = Floor(c - radius) + 1;
        const int64_t hi = Ceil(c + radius) - 1;
        int64_t a = std::max<int64_t>(lo, v0);
        int64_t b = std::min<int64_t>(hi, v1 - 1);
        if (a > b) a = b = std::clamp<int64_t>(std::llround(c), v0, v1 - 1);
        std::fill(w.begin(), w.end(), 0.0);
        double total = 0.0;
        for (int64_t j = a; j <= b; ++j) {
            // A widening of 1 divides nothing: the distance as it is, without the division.
            const double k =
                KernelAt(kernel, widen == 1.0 ? double(j) - c : (double(j) - c) / widen, ratio);
            w[size_t(j - a)] = k;
            total += k;
        }
        if (total < 1e-6) {  // nothing of the kernel left: the nearest pixel
            std::fill(w.begin(), w.end(), 0.0);
            a = b = std::clamp<int64_t>(std::llround(c), v0, v1 - 1);
            w[0] = total = 1.0;
        }
        const int32_t taps = int32_t(b - a + 1);
        first[i] = int32_t(a);
        count[i] = taps;
        tapMin = std::min(tapMin, int32_t(a));
        tapMax = std::max(tapMax, int32_t(b));
        float* fw = &weights[i * size_t(stride)];
        int16_t* iw = &fixedWeights[i * size_t(stride)];
        int32_t fixedTotal = 0, largest = 0;
        for (int32_t t = 0; t < taps; ++t) {
            const double normal = w[size_t(t)] / total;
            fw[t] = float(normal);
            iw[t] = int16_t(RoundHalfAway(normal * 16384.0));
            fixedTotal += iw[t];
            if (iw[t] > iw[largest]) largest = t;
        }
        iw[largest] = int16_t(iw[largest] + (16384 - fixedTotal));  // sum exactly one
    }
    UniformTaps(v0, v1);
    return true;
} catch (const std::bad_alloc&) {
    return false;
}

// ---- 8-bit ----

#if COPY_SCALE_X86
namespace {

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// The madd operands of destinations i and i + 1 (i even), four taps g at a time: weights
// (w[4g], w[4g + 1]) repeated over the low lane for i and the high lane for i + 1, then
// (w[4g + 2], w[4g + 3]) the same way; weights past the axis's taps are 0.
void AcrossWeightsAvx2(const AxisWeights& across, int32_t end, int32_t groups, int16_t* out) {
    for (int32_t i = 0; i < end; i += 2)
        for (int32_t g = 0; g < groups; ++g)
            for (int32_t half = 0; half < 2; ++half) {
                int16_t* o =
                    out + ((size_t(i / 2) * size_t(groups) + size_t(g)) * 2 + size_t(half)) * 16;
                for (int32_t lane = 0; lane < 2; ++lane) {
                    const int16_t* w =
                        &across.fixedWeights[size_t(i + lane) * size_t(across.stride)];
                    for (int32_t k = 0; k < 8; ++k) {
                        const int32_t t = 4 * g + 2 * half + (k & 1);
                        o[8 * lane + k] = t < across.taps ? w[t] : int16_t(0);
                    }
                }
            }
}

// Two destinations' sums of one group of four taps: four source pixels per 16-byte load for
// each, spread by byte shuffles into the 16-bit pairs (p0, p1) and (p2, p3) of each channel, each
// madd-ed with its two weights.
COPY_SCALE_AVX2 inline __m256i GroupAvx2(const uint8_t* p0, const uint8_t* p1, const __m256i* w,
                                         __m256i sum) {
    const __m256i pairs01 =
        _mm256_setr_epi8(0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1, 0, -1, 4, -1, 1,
                         -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1);
    const __m256i pairs23 =
        _mm256_setr_epi8(8, -1, 12, -1, 9, -1, 13, -1, 10, -1, 14, -1, 11, -1, 15, -1, 8, -1, 12,
                         -1, 9, -1, 13, -1, 10, -1, 14, -1, 11, -1, 15, -1);
    const __m256i x = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p0))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p1)), 1);
    sum = _mm256_add_epi32(
        sum, _mm256_madd_epi16(_mm256_shuffle_epi8(x, pairs01), _mm256_load_si256(w)));
    return _mm256_add_epi32(
        sum, _mm256_madd_epi16(_mm256_shuffle_epi8(x, pairs23), _mm256_load_si256(w + 1)));
}

// Destinations 0 .. end - 1 (a multiple of 4), four at a time, from the byte offsets of their
// first taps and the prepared weights: the same sums, rounding and saturation as FilterAcross.
// Every group's 16 bytes lie inside the row (`end` is chosen so); the weights of pixels past a
// destination's taps are 0.
template <int32_t kGroups>
COPY_SCALE_AVX2 void FilterAcrossAvx2(const uint8_t* row, const int32_t* offsets,
                                      const __m256i* weights, int32_t groups, int32_t end,
                                      int16_t* out) {
    const int32_t n = kGroups ? kGroups : groups;
    const __m256i rounding = _mm256_set1_epi32(128);
    for (int32_t i = 0; i < end; i += 4, weights += 4 * n) {
        __m256i low = rounding, high = rounding;  // destinations i, i + 1 and i + 2, i + 3
        for (int32_t g = 0; g < n; ++g) {
            low = GroupAvx2(row + offsets[i] + 16 * g, row + offsets[i + 1] + 16 * g,
                            weights + 2 * g, low);
            high = GroupAvx2(row + offsets[i + 2] + 16 * g, row + offsets[i + 3] + 16 * g,
                             weights + 2 * (n + g), high);
        }
        // (i, i + 2 | i + 1, i + 3) as 64-bit quarters, put in order.
        const __m256i words =
            _mm256_packs_epi32(_mm256_srai_epi32(low, 8), _mm256_srai_epi32(high, 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + size_t(i) * 4),
                            _mm256_permute4x64_epi64(words, 0xD8));
    }
}

}  // namespace
#endif

bool ByteScaler::Init(const FrameView& src, const AxisWeights& x, const AxisWeights& y) try {
    source = src;
    across = &x;
    down = &y;
    width = x.outEnd - x.outBegin;
    ringSize = y.stride;
    ring.assign(size_t(ringSize) * size_t(width) * 4, 0);
    ringRow.assign(size_t(ringSize), INT32_MIN);
    tapRows.assign(size_t(ringSize), nullptr);
    acrossAvx2End = 0;
#if COPY_SCALE_X86
    // The destinations, in fours, whose four-pixel groups all lie inside the source row.
    acrossGroups = (x.taps + 3) / 4;
    if (g_scalerSimd.load() && HasAvx2() && acrossGroups <= kMostAvx2Groups) {
        int32_t end = 0;
        while (end < width &&
               int64_t(x.first[size_t(end)]) - src.bounds.left + 4 * acrossGroups <= src.width)
            ++end;
        acrossAvx2End = end & ~3;
        acrossOffsets.resize(size_t(acrossAvx2End));
        for (int32_t i = 0; i < acrossAvx2End; ++i)
            acrossOffsets[size_t(i)] = int32_t((int64_t(x.first[size_t(i)]) - src.bounds.left) * 4);
        // 32-byte aligned operands, two per destination pair and group.
        acrossWeights.assign(size_t(acrossAvx2End / 2) * size_t(acrossGroups) * 32 + 16, 0);
        int16_t* aligned = acrossWeights.data();
        while (reinterpret_cast<uintptr_t>(aligned) % 32) ++aligned;
        AcrossWeightsAvx2(x, acrossAvx2End, acrossGroups, aligned);
        acrossAligned = aligned;
    }
#endif
    return true;
} catch (const std::bad_alloc&) {
    return false;
}

// One source row filtered across, for a fixed number of taps (0: the axis's own count); `row`
// starts at source x `left`.
template <int32_t kTaps>
void FilterAcross(const uint8_t* row, int32_t left, const AxisWeights& across, int32_t from,
                  int32_t width, int16_t* out) {
    const int32_t taps = kTaps ? kTaps : across.taps;
    const size_t stride = size_t(across.stride);
    const int32_t* first = across.first.data();
    const int16_t* weights = across.fixedWeights.data();
    for (int32_t i = from; i < width; ++i) {
        const uint8_t* p = row + (int64_t(first[i]) - left) * 4;
        const int16_t* w = weights + size_t(i) * stride;
        int16_t* o = out + size_t(i) * 4;
#if defined(__SSE2__)
        // Taps in pairs: the two pixels' channels interleaved, multiplied by (w0, w1) and summed
        // per channel in one madd.
        const __m128i zero = _mm_setzero_si128();
        __m128i sum = _mm_set1_epi32(128);  // rounding of the >> 8 below
        int32_t t = 0;
        for (; t + 1 < taps; t += 2) {
            int32_t a, b, pair;
            std::memcpy(&a, p + 4 * t, 4);
            std::memcpy(&b, p + 4 * t + 4, 4);
            std::memcpy(&pair, w + t, 4);
            const __m128i both = _mm_unpacklo_epi8(
                _mm_unpacklo_epi8(_mm_cvtsi32_si128(a), _mm_cvtsi32_si128(b)), zero);
            sum = _mm_add_epi32(sum, _mm_madd_epi16(both, _mm_set1_epi32(pair)));
        }
        if (t < taps) {
            int32_t a;
            std::memcpy(&a, p + 4 * t, 4);
            const __m128i one = _mm_unpacklo_epi8(_mm_cvtsi32_si128(a), zero);
            sum = _mm_add_epi32(
                sum, _mm_madd_epi16(_mm_unpacklo_epi16(one, zero), _mm_set1_epi32(uint16_t(w[t]))));
        }
        sum = _mm_srai_epi32(sum, 8);  // the value * 64: room for the cubic kernel's overshoot
        _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_packs_epi32(sum, sum));
#else
        int32_t sum[4] = {128, 128, 128, 128};  // rounding of the >> 8 below
        for (int32_t t = 0; t < taps; ++t)
            for (int k = 0; k < 4; ++k) sum[k] += int32_t(w[t]) * p[4 * t + k];
        for (int k = 0; k < 4; ++k) o[k] = int16_t(sum[k] >> 8);  // the value * 64
#endif
    }
}

const int16_t* ByteScaler::Filtered(int32_t sourceY) {
    const int32_t slot = int32_t((int64_t(sourceY) - down->tapMin) % ringSize);
    int16_t* out = &ring[size_t(slot) * size_t(width) * 4];
    if (ringRow[size_t(slot)] == sourceY) return out;
    ringRow[size_t(slot)] = sourceY;
    const uint8_t* row = source.Row(sourceY - source.bounds.top);
    const int32_t left = source.bounds.left;
    int32_t done = 0;
#if defined(__SSE2__)
    // The next source row is most likely the next one asked for: its pixels on their way.
    if (sourceY + 1 - source.bounds.top < source.height) {
        const uint8_t* next = source.Row(sourceY + 1 - source.bounds.top);
        const int64_t from = (int64_t(across->tapMin) - left) * 4;
        const int64_t to = (int64_t(across->tapMax) - left + 1) * 4;
        for (int64_t b = from; b < to; b += 64)
            _mm_prefetch(reinterpret_cast<const char*>(next + b), _MM_HINT_T0);
    }
#endif
#if COPY_SCALE_X86
    if (acrossAvx2End > 0) {
        const auto* w = reinterpret_cast<const __m256i*>(acrossAligned);
        switch (acrossGroups) {
            case 1:
                FilterAcrossAvx2<1>(row, acrossOffsets.data(), w, 1, acrossAvx2End, out);
                break;
            case 2:
                FilterAcrossAvx2<2>(row, acrossOffsets.data(), w, 2, acrossAvx2End, out);
                break;
            default:
                FilterAcrossAvx2<0>(row, acrossOffsets.data(), w, acrossGroups, acrossAvx2End, out);
                break;
        }
        done = acrossAvx2End;
    }
#endif
    switch (across->taps) {
        case 1:
            FilterAcross<1>(row, left, *across, done, width, out);
            break;
        case 2:
            FilterAcross<2>(row, left, *across, done, width, out);
            break;
        case 3:
            FilterAcross<3>(row, left, *across, done, width, out);
            break;
        case 4:
            FilterAcross<4>(row, left, *across, done, width, out);
            break;
        default:
            FilterAcross<0>(row, left, *across, done, width, out);
            break;
    }
    return out;
}

namespace {

// out[k] = clamp((2^19 + sum over t of w[t] * rows[t][k]) >> 20, 0, 255) for k in from .. values.
void SumRowsPortable(const int16_t* const* rows, const int16_t* w, int32_t taps, size_t from,
                     size_t values, uint8_t* __restrict out) {
    for (size_t k = from; k < values; ++k) {
        int32_t sum = 1 << 19;
        for (int32_t t = 0; t < taps; ++t) sum += int32_t(w[t]) * int32_t(rows[t][k]);
        out[k] = uint8_t(std::clamp(sum >> 20, 0, 255));
    }
}

// Taps in pairs: the two rows' values interleaved and multiplied by (w0, w1) in one madd, exact
// in 32 bits; the packs saturate as the clamp does.
// An odd last tap pairs with the rounding term instead of a second row: 32 (in every value)
// times 16384 is the 2^19 the sums start from otherwise.
struct TapPair {
    const int16_t* a;
    const int16_t* b;  // null: the rounding term
    int32_t weights;   // w0 in the low half, w1 (16384 with the rounding term) in the high half
};
constexpr int16_t kRoundingValue = 32, kRoundingWeight = 16384;
constexpr int32_t kMostPairs = 16;

// The pairs of `taps` rows (at most 2 * kMostPairs); returns their count.
int32_t MakePairs(const int16_t* const* rows, const int16_t* w, int32_t taps, TapPair* pairs) {
    int32_t p = 0;
    for (int32_t t = 0; t < taps; t += 2, ++p) {
        const bool two = t + 1 < taps;
        pairs[p] = {rows[t], two ? rows[t + 1] : nullptr,
                    int32_t(uint32_t(uint16_t(w[t])) |
                            uint32_t(uint16_t(two ? w[t + 1] : kRoundingWeight)) << 16)};
    }
    return p;
}

#if defined(__SSE2__)
// Values k = from .. in eights; returns where it stopped.
template <int kPairs>
size_t SumPairsSse2(const TapPair* pairs, int32_t count, int32_t start, size_t k, size_t values,
                    uint8_t* out) {
    const int32_t n = kPairs ? kPairs : count;
    for (; k + 8 <= values; k += 8) {
        __m128i lo = _mm_set1_epi32(start), hi = lo;
        for (int32_t t = 0; t < n; ++t) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs[t].a + k));
            const __m128i b =
                pairs[t].b ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs[t].b + k))
                           : _mm_set1_epi16(kRoundingValue);
            const __m128i weights = _mm_set1_epi32(pairs[t].weights);
            lo = _mm_add_epi32(lo, _mm_madd_epi16(_mm_unpacklo_epi16(a, b), weights));
            hi = _mm_add_epi32(hi, _mm_madd_epi16(_mm_unpackhi_epi16(a, b), weights));
        }
        const __m128i words = _mm_packs_epi32(_mm_srai_epi32(lo, 20), _mm_srai_epi32(hi, 20));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(words, words));
    }
    return k;
}
#endif

#if COPY_SCALE_X86
// The same sixteen values at a time: the in-lane unpacks and packs keep the values in order.
template <int kPairs>
COPY_SCALE_AVX2 size_t SumPairsAvx2(const TapPair* pairs, int32_t count, int32_t start,
                                    size_t values, uint8_t* out) {
    const int32_t n = kPairs ? kPairs : count;
    size_t k = 0;
    for (; k + 16 <= values; k += 16) {
        __m256i lo = _mm256_set1_epi32(start), hi = lo;
        for (int32_t t = 0; t < n; ++t) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pairs[t].a + k));
            const __m256i b =
                pairs[t].b ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pairs[t].b + k))
                           : _mm256_set1_epi16(kRoundingValue);
            const __m256i weights = _mm256_set1_epi32(pairs[t].weights);
            lo = _mm256_add_epi32(lo, _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), weights));
            hi = _mm256_add_epi32(hi, _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), weights));
        }
        const __m256i words =
            _mm256_packs_epi32(_mm256_srai_epi32(lo, 20), _mm256_srai_epi32(hi, 20));
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(words, words), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm256_castsi256_si128(bytes));
    }
    return k;
}
#endif

// The sums of SumRowsPortable by SSE2 and AVX2 where they apply; returns the values done.
size_t SumRowsSimd(const int16_t* const* rows, const int16_t* w, int32_t taps, size_t values,
                   uint8_t* out) {
    if (taps > 2 * kMostPairs) return 0;
    TapPair pairs[kMostPairs];
    const int32_t count = MakePairs(rows, w, taps, pairs);
    const int32_t start = taps % 2 ? 0 : 1 << 19;  // the rounding, unless a pair carries it
    size_t k = 0;
#if COPY_SCALE_X86
    if (HasAvx2()) {
        switch (count) {
            case 1:
                k = SumPairsAvx2<1>(pairs, count, start, values, out);
                break;
            case 2:
                k = SumPairsAvx2<2>(pairs, count, start, values, out);
                break;
            default:
                k = SumPairsAvx2<0>(pairs, count, start, values, out);
                break;
        }
    }
#endif
#if defined(__SSE2__)
    switch (count) {
        case 1:
            return SumPairsSse2<1>(pairs, count, start, k, values, out);
        case 2:
            return SumPairsSse2<2>(pairs, count, start, k, values, out);
        case 3:
            return SumPairsSse2<3>(pairs, count, start, k, values, out);
        default:
            return SumPairsSse2<0>(pairs, count, start, k, values, out);
    }
#else
    return k;
#endif
}

}  // namespace

void ByteScalerUseSimd(bool on) {
    g_scalerSimd.store(on);
}

bool ByteScaler::Row(int32_t Y, uint8_t* out) {
    const size_t i = size_t(Y - down->outBegin);
    const int32_t firstRow = down->first[i], taps = down->count[i];
    const int16_t* w = &down->fixedWeights[i * size_t(down->stride)];
    const size_t values = size_t(width) * 4;
    if (taps == 1) {  // an unscaled axis: the filtered row itself
        const int16_t* __restrict h = Filtered(firstRow);
        for (size_t k = 0; k < values; ++k) out[k] = uint8_t(std::clamp((h[k] + 32) >> 6, 0, 255));
        return true;
    }
    // Every row of the taps is in the ring at once: the ring holds as many rows as the most taps.
    for (int32_t t = 0; t < taps; ++t) tapRows[size_t(t)] = Filtered(firstRow + t);
    size_t done = 0;
    if (g_scalerSimd.load()) done = SumRowsSimd(tapRows.data(), w, taps, values, out);
    SumRowsPortable(tapRows.data(), w, taps, done, values, out);
    return true;
}

// ---- float ----

bool FloatScaler::Init(SourceRows* src, uint32_t workingId, const AxisWeights& x,
                       const AxisWeights& y) try {
    source = src;
    working = workingId;
    across = &x;
    down = &y;
    width = x.outEnd - x.outBegin;
    ringSize = y.stride;
    ring.assign(size_t(ringSize) * size_t(width) * 4, 0.0f);
    ringRow.assign(size_t(ringSize), INT32_MIN);
    line.assign(size_t(x.tapMax - x.tapMin + 1) * 4, 0.0f);
    return true;
} catch (const std::bad_alloc&) {
    return false;
}

const float* FloatScaler::Filtered(int32_t sourceY) {
    const int32_t slot = int32_t((int64_t(sourceY) - down->tapMin) % ringSize);
    float* out = &ring[size_t(slot) * size_t(width) * 4];
    if (ringRow[size_t(slot)] == sourceY) return out;
    const FrameView& v = source->view;
    if (source->Convert(sourceY - v.bounds.top, across->tapMin - v.bounds.left,
                        across->tapMax - across->tapMin + 1, working, kWorkingPixelBytes,
                        reinterpret_cast<uint8_t*>(line.data())) != 0)
        return nullptr;
    ringRow[size_t(slot)] = sourceY;
    const int32_t stride = across->stride;
    for (int32_t i = 0; i < width; ++i) {
        const float* p = &line[size_t(across->first[size_t(i)] - across->tapMin) * 4];
        const float* w = &across->weights[size_t(i) * size_t(stride)];
        const int32_t taps = across->count[size_t(i)];
        float c0 = 0, c1 = 0, c2 = 0, c3 = 0;
        for (int32_t t = 0; t < taps; ++t, p += 4) {
            c0 += w[t] * p[0];
            c1 += w[t] * p[1];
            c2 += w[t] * p[2];
            c3 += w[t] * p[3];
        }
        float* o = out + size_t(i) * 4;
        o[0] = c0;
        o[1] = c1;
        o[2] = c2;
        o[3] = c3;
    }
    return out;
}

bool FloatScaler::Row(int32_t Y, float* out) {
    const size_t i = size_t(Y - down->outBegin);
    const int32_t firstRow = down->first[i], taps = down->count[i];
    const float* w = &down->weights[i * size_t(down->stride)];
    const size_t values = size_t(width) * 4;
    std::fill(out, out + values, 0.0f);
    for (int32_t t = 0; t < taps; ++t) {
        const float* h = Filtered(firstRow + t);
        if (!h) return false;
        const float weight = w[t];
        for (size_t k = 0; k < values; ++k) out[k] += weight * h[k];
    }
    return true;
}
