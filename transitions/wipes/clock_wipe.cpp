// Clock Wipe: a sector about the frame centre sweeps once around to reveal B.
#include "framework/angle_arc.h"
#include "framework/host/tavl.h"
#include "framework/protocol.h"
#include "framework/registry.h"
#include "framework/shapes/host_block.h"
#include "framework/shapes/mask_composite.h"
#include "framework/shapes/shape_region.h"

namespace {

constexpr uint16_t kDescriptorId = 16011;
constexpr uint16_t kSineTable = 2350, kCosineTable = 2351;
LookupTableSlot g_tables(kSineTable, kCosineTable);

int32_t StartAngle(uint8_t direction) {
    switch (direction) {
        case kRight: return 90;
        case kBottom: return 180;
        case kLeft: return 270;
        case kTopRight: return 45;
        case kBottomRight: return 135;
        case kBottomLeft: return 225;
        case kTopLeft: return 315;
        default: return 0;  // top, and every other value
    }
}

int32_t Render(RecordHandle record) {
    TransitionRecord& r = **record;
    Rect bounds;
    tavlGetBounds(r.destination, &bounds);
    AngleArc arc;
    HostBlock buffer = AllocateHostBlock(r, kVertexScratchBytes);
    if (!MakeAngleArc(g_tables, kSineTable, kCosineTable, bounds, r.sizeFlags, arc) ||
        buffer.IsNull())
        return tavlStraightCopy(r.sourceA, r.destination), 0;

    // Centre, the arc point of every whole degree from start to end, centre: sweep + 3 vertices.
    const int16_t start = int16_t(StartAngle(r.direction));
    const int16_t sweep = hold16(ProgressD(r) * 360.0);
    // Within the contract (part <= total) the end stays below 720; the cap keeps a larger part
    // inside the tables and the point buffer.
    const int16_t end = hold16(std::min<int64_t>(int64_t(start) + sweep, 719));
    IntPoint* points = buffer.As<IntPoint>();
    int32_t count = 0;
    points[count++] = {arc.midX, arc.midY};
    for (int32_t a = start; a <= end; ++a) points[count++] = ArcPoint(arc, a);
    points[count++] = {arc.midX, arc.midY};

    RegionPtr sector = NewPolygonRegion(points, count, kAlternate);
    ComposeBInsideRegion(r, sector.get());
    return 0;
}

int32_t Entry(int32_t, int32_t selector, RecordHandle record) {
    return DispatchSelector(selector, record, Render, nullptr, &kTwelveFormats);
}

}  // namespace

void RegisterClockWipe(Ykt::PluginRegistry* registry, uint32_t index) {
    registry->AddEntry(index, Entry, kDescriptorId);
}
