// Wedge Wipe: a sector about the frame centre opens symmetrically about one direction.
#include "contract/host/tavl.h"
#include "framework/angle_arc.h"
#include "framework/core/unit.h"

namespace {

constexpr uint16_t kSineTable = 3850, kCosineTable = 3851;
LookupTableSlot g_tables(kSineTable, kCosineTable);

// The wedge's axis; up, right and the two right-hand diagonals sit one turn higher so that the
// first angle never goes below 0.
int32_t AxisAngle(uint8_t direction) {
    switch (direction) {
        case kRight: return 450;
        case kBottom: return 180;
        case kLeft: return 270;
        case kTopRight: return 405;
        case kBottomRight: return 495;
        case kBottomLeft: return 225;
        case kTopLeft: return 315;
        default: return 360;  // top, and every other value
    }
}

int32_t Render(RecordHandle record) {
    TransitionRecord& r = **record;
    const int16_t halfAngle = hold16(ProgressD(r) * 360.0 * 0.5);
    const int32_t axis = AxisAngle(r.direction);
    const int32_t first = std::max(axis - halfAngle, 0);  // below 0 only when part > total
    const int32_t last = std::min(axis + halfAngle, 719);
    ComposeSector(r, g_tables, kSineTable, kCosineTable, first, last);
    return 0;
}

}  // namespace

constexpr TransitionUnit kWedgeWipeUnit{
    .descriptorId = descriptor_id::kWedgeWipe,
    .render = Render,
    .formats = &kTwelveFormats,
};
