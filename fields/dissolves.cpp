// Named fields of the dissolves with settings.
#include "fields/tables.h"
#include "generated/descriptor_ids.h"

namespace fields {
namespace {

// Names here must be lower case, because Assign lowers the typed text and then compares it
// exactly.
constexpr ChoiceValue kInvertSource[] = {{"a", 0}, {"b", 1}};

constexpr Field RandomInvertSource() {
    Field f{"invert", "Invert Source / Invert Destination", Type::Choice, 4, 2};
    f.choices = kInvertSource;
    return f;
}

constexpr Field kRandomInvert[] = {Count("wide", "Wide", 0, 4, 128, 20),
                                   Count("high", "High", 2, 4, 128, 15), RandomInvertSource()};

// The choice starts at byte 4 and takes 2 bytes, so it ends at the block size of 6.
constexpr Table kTables[] = {{descriptor_id::kRandomInvert, "RandomInvert", 6, kRandomInvert}};

}  // namespace

std::span<const Table> DissolveTables() {
    return kTables;
}

}  // namespace fields
