// Slash Slide: B is cut into straight or diagonal slices that slide in on their own schedules,
// each delayed by a value from a fixed table, so they arrive one after another.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "contract/host/tavl.h"
#include "contract/host/utility.h"
#include "framework/core/arith.h"
#include "framework/core/frame_extent.h"
#include "framework/core/settings.h"
#include "framework/core/unit.h"
#include "framework/dialog/number_dialog.h"
#include "framework/owners.h"
#include "framework/shapes/mask_raster.h"
#include "transitions/slides/masked_shift_copy.h"
#include "transitions/zooms/rect_parts.h"

namespace {

constexpr NumberDialogSpec kDialog = {
    .templateId = 3300,
    .defaultValue = 32,
    .low = 2,
    .high = 50,
    .fieldLength = 2,
    .refusal = RefusalFocus::kField,
    .titleKey = "$$$/Quillon/Transitions/SlashSlide/Title=Slash Slide Settings",
    .labelKey = "$$$/Quillon/Transitions/SlashSlide/NumberOfSlices=Number of slices:",
    .okKey = "$$$/Quillon/Transitions/SlashSlide/OK=OK",
    .cancelKey = "$$$/Quillon/Transitions/SlashSlide/Cancel=Cancel",
};

int16_t NumberOfSlices(const TransitionRecord& r) {
    const uint8_t* bytes = SettingsBytes(r);
    return bytes ? SettingsI16(bytes, 0) : kDialog.defaultValue;
}

// A slice with delay d arrives at t = (d + 5) / 15.
constexpr int16_t kDelays[32] = {6, 8, 0, 2, 5, 9, 1, 6, 3, 10, 1, 5, 2, 9, 7, 3,
                                 5, 8, 0, 7, 4, 9, 1, 5, 8, 2,  9, 3, 5, 6, 9, 2};

}  // namespace

// Slice k's delay: up to 32 slices use a window centred on the middle of the table, more wrap.
int16_t SlashSliceDelay(int32_t slices, int32_t k) {
    return slices <= 32 ? kDelays[16 - slices / 2 + k] : kDelays[k % 32];
}

namespace {

struct Geometry {
    Rect f;
    int32_t W, H, D;
    SizeFlagSteps st;
    double t;
};

// How far slice k still is from its place along an extent E. Never more than the 3 E of the
// longest delay at the start: a slice moved E or more lies wholly outside the frame, so a progress
// before the start shows the same, and the slice geometry stays far from 32-bit overflow.
int32_t SliceOffset(int32_t slices, int32_t k, int32_t E, double t) {
    const int32_t reach = (SlashSliceDelay(slices, k) + 5) * E / 5;
    return std::max(std::min<int32_t>(trunc32(reach - 3.0 * E * t), 3 * E), 0);
}

Rect Moved(Rect r, int32_t dx, int32_t dy) {
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// Columns (directions 1 and 4) or rows (2 and 8): each slice, cut to the frame, moved and cut to
// the frame again, is B's matching rectangle copied straight. With `withA` (the slices tiling
// the frame), A goes down only on the part of each slice's own column or row that the moved
// slice leaves open, as a copy of the whole of A under the slices would show.
void RenderEdgeSlices(TransitionRecord& r, const Geometry& g, int32_t N, bool withA) {
    const bool columns = r.direction == kTop || r.direction == kBottom;
    const int32_t E = columns ? g.H : g.W;
    for (int32_t k = 0; k < N; ++k) {
        const int32_t off = SliceOffset(N, k, E, g.t);
        Rect slice;
        int32_t dx = 0, dy = 0;
        if (columns) {
            slice = {g.f.left + hold16(int64_t(k) * g.W / N), g.f.top,
                     g.f.left + hold16(int64_t(k + 1) * g.W / N), g.f.bottom};
            dy = r.direction == kTop ? -off : off;
        } else {
            slice = {g.f.left, g.f.top + hold16(int64_t(k) * g.H / N), g.f.right,
                     g.f.top + hold16(int64_t(k + 1) * g.H / N)};
            dx = r.direction == kRight ? off : -off;
        }
        const Rect inFrame = Intersection(slice, g.f);
        const Rect to = Intersection(Moved(inFrame, dx, dy), g.f);
        if (withA) {
            Rect parts[4];
            const int32_t n = PartsOutside(inFrame, to, parts);
            for (int32_t i = 0; i < n; ++i)
                tavlCopy(r.sourceA, r.destination, &parts[i], &parts[i], 0);
        }
        if (IsEmptyRect(to)) continue;
        const Rect from = Moved(to, -dx, -dy);
        tavlCopy(r.sourceB, r.destination, &from, &to, 0);
    }
}

// A run of a diagonal slice on one destination row: pixels [x0, x1) of row y take B's pixels
// shifted by the slice's (dx, dy).
struct SliceRun {
    int32_t y, x0, x1, slice;
};

// Copies the runs row by row, each row's runs in slice order, so that a later slice wins where
// two meet just as when each slice is copied whole after the one before it. With `a`, each row
// first takes A's pixels where no run lands (as a copy of the whole of A before the slices
// would): every frame is then read or written in one pass, and A only where it shows.
void CopyRowsWithRuns(const TavlHeader* a, const TavlHeader& b, const TavlHeader& d,
                      const std::vector<SliceRun>& runs, const std::vector<ShiftedArea>& slices) {
    const Rect& df = d.bounds;
    std::vector<int32_t> start(size_t(df.bottom - df.top) + 1, 0);
    for (const SliceRun& run : runs) ++start[size_t(run.y - df.top) + 1];
    for (size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
    // The runs sorted by row, each row's in slice order.
    std::vector<SliceRun> byRow(runs.size());
    std::vector<int32_t> next(start.begin(), start.end() - 1);
    for (const SliceRun& run : runs) byRow[size_t(next[size_t(run.y - df.top)]++)] = run;
    Rect fromA{};
    if (a) {
        fromA = {std::max(a->bounds.left, df.left), std::max(a->bounds.top, df.top),
                 std::min(a->bounds.right, df.right), std::min(a->bounds.bottom, df.bottom)};
        if (fromA.left >= fromA.right) fromA.top = fromA.bottom;
    }
    std::vector<std::pair<int32_t, int32_t>> covered;
    // Bottom row first: the order of the rows in memory.
    for (int32_t y = df.bottom - 1; y >= df.top; --y) {
        const int32_t begin = start[size_t(y - df.top)], end = start[size_t(y - df.top) + 1];
        if (y >= fromA.top && y < fromA.bottom) {
            covered.clear();
            for (int32_t i = begin; i < end; ++i) {
                const SliceRun& run = byRow[size_t(i)];
                covered.emplace_back(run.x0, run.x1);
            }
            std::sort(covered.begin(), covered.end());
            int32_t x = fromA.left;
            auto copyA = [&](int32_t to) {
                if (to > x) std::memmove(PixelAt(d, x, y), PixelAt(*a, x, y), 4 * size_t(to - x));
            };
            for (const auto& [x0, x1] : covered) {
                copyA(std::min(x0, fromA.right));
                x = std::max(x, x1);
            }
            copyA(fromA.right);
        }
        for (int32_t i = begin; i < end; ++i) {
            const SliceRun& run = byRow[size_t(i)];
            const ShiftedArea& s = slices[size_t(run.slice)];
            std::memmove(PixelAt(d, run.x0, y), PixelAt(b, run.x0 + s.dx, y + s.dy),
                         4 * size_t(run.x1 - run.x0));
        }
    }
}

// The columns [lo, hi] of row `row` that a polygon's fill and outline (MaskFillPolygon) can touch:
// within two pixels of where its edges pass through the rows from one above to one below. A pixel
// of the fill has its centre between two edges on its row; a pixel of the outline lies within half
// a pixel of its edge, across and along the row. False when no edge comes near the row.
bool InkColumns(const IntPoint* v, int32_t row, int32_t& lo, int32_t& hi) {
    const double top = double(row) - 1.0, bottom = double(row) + 2.0;
    double least = 0, most = 0;
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        const IntPoint p = v[i], q = v[i + 1];
        if (std::max(p.y, q.y) < top || std::min(p.y, q.y) > bottom) continue;
        double xa = p.x, xb = q.x;
        if (p.y != q.y) {
            const double slope = double(int64_t(q.x) - p.x) / double(int64_t(q.y) - p.y);
            const double ya =
                std::clamp(top, double(std::min(p.y, q.y)), double(std::max(p.y, q.y)));
            const double yb =
                std::clamp(bottom, double(std::min(p.y, q.y)), double(std::max(p.y, q.y)));
            xa = p.x + (ya - p.y) * slope, xb = p.x + (yb - p.y) * slope;
        }
        const double l = std::min(xa, xb), m = std::max(xa, xb);
        least = any ? std::min(least, l) : l, most = any ? std::max(most, m) : m;
        any = true;
    }
    if (!any) return false;
    lo = int32_t(std::clamp(std::floor(least) - 2.0, -1.0, double(INT32_MAX - 1)));
    hi = int32_t(std::clamp(std::ceil(most) + 2.0, -1.0, double(INT32_MAX - 1)));
    return true;
}

// Diagonal slices (corner directions): each drawn as a mask, whose runs are copied from B with
// the slice's shift.
void RenderCornerSlices(TransitionRecord& r, const Geometry& g, int32_t N, bool withA) {
    HostBlock vertices = AllocateHostBlock(r, 5 * int32_t(sizeof(IntPoint)));
    MaskRaster mask = MakeMaskRaster(g.f);
    if (vertices.IsNull() || mask.bits.empty() || !r.sourceB || !r.destination) {
        if (withA) tavlCopy(r.sourceA, r.destination, &g.f, &g.f, 0);
        return;
    }
    IntPoint* v = vertices.As<IntPoint>();
    const TavlHeader& b = **r.sourceB;
    const TavlHeader& d = **r.destination;
    const int32_t sa = g.st.stepA, sb = g.st.stepB;
    const int32_t cx = g.f.left + g.W / 2, cy = g.f.top + g.H / 2;
    const int32_t Lx = g.f.left - (g.H * sb / sa) / 2;
    const int32_t Ty = g.f.top - (g.W * sa / sb) / 2;
    const int32_t Rx = g.f.right + (g.H * sb / sa) / 2;
    const bool rising = r.direction == kTopRight || r.direction == kBottomLeft;
    std::vector<ShiftedArea> slices(static_cast<size_t>(N));
    std::vector<SliceRun> runs;
    for (int32_t k = 0; k < N; ++k) {
        const int32_t off = SliceOffset(N, k, g.D, g.t);
        const int32_t sigma =
            (r.direction == kTopRight || r.direction == kBottomRight) ? off : -off;
        const int32_t s0 = hold16(int64_t(k) * g.D / N), s1 = hold16(int64_t(k + 1) * g.D / N);
        int32_t dx, dy;
        if (rising) {
            dx = sigma * sb, dy = -sigma * sa;
            v[0] = {Lx + (s0 + sigma) * sb, cy + (s0 - sigma) * sa};
            v[1] = {Lx + (s1 + sigma) * sb, cy + (s1 - sigma) * sa};
            v[2] = {cx + (s1 + sigma) * sb, Ty + (s1 - sigma) * sa};
            v[3] = {cx + (s0 + sigma) * sb, Ty + (s0 - sigma) * sa};
        } else {
            dx = sigma * sb, dy = sigma * sa;
            v[0] = {cx + (sigma - s0) * sb, Ty + (sigma + s0) * sa};
            v[1] = {cx + (sigma - s1) * sb, Ty + (sigma + s1) * sa};
            v[2] = {Rx + (sigma - s1) * sb, cy + (sigma + s1) * sa};
            v[3] = {Rx + (sigma - s0) * sb, cy + (sigma + s0) * sa};
        }
        v[4] = v[0];
        // The mask covers the frame from its top-left corner.
        for (int i = 0; i < 5; ++i) v[i] = {v[i].x - g.f.left, v[i].y - g.f.top};
        ShiftedArea& area = slices[size_t(k)];
        if (!ClipShiftedCopy(b.bounds, d.bounds, g.f, Moved(g.f, dx, dy), area)) continue;
        // The slice and its outline lie within its vertices' rows: only those rows of the mask
        // are drawn, read and cleared again for the next slice.
        int32_t top = v[0].y, bottom = v[0].y;
        for (int i = 1; i < 4; ++i) top = std::min(top, v[i].y), bottom = std::max(bottom, v[i].y);
        const int32_t first = std::max(top, 0), end = std::min<int64_t>(int64_t(bottom) + 1, g.H);
        if (first >= end) continue;
        MaskFillPolygon(mask, v, 5);
        const int32_t y0 = std::max(area.to.top, g.f.top + first);
        const int32_t y1 = std::min(area.to.bottom, g.f.top + end);
        for (int32_t row = first; row < end; ++row) {
            int32_t lo, hi;
            if (!InkColumns(v, row, lo, hi)) continue;
            lo = std::max(lo, 0), hi = std::min(hi, mask.width - 1);
            if (lo > hi) continue;
            uint8_t* bits = &mask.bits[size_t(row) * size_t(mask.stride)];
            const int32_t y = g.f.top + row;
            if (y >= y0 && y < y1)
                ForEachMaskRun(bits, std::max(lo, area.to.left - g.f.left),
                               std::min(hi + 1, area.to.right - g.f.left),
                               [&](int32_t x0, int32_t x1) {
                                   runs.push_back({y, g.f.left + x0, g.f.left + x1, k});
                               });
            std::memset(bits + (lo >> 3), 0, size_t((hi >> 3) - (lo >> 3) + 1));
        }
    }
    CopyRowsWithRuns(withA ? *r.sourceA : nullptr, b, d, runs, slices);
}

int32_t Render(RecordHandle record) {
    TransitionRecord& r = **record;
    const int32_t N = NumberOfSlices(r);
    Geometry g;
    g.f = DestinationBounds(r);
    g.W = g.f.right - g.f.left;
    g.H = g.f.bottom - g.f.top;
    g.st = StepsFromSizeFlags(r.sizeFlags);
    g.D = (g.H / g.st.stepA) / 2 + (g.W / g.st.stepB) / 2;
    g.t = ProgressD(r);

    const bool corner = r.direction == kTopRight || r.direction == kBottomRight ||
                        r.direction == kBottomLeft || r.direction == kTopLeft;
    // The diagonal slices take A row by row along with their own rows when A is in the
    // destination's own four-byte layout (the one this transition asks for); otherwise the host
    // copies A first.
    auto bgra = [](TavlHand frame) {
        return frame && *frame && (*frame)->pixels && (*frame)->pixelFormat == FourCC("bgra");
    };
    // The edge slices tile the frame exactly while its sides fit in 16 bits; each then takes A
    // where it leaves its own column or row open.
    const bool edge = r.direction == kTop || r.direction == kBottom || r.direction == kRight ||
                      r.direction == kLeft;
    const bool tiles = g.W <= INT16_MAX && g.H <= INT16_MAX;
    const bool aWithSlices = N > 0 && ((corner && bgra(r.sourceA) && bgra(r.destination)) ||
                                       (edge && tiles && g.W > 0 && g.H > 0));
    if (!aWithSlices) tavlCopy(r.sourceA, r.destination, &g.f, &g.f, 0);
    if (N <= 0) return 0;
    // A stored count beyond one slice per pixel along the slicing extent (the dialog offers 2 to
    // 50) is drawn at that many slices: each slice is a pass over the whole frame, so a damaged
    // block could otherwise ask for tens of thousands of them.
    const int32_t extent = corner                                            ? g.D
                           : (r.direction == kTop || r.direction == kBottom) ? g.W
                                                                             : g.H;
    const int32_t slices = std::min(N, std::max<int32_t>(kDialog.high, extent));
    switch (r.direction) {
        case kTop:
        case kBottom:
        case kRight:
        case kLeft:
            RenderEdgeSlices(r, g, slices, aWithSlices);
            break;
        case kTopRight:
        case kBottomRight:
        case kBottomLeft:
        case kTopLeft:
            RenderCornerSlices(r, g, slices, aWithSlices);
            break;
        default:
            break;  // any other direction leaves the frame as A
    }
    return 0;
}

}  // namespace

constexpr TransitionUnit kSlashSlideUnit{
    .descriptorId = descriptor_id::kSlashSlide,
    .render = Render,
    .setup = NumberDialog<kDialog>::Setup,
};
