// Named fields of Stretch In.
#include "fields/tables.h"

namespace fields {
namespace {

constexpr Field kStretchIn[] = {Count("bands", "Bands", 0, 1, 1000, 1)};
constexpr Table kTables[] = {{16058, "StretchIn", 2, kStretchIn}};

}  // namespace

std::span<const Table> StretchTables() {
    return kTables;
}

}  // namespace fields
