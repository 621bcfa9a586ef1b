// Named fields of the slides with settings.
#include "fields/tables.h"
#include "generated/descriptor_ids.h"

namespace fields {
namespace {

// Count takes the byte offset, minimum, maximum and default in that order: a word at byte 0 that
// accepts 2 to 1000 and starts at 7.
constexpr Field kBandSlide[] = {Count("bands", "Number of bands", 0, 2, 1000, 7)};
constexpr Field kSlidingBoxes[] = {Count("bands", "Number of bands", 0, 3, 32, 8)};
constexpr Field kSlashSlide[] = {Count("slices", "Number of slices", 0, 2, 50, 32)};
constexpr Field kMultiSpin[] = {Count("horizontal", "Horizontal", 0, 1, 32, 4),
                                Count("vertical", "Vertical", 2, 1, 32, 3)};
// The rate may be negative, which works because Count leaves isSigned true: -500 is held as
// 0xFE0C.
constexpr Field kSwirl[] = {Count("horizontal", "Horizontal", 0, 1, 32, 4),
                            Count("vertical", "Vertical", 2, 1, 32, 3),
                            Count("rate", "Rate(%)", 4, -500, 500, 100)};

// The third value must reach the end of the last field: Swirl's rate starts at byte 4 and takes 2,
// giving 6.
constexpr Table kTables[] = {
    {descriptor_id::kBandSlide, "BandSlide", 2, kBandSlide},
    {descriptor_id::kMultiSpin, "MultiSpin", 4, kMultiSpin},
    {descriptor_id::kSlashSlide, "SlashSlide", 2, kSlashSlide},
    {descriptor_id::kSlidingBoxes, "SlidingBoxes", 2, kSlidingBoxes},
    {descriptor_id::kSwirl, "Swirl", 6, kSwirl},
};

}  // namespace

std::span<const Table> SlideTables() {
    return kTables;
}

}  // namespace fields
