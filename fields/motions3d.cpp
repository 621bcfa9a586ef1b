// Named fields of Flip Over: the real 8-byte block (bands, two unused bytes, the fill colour).
#include "fields/tables.h"
#include "generated/descriptor_ids.h"

namespace fields {
namespace {

constexpr Field FillColour() {
    Field f{"fill-color", "Fill Color", Type::Colour, 4, 4};
    f.isSigned = false;
    f.defaultValue = 0x808080;
    return f;
}

constexpr Field kFlipOver[] = {Count("bands", "Bands", 0, 1, 8, 1), FillColour()};
constexpr Table kTables[] = {{descriptor_id::kFlipOver, "FlipOver", 8, kFlipOver}};

}  // namespace

std::span<const Table> Motion3dTables() {
    return kTables;
}

}  // namespace fields
