// Band Wipe: the frame is cut into N bands (rows, columns or diagonal stripes) and B grows into
// every band at once, from alternating ends.
#include "contract/host/tavl.h"
#include "framework/core/arith.h"
#include "framework/core/frame_extent.h"
#include "framework/core/settings.h"
#include "framework/core/unit.h"
#include "framework/dialog/number_dialog.h"
#include "framework/owners.h"
#include "framework/shapes/shape_region.h"

namespace {

// ---- settings: one 16-bit field, 2 bytes ----
constexpr int16_t kDefaultBands = 7;
constexpr int16_t kMinBands = 2, kMaxBands = 32;

// The field is stored unsigned and used as a signed 16-bit count.
int16_t NumberOfBands(const TransitionRecord& r) {
    const uint8_t* bytes = SettingsBytes(r);
    return bytes ? SettingsI16(bytes, 0) : kDefaultBands;
}

// ---- dialog (template 2000): edit 10 with label 1000 ----
constexpr NumberDialogSpec kDialog = {
    .templateId = 2000,
    .defaultValue = kDefaultBands,
    .low = kMinBands,
    .high = kMaxBands,
    .fieldLength = 2,
    .refusal = RefusalFocus::kField,
    .titleKey = "$$$/Quillon/Transitions/BandWipe/Title=Band Wipe Settings",
    .labelKey = "$$$/Quillon/Transitions/BandWipe/NumBands=Number of bands:",
    .okKey = "$$$/Quillon/Transitions/BandWipe/OK=OK",
    .cancelKey = "$$$/Quillon/Transitions/BandWipe/Cancel=Cancel",
};

// ---- geometry ----
struct BandGeometry {
    Rect frame;
    int32_t W, H;  // signed 16-bit
    SizeFlagSteps steps;
    int16_t wP, hP;  // W * p and H * p
    int16_t D, Dp;   // the diagonal extent in steps and D * p
    int16_t N;
};

BandGeometry MakeGeometry(const TransitionRecord& r) {
    BandGeometry g;
    g.frame = DestinationBounds(r);
    g.W = HeldWidth(g.frame);
    g.H = HeldHeight(g.frame);
    g.steps = StepsFromSizeFlags(r.sizeFlags);
    const double p = ProgressD(r);
    g.wP = hold16(g.W * p);
    g.hP = hold16(g.H * p);
    g.D = hold16(int64_t(g.W / g.steps.stepB / 2 + g.H / g.steps.stepA / 2));
    g.Dp = hold16(g.D * p);
    g.N = NumberOfBands(r);
    return g;
}

// The stripe polygon of diagonal band i, five vertices, the fifth repeating the first.
void DiagonalBand(const BandGeometry& g, int32_t i, bool rising, IntPoint* v) {
    const int32_t a = g.steps.stepA, b = g.steps.stepB;
    const int32_t s0 = hold16(int64_t(i) * g.D / g.N);
    const int32_t s1 = hold16(int64_t(i + 1) * g.D / g.N);
    const int32_t e = i % 2 == 0 ? g.Dp - g.D : g.D - g.Dp;
    const int32_t cx = g.frame.left + g.W / 2, cy = g.frame.top + g.H / 2;
    const int32_t Ty = g.frame.top - (a * g.W / b) / 2;
    const int32_t Lx = g.frame.left - (b * g.H / a) / 2;
    const int32_t Rx = g.frame.right + (b * g.H / a) / 2;
    auto at = [](int64_t x, int64_t y) { return IntPoint{hold16(x), hold16(y)}; };
    if (rising) {
        v[0] = at(Lx + (s0 - e) * b, cy + (s0 + e) * a);
        v[1] = at(Lx + (s1 - e) * b, cy + (s1 + e) * a);
        v[2] = at(cx + (s1 - e) * b, Ty + (s1 + e) * a);
        v[3] = at(cx + (s0 - e) * b, Ty + (s0 + e) * a);
    } else {
        v[0] = at(cx + (e - s0) * b, Ty + (s0 + e) * a);
        v[1] = at(cx + (e - s1) * b, Ty + (s1 + e) * a);
        v[2] = at(Rx + (e - s1) * b, cy + (s1 + e) * a);
        v[3] = at(Rx + (e - s0) * b, cy + (s0 + e) * a);
    }
    v[4] = v[0];
}

// Band i's region for the direction: columns (5), rising (80) or falling (160) stripes, else rows.
// Band positions count from 0, not from the frame's left or top.
RegionPtr BandRegion(const BandGeometry& g, int32_t i, uint8_t direction, IntPoint* vertices) {
    const Rect& f = g.frame;
    const bool even = i % 2 == 0;
    switch (direction) {
        case 5: {
            const int32_t x0 = hold16(int64_t(i) * g.W / g.N);
            const int32_t x1 = hold16(int64_t(i + 1) * g.W / g.N);
            return even ? NewRectRegion(x0, f.bottom - g.hP, x1, f.bottom)
                        : NewRectRegion(x0, f.top, x1, f.top + g.hP);
        }
        case 80:
        case 160:
            DiagonalBand(g, i, direction == 80, vertices);
            return NewPolygonRegion(vertices, 5, kAlternate);
        default: {
            const int32_t y0 = hold16(int64_t(i) * g.H / g.N);
            const int32_t y1 = hold16(int64_t(i + 1) * g.H / g.N);
            return even ? NewRectRegion(f.right - g.wP, y0, f.right, y1)
                        : NewRectRegion(f.left, y0, f.left + g.wP, y1);
        }
    }
}

// The part of the frame no band has reached yet; null when a region cannot be made.
RegionPtr RemainingRegion(const BandGeometry& g, uint8_t direction, IntPoint* vertices) {
    RegionPtr remaining = NewRectRegion(g.frame.left, g.frame.top, g.frame.right, g.frame.bottom);
    for (int32_t i = 0; remaining && i < g.N; ++i) {
        RegionPtr band = BandRegion(g, i, direction, vertices);
        if (!band ||
            !CombineRegion(remaining.get(), remaining.get(), band.get(), kRegionDifference))
            remaining.reset();
    }
    return remaining;
}

int32_t Render(RecordHandle record) {
    const TransitionRecord& r = **record;
    // The diagonal stripes, computed with halves of odd sizes truncated, miss a corner pixel of
    // such frames at the last frame and touch one at the first: the end frames are whole images.
    if (r.part <= 0 || r.part >= r.total)
        return tavlStraightCopy(r.part <= 0 ? r.sourceA : r.sourceB, r.destination), 0;
    const BandGeometry g = MakeGeometry(r);
    HostBlock vertices = AllocateHostBlock(r, 100);
    RegionPtr remaining =
        vertices.IsNull() ? nullptr : RemainingRegion(g, r.direction, vertices.As<IntPoint>());
    // When a region cannot be made the frame shows A, as the angular wipes do.
    if (remaining)
        tavlOneBitMaskRegionComposite(r.sourceA, r.sourceB, r.destination, remaining.get());
    else
        tavlStraightCopy(r.sourceA, r.destination);
    return 0;
}

}  // namespace

constexpr TransitionUnit kBandWipeUnit{
    .descriptorId = descriptor_id::kBandWipe,
    .render = Render,
    .setup = NumberDialog<kDialog>::Setup,
    .formats = &kTwelveFormats,
};
