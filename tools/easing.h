// How a clip's frame time maps to the transition's progress: --ease linear|in|out|in-out|
// smoothstep|cubic-bezier:x1,y1,x2,y2. Every curve runs from 0 at the first frame to exactly 1 at
// the last, so the first frame is A and the last is B whatever the curve.
#pragma once
#include <cstdint>
#include <string>

struct Easing {
    enum class Kind { Linear, In, Out, InOut, Smoothstep, Bezier } kind = Kind::Linear;
    double x1 = 0, y1 = 0, x2 = 1, y2 = 1;  // Bezier control points
};

// Throws cli::Error naming the valid curves.
Easing ParseEasing(const std::string& text);
// The eased progress of time t in [0, 1]; 0 and 1 map to themselves exactly.
double Ease(const Easing& easing, double t);

struct Progress {
    int32_t part;
    int32_t total;
};
// Frame k of n (n >= 2): linear gives part = k, total = n - 1; a curve gives the eased fraction in
// steps of 1 / kEasedTotal, with part 0 and part = total at the ends.
inline constexpr int32_t kEasedTotal = 65536;
Progress FrameProgress(const Easing& easing, int64_t k, int64_t n);
