#include "host/copy_scale.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

double Kernel(ScaleFilter filter, double x) {
    x = std::fabs(x);
    if (filter == ScaleFilter::kLinear) return x < 1.0 ? 1.0 - x : 0.0;
    if (x < 1.0) return (1.5 * x - 2.5) * x * x + 1.0;
    if (x < 2.0) return ((-0.5 * x + 2.5) * x - 4.0) * x + 2.0;
    return 0.0;
}
double Radius(ScaleFilter filter) { return filter == ScaleFilter::kLinear ? 1.0 : 2.0; }

}  // namespace

bool AxisWeights::Build(int32_t s0, int32_t s1, int32_t v0, int32_t v1, int32_t d0, int32_t d1,
                        int32_t c0, int32_t c1, ScaleFilter filter) try {
    const double ratio = (double(s1) - s0) / (double(d1) - d0);
    const double scale = std::max(ratio, 1.0);
    const double radius = Radius(filter) * scale;
    auto centre = [&](int32_t X) { return s0 + (double(X) + 0.5 - d0) * ratio; };
    outBegin = c0;
    while (outBegin < c1 && centre(outBegin) < v0) ++outBegin;
    outEnd = outBegin;
    while (outEnd < c1 && centre(outEnd) < v1) ++outEnd;
    if (outEnd <= outBegin) return true;
    stride = int32_t(std::ceil(2.0 * radius)) + 1;
    const size_t n = size_t(outEnd - outBegin);
    first.assign(n, 0);
    count.assign(n, 0);
    weights.assign(n * size_t(stride), 0.0f);
    fixedWeights.assign(n * size_t(stride), 0);
    tapMin = v1 - 1;
    tapMax = v0;
    std::vector<double> w(static_cast<size_t>(stride));
    for (size_t i = 0; i < n; ++i) {
        const double c = centre(outBegin + int32_t(i)) - 0.5;  // sample point in pixel centres
        // Taps strictly inside the kernel's reach; the ones on its rim weigh nothing.
        const int64_t lo = int64_t(std::floor(c - radius)) + 1;
        const int64_t hi = int64_t(std::ceil(c + radius)) - 1;
        const int64_t a = std::clamp<int64_t>(lo, v0, v1 - 1);
        const int64_t b = std::clamp<int64_t>(hi, v0, v1 - 1);
        std::fill(w.begin(), w.end(), 0.0);
        double total = 0.0;
        for (int64_t j = lo; j <= hi; ++j) {
            const double k = Kernel(filter, (double(j) - c) / scale);
            const int64_t at = std::clamp<int64_t>(j, a, b) - a;  // edge pixels repeat
            w[size_t(at)] += k;
            total += k;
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
            const double normal = total != 0.0 ? w[size_t(t)] / total : (t == 0 ? 1.0 : 0.0);
            fw[t] = float(normal);
            iw[t] = int16_t(std::lround(normal * 16384.0));
            fixedTotal += iw[t];
            if (iw[t] > iw[largest]) largest = t;
        }
        iw[largest] = int16_t(iw[largest] + (16384 - fixedTotal));  // sum exactly one
    }
    return true;
} catch (const std::bad_alloc&) {
    return false;
}

// ---- 8-bit ----

bool ByteScaler::Init(const FrameView& src, const AxisWeights& x, const AxisWeights& y) try {
    source = src;
    across = &x;
    down = &y;
    width = x.outEnd - x.outBegin;
    ringSize = y.stride;
    ring.assign(size_t(ringSize) * size_t(width) * 4, 0);
    ringRow.assign(size_t(ringSize), INT32_MIN);
    sum.assign(size_t(width) * 4, 0);
    return true;
} catch (const std::bad_alloc&) {
    return false;
}

const int16_t* ByteScaler::Filtered(int32_t sourceY) {
    const int32_t slot = int32_t((int64_t(sourceY) - down->tapMin) % ringSize);
    int16_t* out = &ring[size_t(slot) * size_t(width) * 4];
    if (ringRow[size_t(slot)] == sourceY) return out;
    ringRow[size_t(slot)] = sourceY;
    const uint8_t* row = source.Row(sourceY - source.bounds.top) -
                         size_t(source.bounds.left) * 4;  // indexed by source x
    const int32_t stride = across->stride;
    for (int32_t i = 0; i < width; ++i) {
        const uint8_t* p = row + size_t(across->first[size_t(i)]) * 4;
        const int16_t* w = &across->fixedWeights[size_t(i) * size_t(stride)];
        const int32_t taps = across->count[size_t(i)];
        int32_t c0 = 128, c1 = 128, c2 = 128, c3 = 128;  // rounding of the >> 8 below
        for (int32_t t = 0; t < taps; ++t, p += 4) {
            c0 += w[t] * p[0];
            c1 += w[t] * p[1];
            c2 += w[t] * p[2];
            c3 += w[t] * p[3];
        }
        int16_t* o = out + size_t(i) * 4;
        o[0] = int16_t(c0 >> 8);  // the value * 64: room for the cubic kernel's overshoot
        o[1] = int16_t(c1 >> 8);
        o[2] = int16_t(c2 >> 8);
        o[3] = int16_t(c3 >> 8);
    }
    return out;
}

bool ByteScaler::Row(int32_t Y, uint8_t* out) {
    const size_t i = size_t(Y - down->outBegin);
    const int32_t firstRow = down->first[i], taps = down->count[i];
    const int16_t* w = &down->fixedWeights[i * size_t(down->stride)];
    const size_t values = size_t(width) * 4;
    std::fill(sum.begin(), sum.end(), 1 << 19);
    for (int32_t t = 0; t < taps; ++t) {
        const int16_t* h = Filtered(firstRow + t);
        const int32_t weight = w[t];
        int32_t* s = sum.data();
        for (size_t k = 0; k < values; ++k) s[k] += weight * h[k];
    }
    for (size_t k = 0; k < values; ++k) out[k] = uint8_t(std::clamp(sum[k] >> 20, 0, 255));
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
