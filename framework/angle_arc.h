// Arcs about the frame centre traced with the angle tables (720 whole degrees of sine and cosine
// scaled by 32000), shared by the wipes that sweep a sector.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "contract/host/tavl.h"
#include "framework/core/arith.h"
#include "framework/core/frame_extent.h"
#include "framework/core/lookup.h"
#include "framework/owners.h"
#include "framework/shapes/int_point.h"
#include "framework/shapes/mask_composite.h"
#include "framework/shapes/shape_region.h"

struct SectorArc {
    const uint8_t* sine = nullptr;    // 720 little-endian i16
    const uint8_t* cosine = nullptr;  // 720 little-endian i16
    int16_t midX = 0, midY = 0;       // frame centre
    int16_t radius = 0;               // in steps; every arc point lies outside the frame
    int32_t stepA = 1, stepB = 1;     // vertical and horizontal steps
};

inline int32_t AngleTableValue(const uint8_t* table, int32_t degree) {
    int16_t v;
    std::memcpy(&v, table + 2 * degree, 2);
    return v;
}

// The arc for the destination's bounds and size flags from the unit's two tables; false when a
// table cannot be loaded.
inline bool MakeSectorArc(LookupTableSlot& tables, uint16_t sineId, uint16_t cosineId,
                          const Rect& bounds, uint16_t sizeFlags, SectorArc& arc) {
    arc.sine = static_cast<const uint8_t*>(LoadLookupTable(tables, sineId));
    arc.cosine = static_cast<const uint8_t*>(LoadLookupTable(tables, cosineId));
    if (!arc.sine || !arc.cosine) return false;
    const SizeFlagSteps steps = StepsFromSizeFlags(sizeFlags);
    arc.stepA = steps.stepA;
    arc.stepB = steps.stepB;
    arc.midX = hold16((int64_t(bounds.left) + bounds.right) / 2);
    arc.midY = hold16((int64_t(bounds.top) + bounds.bottom) / 2);
    const int16_t w = HeldWidth(bounds);
    const int16_t h = HeldHeight(bounds);
    arc.radius = hold16(int64_t(std::max(w / arc.stepB, h / arc.stepA)));
    return true;
}

// The arc point for a whole degree 0..719: 0 points up and angles grow clockwise on the picture.
inline IntPoint ArcPoint(const SectorArc& arc, int32_t degree) {
    degree = std::clamp(degree, 0, 719);
    const int32_t dx = AngleTableValue(arc.sine, degree) * arc.radius / 32000;
    const int32_t dy = AngleTableValue(arc.cosine, degree) * arc.radius / 32000;
    return {hold16(int64_t(arc.midX) + int64_t(dx) * arc.stepB),
            hold16(int64_t(arc.midY) - int64_t(dy) * arc.stepA)};
}

// Clock Wipe's and Wedge Wipe's sector: B inside the outline centre, the arc point of every whole
// degree from `first` to `last`, centre (an even-odd region), A outside. Without the tables or the
// 32000-byte point buffer the frame stays A.
inline void ComposeSector(const TransitionRecord& r, LookupTableSlot& tables, uint16_t sineId,
                          uint16_t cosineId, int32_t first, int32_t last) {
    const Rect bounds = DestinationBounds(r);
    SectorArc arc;
    HostBlock buffer = AllocateHostBlock(r, kVertexScratchBytes);
    if (!MakeSectorArc(tables, sineId, cosineId, bounds, r.sizeFlags, arc) || buffer.IsNull()) {
        tavlStraightCopy(r.sourceA, r.destination);
        return;
    }
    IntPoint* points = buffer.As<IntPoint>();
    int32_t count = 0;
    points[count++] = {arc.midX, arc.midY};
    for (int32_t a = first; a <= last; ++a) points[count++] = ArcPoint(arc, a);
    points[count++] = {arc.midX, arc.midY};
    RegionPtr sector = NewPolygonRegion(points, count, kAlternate);
    ComposeBInsideRegion(r, sector.get());
}
