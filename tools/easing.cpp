/*
 * Turns an --ease text into a curve and evaluates that curve for a frame. ParseEasing accepts or
 * rejects the text, so the evaluators can rely on finite control points with x1 and x2 in 0..1.
 * FrameProgress calls Ease for every kind but Linear, and Ease goes to the bisection only for a
 * Bezier.
 */
#include "tools/easing.h"

#include <cmath>
#include <cstdio>

#include "tools/cli.h"

namespace {

// One coordinate of the cubic Bezier through (0, 0), (p1), (p2), (1, 1) at parameter s.
double Bezier(double p1, double p2, double s) {
    const double u = 1 - s;
    return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
}

// The curve's y where its x is t; x(s) is monotonic for control x in 0..1, so bisection finds s.
double BezierAt(const Easing& e, double t) {
    double lo = 0, hi = 1;
    // Each pass halves the interval that holds s, so 60 passes reach the limit of a double.
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        (Bezier(e.x1, e.x2, mid) < t ? lo : hi) = mid;
    }
    return Bezier(e.y1, e.y2, (lo + hi) / 2);
}

}  // namespace

Easing ParseEasing(const std::string& text) {
    Easing e;
    using K = Easing::Kind;
    if (text == "linear") return e;
    if (text == "in") return e.kind = K::In, e;
    if (text == "out") return e.kind = K::Out, e;
    if (text == "in-out") return e.kind = K::InOut, e;
    if (text == "smoothstep") return e.kind = K::Smoothstep, e;
    const std::string prefix = "cubic-bezier:";
    if (text.rfind(prefix, 0) == 0) {
        double v[4];
        char tail = 0;
        // The extra %c catches trailing text: "0,0,1,1x" converts five items, so only exactly four
        // is accepted.
        if (std::sscanf(text.c_str() + prefix.size(), "%lf,%lf,%lf,%lf%c", &v[0], &v[1], &v[2],
                        &v[3], &tail) != 4)
            throw cli::Error("--ease " + text + ": cubic-bezier wants four numbers x1,y1,x2,y2");
        // The range test is negated so that a NaN, which fails every comparison, is refused too.
        if (!(v[0] >= 0 && v[0] <= 1 && v[2] >= 0 && v[2] <= 1) || !std::isfinite(v[1]) ||
            !std::isfinite(v[3]))
            throw cli::Error("--ease " + text + ": x1 and x2 must be within 0..1");
        e = {K::Bezier, v[0], v[1], v[2], v[3]};
        return e;
    }
    throw cli::Error("--ease " + text +
                     ": not one of linear, in, out, in-out, smoothstep, cubic-bezier:x1,y1,x2,y2");
}

double Ease(const Easing& e, double t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (e.kind) {
        case Easing::Kind::Linear:
            return t;
        case Easing::Kind::In:
            return t * t * t;
        case Easing::Kind::Out:
            return 1 - (1 - t) * (1 - t) * (1 - t);
        case Easing::Kind::InOut:
            // The halves meet at 0.5 and mirror each other: t = 0.25 gives 0.0625, t = 0.75 gives
            // 0.9375.
            return t < 0.5 ? 4 * t * t * t : 1 - 4 * (1 - t) * (1 - t) * (1 - t);
        case Easing::Kind::Smoothstep:
            return t * t * (3 - 2 * t);
        case Easing::Kind::Bezier:
            return BezierAt(e, t);
    }
    return t;
}

Progress FrameProgress(const Easing& e, int64_t k, int64_t n) {
    // Linear keeps the exact fraction k / (n - 1) and skips the rounding to kEasedTotal steps.
    if (e.kind == Easing::Kind::Linear) return {int32_t(k), int32_t(n - 1)};
    if (k <= 0) return {0, kEasedTotal};
    if (k >= n - 1) return {kEasedTotal, kEasedTotal};
    // A curve may overshoot (cubic-bezier with y outside 0..1); parts beyond the ends are held.
    const double p = Ease(e, double(k) / double(n - 1));
    const double clamped = p < 0 ? 0 : p > 1 ? 1 : p;
    // Smoothstep at k = 1, n = 5 has t = 0.25 and p = 0.15625, so part is 10240.
    return {int32_t(std::lround(clamped * kEasedTotal)), kEasedTotal};
}
