// Named fields of Iris Shapes.
#include "fields/tables.h"
#include "generated/descriptor_ids.h"

namespace fields {
namespace {

constexpr ChoiceValue kShapes[] = {{"rectangle", 0}, {"oval", 1}, {"diamond", 2}};

constexpr Field IrisShape() {
    Field f{"shape", "Shape Type", Type::Choice, 0, 2};
    f.isSigned = false;
    f.defaultValue = 2;
    f.choices = kShapes;
    return f;
}

// The sliders show 0..7 for 1..8 shapes; the fields hold and name the count.
constexpr Field kIrisShapes[] = {IrisShape(), Count("wide", "Wide", 2, 1, 8, 3),
                                 Count("high", "High", 4, 1, 8, 1)};

constexpr Table kTables[] = {{descriptor_id::kIrisShapes, "IrisShapes", 6, kIrisShapes}};

}  // namespace

std::span<const Table> IrisTables() {
    return kTables;
}

}  // namespace fields
