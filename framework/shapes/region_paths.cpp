/*
 * Chooses, per record, between one write of each destination pixel and plain copies of whole
 * frames or rectangles, and builds the pixel regions the single write needs. RevealedRects gathers
 * rectangles and turns them into a union when composed; CopyOutsideInterior instead asks a
 * callable for each row's covered stretch and builds the complement, with ConvexInterior and
 * EllipseInterior as such callables. Both routes ask ComposesInOnePass first and fall back to
 * copying when it refuses or a region cannot be made.
 */
#include "framework/shapes/region_paths.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "contract/host/tavl.h"
#include "framework/core/pixel_format.h"

namespace {

// Relaxed access is enough because the flag publishes no other data.
std::atomic<bool> g_regionPaths{true};
const TavlSuite* gTavlSuite = nullptr;

// The four-channel formats: one whole pixel per position, so a pixel's bytes never depend on
// its neighbours.
bool FourChannel(uint32_t code) {
    for (const char* name :
         {"VUya", "vUYa", "BGra", "ARgb", "Vuya", "Bgra", "Argb", "vuya", "VUYA", "argb", "bgra"}) {
        // The first character lands in the lowest byte, so "BGra" becomes 0x61724742. Going
        // through uint8_t keeps sign extension out of the higher bytes.
        const uint32_t c = uint32_t(uint8_t(name[0])) | uint32_t(uint8_t(name[1])) << 8 |
                           uint32_t(uint8_t(name[2])) << 16 | uint32_t(uint8_t(name[3])) << 24;
        if (code == c) return true;
    }
    return false;
}

// Above this many rectangles the two copies are kept: joining them costs more than it saves.
constexpr size_t kRectLimit = 4096;

}  // namespace

void UseRegionPaths(bool on) {
    g_regionPaths.store(on, std::memory_order_relaxed);
}
bool RegionPathsOn() {
    return g_regionPaths.load(std::memory_order_relaxed);
}

// Handles are tested for null before their bounds are read, and a non-zero result from any format
// query counts as a refusal. Since the three formats must be equal, testing one of them against
// the list covers all.
bool ComposesInOnePass(const TransitionRecord& r) {
    if (!RegionPathsOn() || !r.sourceA || !r.sourceB || !r.destination) return false;
    Rect d, a, b;
    tavlGetBounds(r.destination, &d);
    tavlGetBounds(r.sourceA, &a);
    tavlGetBounds(r.sourceB, &b);
    auto same = [](const Rect& x, const Rect& y) {
        return x.left == y.left && x.top == y.top && x.right == y.right && x.bottom == y.bottom;
    };
    if (!same(d, a) || !same(d, b) || d.right <= d.left || d.bottom <= d.top) return false;
    uint32_t fd = 0, fa = 0, fb = 0;
    if (AskFrameFormat(r, r.destination, gTavlSuite, &fd) != 0 ||
        AskFrameFormat(r, r.sourceA, gTavlSuite, &fa) != 0 ||
        AskFrameFormat(r, r.sourceB, gTavlSuite, &fb) != 0)
        return false;
    return fd == fa && fd == fb && FourChannel(fd);
}

RevealedRects::RevealedRects(const TransitionRecord& r) : r_(r) {}

// Empty and inverted rectangles are dropped here, so they neither count towards kRectLimit nor
// reach the copy calls.
void RevealedRects::Add(const Rect& rect) {
    if (rect.right > rect.left && rect.bottom > rect.top) rects_.push_back(rect);
}

void RevealedRects::Compose() const {
    if (rects_.size() <= kRectLimit && ComposesInOnePass(r_)) {
        RegionPtr revealed = NewRegion();
        for (size_t i = 0; revealed && i < rects_.size(); ++i) {
            const Rect& c = rects_[i];
            RegionPtr cell = NewRectRegion(c.left, c.top, c.right, c.bottom);
            // A union missing one rectangle would show A where B belongs, so a failure discards
            // the whole region; the null pointer ends the loop and leads to the two copies.
            if (!cell || !CombineRegion(revealed.get(), revealed.get(), cell.get(), kRegionUnion))
                revealed.reset();
        }
        if (revealed) {
            tavlOneBitMaskRegionComposite(r_.sourceB, r_.sourceA, r_.destination, revealed.get());
            return;
        }
    }
    // A has to go first, since the rectangles of B overwrite it.
    tavlStraightCopy(r_.sourceA, r_.destination);
    for (const Rect& c : rects_)
        tavlStraightCopyRect(r_.sourceB, c.left, c.top, r_.destination, c.left, c.top, c.right,
                             c.bottom);
}

void CopyOutsideInterior(const TransitionRecord& r, TavlHand source,
                         const std::function<RowInterior(int32_t)>& interior) {
    if (ComposesInOnePass(r)) {
        Rect f;
        tavlGetBounds(r.destination, &f);
        const int32_t width = f.right - f.left;
        RegionPtr outside = NewRegion();
        if (outside) {
            // Rows of equal interiors share one band.
            RegionBand* band = nullptr;
            RowInterior last{};
            for (int32_t y = 0; y < f.bottom - f.top; ++y) {
                RowInterior in = interior(y);
                // Left is clamped first and then serves as the lower limit for right, so an
                // inverted interior becomes empty. With width 100 and f.left 10, an interior of
                // {30, 70} leaves the spans {10, 40} and {80, 110}.
                in.left = std::clamp(in.left, 0, width);
                in.right = std::clamp(in.right, in.left, width);
                // This one form for all empty interiors yields a single full-width span below, and
                // lets neighbouring empty rows compare equal whatever their original position.
                if (in.right == in.left) in = {width, width};  // no interior: the whole row
                if (band && in.left == last.left && in.right == last.right) {
                    ++band->bottom;
                    continue;
                }
                const uint32_t first = uint32_t(outside->spans.size());
                if (in.left > 0) outside->spans.push_back({f.left, f.left + in.left});
                if (in.right < width) outside->spans.push_back({f.left + in.right, f.right});
                const uint32_t count = uint32_t(outside->spans.size()) - first;
                if (count == 0) {  // wholly inside: no band
                    // Clearing the pointer makes the next row open a new band; extending the old
                    // one would stretch it over the wrong rows.
                    band = nullptr;
                    continue;
                }
                outside->bands.push_back({f.top + y, f.top + y + 1, first, count});
                band = &outside->bands.back();
                last = in;
            }
            tavlCopyRgn(source, r.destination, &f, &f, 0, outside.get());
            return;
        }
    }
    tavlStraightCopy(source, r.destination);
}

ConvexInterior::ConvexInterior(const FloatPoint* points, size_t count, int32_t height)
    : points_(points, points + count), height_(height) {}

// Takes the smallest and largest x over all edges that reach height y, the last point joining back
// to the first. lo and hi are set only when the result is true.
bool ConvexInterior::Across(double y, double& lo, double& hi) const {
    bool any = false;
    const size_t n = points_.size();
    for (size_t i = 0; i < n; ++i) {
        const FloatPoint& p = points_[i];
        const FloatPoint& q = points_[(i + 1) % n];
        const double y0 = std::min(p.y, q.y), y1 = std::max(p.y, q.y);
        if (y < y0 || y > y1) continue;
        double x0, x1;
        // A horizontal edge contributes both ends, which also avoids dividing by zero.
        if (y1 == y0) {
            x0 = p.x, x1 = q.x;
        } else {
            x0 = x1 = p.x + (q.x - double(p.x)) * ((y - p.y) / (double(q.y) - p.y));
        }
        lo = any ? std::min({lo, x0, x1}) : std::min(x0, x1);
        hi = any ? std::max({hi, x0, x1}) : std::max(x0, x1);
        any = true;
    }
    return any;
}

RowInterior ConvexInterior::operator()(int32_t y) const {
    // Row y spans renderer heights [height - y - 1, height - y]; a pixel is whole when its four
    // corners are inside, so both edges of the row must hold it, a margin away from the outline.
    constexpr double kMargin = 0.25;
    double lo0, hi0, lo1, hi1;
    if (!Across(double(height_) - y, lo0, hi0) || !Across(double(height_) - y - 1, lo1, hi1))
        return {0, 0};
    // Extents of 10.0 to 20.0 and 10.6 to 19.2 give lo 10.85 and hi 18.95, hence the interior {11,
    // 18}.
    const double lo = std::max(lo0, lo1) + kMargin, hi = std::min(hi0, hi1) - kMargin;
    // The negated comparison also rejects NaN.
    if (!(hi - lo >= 1.0) || !std::isfinite(lo) || !std::isfinite(hi)) return {0, 0};
    const double left = std::ceil(lo), right = std::floor(hi);
    // A width of one does not guarantee a whole pixel: 10.6 to 11.7 rounds to 11 and 11.
    if (left >= right || left > 1e9 || right < -1e9) return {0, 0};
    return {int32_t(std::max(left, -1.0)), int32_t(std::min(right, 2e9))};
}

EllipseInterior::EllipseInterior(double cx, double cy, double rx, double ry, double margin,
                                 int32_t height)
    : cx_(cx), cy_(cy), height_(height) {
    // Scaling the ellipse about its centre by (1 - margin / min radius) keeps every point of it
    // at least `margin` inside the original.
    const double shrink = 1.0 - margin / std::min(rx, ry);
    // Radii 50 and 20 with margin 1 shrink by 0.95 to 47.5 and 19. A margin that uses up the
    // smaller radius stores zeros, which the row query reads as no interior.
    rx_ = shrink > 0 ? rx * shrink : 0;
    ry_ = shrink > 0 ? ry * shrink : 0;
}

RowInterior EllipseInterior::operator()(int32_t y) const {
    if (!(rx_ > 0 && ry_ > 0)) return {0, 0};
    // The narrower of the row's two edges bounds the whole pixels.
    const double e0 = double(height_) - y - cy_, e1 = e0 - 1.0;
    // The edge farther from the centre is the narrower one. With height 100, centre (50, 50),
    // stored radii 40 and 20, row 40 has edges 10 and 9 away, so e is 0.5, half about 34.64 and
    // the result {16, 84}.
    const double e = std::max(std::fabs(e0), std::fabs(e1)) / ry_;
    if (!(e < 1.0)) return {0, 0};
    const double half = rx_ * std::sqrt(1.0 - e * e);
    const double left = std::ceil(cx_ - half), right = std::floor(cx_ + half);
    if (!(left < right) || left > 1e9 || right < -1e9) return {0, 0};
    // The limits keep both casts within int32_t; -1 suffices on the left because
    // CopyOutsideInterior clamps to 0 anyway.
    return {int32_t(std::max(left, -1.0)), int32_t(std::min(right, 2e9))};
}
