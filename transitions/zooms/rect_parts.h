// Rectangle arithmetic for the zooms and stretches, which draw an image only where the next one
// drawn leaves it showing.
#pragma once
#include <algorithm>
#include <cstdint>

#include "contract/types.h"

inline Rect Intersection(const Rect& a, const Rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}
inline bool IsEmptyRect(const Rect& r) {
    return r.left >= r.right || r.top >= r.bottom;
}
inline bool SameRect(const Rect& a, const Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The parts of p outside q, as at most four rectangles: the rows above and below q, then the
// columns left and right of it. Answers how many.
inline int32_t PartsOutside(const Rect& p, const Rect& q, Rect parts[4]) {
    const Rect in = Intersection(p, q);
    int32_t n = 0;
    auto add = [&](const Rect& part) {
        if (!IsEmptyRect(part)) parts[n++] = part;
    };
    if (IsEmptyRect(in)) {
        add(p);
        return n;
    }
    add({p.left, p.top, p.right, in.top});
    add({p.left, in.bottom, p.right, p.bottom});
    add({p.left, in.top, in.left, in.bottom});
    add({in.right, in.top, p.right, in.bottom});
    return n;
}
