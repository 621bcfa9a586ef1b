// Named fields of Stretch In.
#include "fields/tables.h"
#include "generated/descriptor_ids.h"

namespace fields {
namespace {

constexpr Field kStretchIn[] = {Count("bands", "Bands", 0, 1, 1000, 1)};
constexpr Table kTables[] = {{descriptor_id::kStretchIn, "StretchIn", 2, kStretchIn}};

}  // namespace

std::span<const Table> StretchTables() {
    return kTables;
}

}  // namespace fields
