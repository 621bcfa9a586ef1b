// Named fields of the zooms with settings.
#include "fields/tables.h"
#include "generated/descriptor_ids.h"

namespace fields {
namespace {

// Zoom Boxes' sliders show 0..7 for 1..8 boxes; the fields hold and name the count.
constexpr Field kZoomBoxes[] = {Count("wide", "Wide", 0, 1, 8, 4),
                                Count("high", "High", 2, 1, 8, 3)};
constexpr Field TrailCount() {
    Field f = Count("trails", "Number of trails", 0, 1, 50, 10);
    f.isSigned = false;
    return f;
}
constexpr Field kZoomTrails[] = {TrailCount()};

constexpr Table kTables[] = {{descriptor_id::kZoomBoxes, "ZoomBoxes", 4, kZoomBoxes},
                             {descriptor_id::kZoomTrails, "ZoomTrails", 2, kZoomTrails}};

}  // namespace

std::span<const Table> ZoomTables() {
    return kTables;
}

}  // namespace fields
