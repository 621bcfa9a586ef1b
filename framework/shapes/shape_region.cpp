#include "framework/shapes/shape_region.h"

#include <algorithm>
#include <new>

namespace {

// Appends bands in top-to-bottom order, keeping the region's invariants: empty span lists are
// skipped and a band that touches the previous one with the same spans extends it.
struct BandBuilder {
    ShapeRegion& out;

    void Add(int32_t top, int32_t bottom, const PixelSpan* s, size_t n) {
        if (n == 0 || bottom <= top) return;
        if (!out.bands.empty()) {
            RegionBand& last = out.bands.back();
            if (last.bottom == top && last.count == n &&
                std::equal(s, s + n, out.spans.begin() + last.first)) {
                last.bottom = bottom;
                return;
            }
        }
        out.bands.push_back({top, bottom, uint32_t(out.spans.size()), uint32_t(n)});
        out.spans.insert(out.spans.end(), s, s + n);
    }
};

bool Apply(int32_t operation, bool inA, bool inB) {
    switch (operation) {
        case kRegionIntersect:
            return inA && inB;
        case kRegionUnion:
            return inA || inB;
        case kRegionXor:
            return inA != inB;
        case kRegionDifference:
            return inA && !inB;
        default:
            return inA;
    }
}

// The spans of (a op b) for two sorted, disjoint span lists, in one pass over their ends.
void CombineSpans(const PixelSpan* a, size_t na, const PixelSpan* b, size_t nb, int32_t operation,
                  std::vector<PixelSpan>& out) {
    out.clear();
    size_t ia = 0, ib = 0;  // index of the next boundary: span i / 2, left end when even
    const size_t ea = 2 * na, eb = 2 * nb;
    auto boundary = [](const PixelSpan* s, size_t i) {
        return i & 1 ? s[i / 2].right : s[i / 2].left;
    };
    bool inside = false;
    int32_t start = 0;
    while (ia < ea || ib < eb) {
        int32_t x;
        if (ib >= eb || (ia < ea && boundary(a, ia) <= boundary(b, ib)))
            x = boundary(a, ia);
        else
            x = boundary(b, ib);
        while (ia < ea && boundary(a, ia) == x) ++ia;
        while (ib < eb && boundary(b, ib) == x) ++ib;
        // After crossing x: inside a span when an odd number of its boundaries are behind.
        const bool now = Apply(operation, ia & 1, ib & 1);
        if (now && !inside) start = x;
        if (!now && inside) out.push_back({start, x});
        inside = now;
    }
}

void CombineInto(ShapeRegion& out, const ShapeRegion& a, const ShapeRegion& b, int32_t operation) {
    BandBuilder builder{out};
    std::vector<PixelSpan> spans;
    size_t ia = 0, ib = 0;
    // Rows are visited from band edge to band edge; between two edges both inputs are constant.
    int64_t y = INT64_MIN;
    while (ia < a.bands.size() || ib < b.bands.size()) {
        const RegionBand* ba = ia < a.bands.size() ? &a.bands[ia] : nullptr;
        const RegionBand* bb = ib < b.bands.size() ? &b.bands[ib] : nullptr;
        int64_t top = INT64_MAX;
        if (ba) top = std::min<int64_t>(top, std::max<int64_t>(ba->top, y));
        if (bb) top = std::min<int64_t>(top, std::max<int64_t>(bb->top, y));
        const bool inA = ba && ba->top <= top;
        const bool inB = bb && bb->top <= top;
        int64_t bottom = INT64_MAX;
        if (ba) bottom = std::min<int64_t>(bottom, inA ? ba->bottom : ba->top);
        if (bb) bottom = std::min<int64_t>(bottom, inB ? bb->bottom : bb->top);
        CombineSpans(inA ? a.SpansOf(*ba) : nullptr, inA ? ba->count : 0,
                     inB ? b.SpansOf(*bb) : nullptr, inB ? bb->count : 0, operation, spans);
        builder.Add(int32_t(top), int32_t(bottom), spans.data(), spans.size());
        y = bottom;
        if (ba && ba->bottom <= y) ++ia;
        if (bb && bb->bottom <= y) ++ib;
    }
}

template <class T>
void ReplaceRange(std::vector<T>& v, size_t begin, size_t end, const std::vector<T>& with) {
    const size_t old = end - begin, n = with.size();
    if (n > old)
        v.insert(v.begin() + ptrdiff_t(end), n - old, T{});
    else if (n < old)
        v.erase(v.begin() + ptrdiff_t(begin + n), v.begin() + ptrdiff_t(end));
    std::copy(with.begin(), with.end(), v.begin() + ptrdiff_t(begin));
}

// Joins band k to band k - 1 when they touch and hold the same spans.
void MergeWithPrevious(ShapeRegion& r, size_t k) {
    if (k == 0 || k >= r.bands.size()) return;
    RegionBand& prev = r.bands[k - 1];
    const RegionBand cur = r.bands[k];
    if (prev.bottom != cur.top || prev.count != cur.count ||
        !std::equal(r.SpansOf(cur), r.SpansOf(cur) + cur.count, r.SpansOf(prev)))
        return;
    prev.bottom = cur.bottom;
    r.spans.erase(r.spans.begin() + cur.first, r.spans.begin() + cur.first + cur.count);
    r.bands.erase(r.bands.begin() + ptrdiff_t(k));
    for (size_t i = k; i < r.bands.size(); ++i) r.bands[i].first -= cur.count;
}

// target = target (operation) second for the operations that leave target alone outside the rows
// of second (union, symmetric difference, difference): only the bands in those rows are rebuilt
// and spliced in, so adding one rectangle costs in proportion to the bands it crosses.
void CombineInPlace(ShapeRegion& target, const ShapeRegion& second, int32_t operation) {
    const int32_t y0 = second.bands.front().top, y1 = second.bands.back().bottom;
    std::vector<RegionBand>& bands = target.bands;
    const size_t n = bands.size();
    const size_t i0 =
        size_t(std::partition_point(bands.begin(), bands.end(),
                                    [&](const RegionBand& b) { return b.bottom <= y0; }) -
               bands.begin());
    const size_t i1 = size_t(std::partition_point(bands.begin() + ptrdiff_t(i0), bands.end(),
                                                  [&](const RegionBand& b) { return b.top < y1; }) -
                             bands.begin());
    // The replacement for bands [i0, i1): what lies above y0, the combined rows, what lies below
    // y1.
    ShapeRegion mid, slice;
    BandBuilder above{mid};
    if (i0 < i1 && bands[i0].top < y0)
        above.Add(bands[i0].top, y0, target.SpansOf(bands[i0]), bands[i0].count);
    BandBuilder sliced{slice};
    for (size_t k = i0; k < i1; ++k)
        sliced.Add(std::max(bands[k].top, y0), std::min(bands[k].bottom, y1),
                   target.SpansOf(bands[k]), bands[k].count);
    CombineInto(mid, slice, second, operation);
    if (i1 > i0 && bands[i1 - 1].bottom > y1)
        BandBuilder{mid}.Add(y1, bands[i1 - 1].bottom, target.SpansOf(bands[i1 - 1]),
                             bands[i1 - 1].count);
    const size_t spanStart = i0 < n ? bands[i0].first : target.spans.size();
    const size_t spanEnd = i1 < n ? bands[i1].first : target.spans.size();
    // Room first, so the splice below cannot fail half-way.
    target.spans.reserve(target.spans.size() + mid.spans.size());
    bands.reserve(n + mid.bands.size());
    for (RegionBand& b : mid.bands) b.first += uint32_t(spanStart);
    ReplaceRange(target.spans, spanStart, spanEnd, mid.spans);
    ReplaceRange(bands, i0, i1, mid.bands);
    const int64_t delta = int64_t(mid.spans.size()) - int64_t(spanEnd - spanStart);
    for (size_t k = i0 + mid.bands.size(); k < bands.size(); ++k)
        bands[k].first = uint32_t(int64_t(bands[k].first) + delta);
    MergeWithPrevious(target, i0 + mid.bands.size());
    MergeWithPrevious(target, i0);
}

int32_t Shift(int32_t v, int32_t d) {
    return int32_t(std::clamp<int64_t>(int64_t(v) + d, INT32_MIN, INT32_MAX));
}

}  // namespace

RegionPtr NewRegion() {
    try {
        return RegionPtr(new ShapeRegion);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

RegionPtr NewRectRegion(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    try {
        RegionPtr region(new ShapeRegion);
        if (right > left && bottom > top) {
            region->spans.push_back({left, right});
            region->bands.push_back({top, bottom, 0, 1});
        }
        return region;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

RegionPtr NewPolygonRegion(const IntPoint* points, int32_t count, int32_t rule) {
    try {
        RegionPtr region(new ShapeRegion);
        BandBuilder builder{*region};
        ScanPolygon(points, count, rule == kWinding ? kWinding : kAlternate, -kRegionRowLimit,
                    kRegionRowLimit,
                    [&](int32_t top, int32_t bottom, const std::vector<PixelSpan>& spans) {
                        builder.Add(top, bottom, spans.data(), spans.size());
                    });
        return region;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool CombineRegion(ShapeRegion* target, const ShapeRegion* first, const ShapeRegion* second,
                   int32_t operation) {
    if (!target || !first || operation < kRegionIntersect || operation > kRegionCopy) return false;
    static const ShapeRegion kEmpty;
    if (!second) second = &kEmpty;
    try {
        const bool keepsOutside =
            operation == kRegionUnion || operation == kRegionXor || operation == kRegionDifference;
        if (target == first && second != target && keepsOutside) {
            if (!second->IsEmpty()) CombineInPlace(*target, *second, operation);
            return true;
        }
        // Built aside and swapped in, so the target may be either operand.
        ShapeRegion result;
        if (operation == kRegionCopy) {
            result = *first;
        } else {
            result.bands.reserve(first->bands.size() + second->bands.size());
            CombineInto(result, *first, *second, operation);
        }
        std::swap(*target, result);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void OffsetRegion(ShapeRegion* region, int32_t dx, int32_t dy) {
    if (!region) return;
    // Shift with clamping, then drop what collapsed at the edge of the coordinate range; the
    // spans are compacted in place, so nothing is allocated.
    size_t bandOut = 0, spanOut = 0;
    for (const RegionBand& band : region->bands) {
        const int32_t top = Shift(band.top, dy), bottom = Shift(band.bottom, dy);
        if (bottom <= top) continue;
        const size_t firstOut = spanOut;
        for (uint32_t i = 0; i < band.count; ++i) {
            const PixelSpan s = region->spans[band.first + i];
            const PixelSpan moved{Shift(s.left, dx), Shift(s.right, dx)};
            if (moved.right > moved.left) region->spans[spanOut++] = moved;
        }
        if (spanOut == firstOut) continue;
        region->bands[bandOut++] = {top, bottom, uint32_t(firstOut), uint32_t(spanOut - firstOut)};
    }
    region->bands.resize(bandOut);
    region->spans.resize(spanOut);
}
