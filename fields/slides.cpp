// Named fields of the slides with settings.
#include "fields/tables.h"

namespace fields {
namespace {

constexpr Field kBandSlide[] = {Count("bands", "Number of bands", 0, 2, 1000, 7)};
constexpr Field kSlidingBoxes[] = {Count("bands", "Number of bands", 0, 3, 32, 8)};
constexpr Field kSlashSlide[] = {Count("slices", "Number of slices", 0, 2, 50, 32)};
constexpr Field kMultiSpin[] = {Count("horizontal", "Horizontal", 0, 1, 32, 4),
                                Count("vertical", "Vertical", 2, 1, 32, 3)};
constexpr Field kSwirl[] = {Count("horizontal", "Horizontal", 0, 1, 32, 4),
                            Count("vertical", "Vertical", 2, 1, 32, 3),
                            Count("rate", "Rate(%)", 4, -500, 500, 100)};

constexpr Table kTables[] = {
    {16002, "BandSlide", 2, kBandSlide},   {16036, "MultiSpin", 4, kMultiSpin},
    {16049, "SlashSlide", 2, kSlashSlide}, {16052, "SlidingBoxes", 2, kSlidingBoxes},
    {16063, "Swirl", 6, kSwirl},
};

}  // namespace

std::span<const Table> SlideTables() {
    return kTables;
}

}  // namespace fields
