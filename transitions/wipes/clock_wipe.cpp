// Clock Wipe: a sector about the frame centre sweeps once around to reveal B.
#include "contract/host/tavl.h"
#include "framework/angle_arc.h"
#include "framework/core/unit.h"

namespace {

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
    // The arc point of every whole degree from start to end: sweep + 3 vertices with the centre.
    const int16_t start = int16_t(StartAngle(r.direction));
    const int16_t sweep = hold16(ProgressD(r) * 360.0);
    // Within the contract (part <= total) the end stays below 720; the cap keeps a larger part
    // inside the tables and the point buffer.
    const int16_t end = hold16(std::min<int64_t>(int64_t(start) + sweep, 719));
    ComposeSector(r, g_tables, kSineTable, kCosineTable, start, end);
    return 0;
}

}  // namespace

constexpr TransitionUnit kClockWipeUnit{
    .descriptorId = descriptor_id::kClockWipe,
    .render = Render,
    .formats = &kTwelveFormats,
};
