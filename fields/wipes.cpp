// Named fields of the wipes with settings.
#include "fields/tables.h"
#include "generated/descriptor_ids.h"

namespace fields {
namespace {

constexpr Field kBandWipe[] = {Count("bands", "Number of bands", 0, 2, 32, 7)};
constexpr Field kVenetianBlinds[] = {Count("bands", "Number of bands", 0, 2, 50, 8)};
constexpr Field kPinwheel[] = {Count("wedges", "Number of wedges", 0, 1, 32, 8)};

// The five grid transitions share one layout: cells across, then down.
constexpr Field kCheckerBoard[] = {Count("across", "Horizontal slices", 0, 2, 32, 8),
                                   Count("down", "Vertical slices", 2, 2, 32, 6)};
// Same ranges as Checker Board but coarser defaults, 4 by 3 in place of 8 by 6.
constexpr Field kCheckerWipe[] = {Count("across", "Horizontal slices", 0, 2, 32, 4),
                                  Count("down", "Vertical slices", 2, 2, 32, 3)};
constexpr Field kRandomBlocks[] = {Count("wide", "Wide", 0, 4, 128, 20),
                                   Count("high", "High", 2, 4, 128, 15)};
constexpr Field kSpiralBoxes[] = {Count("across", "Horizontal", 0, 2, 32, 16),
                                  Count("down", "Vertical", 2, 2, 32, 8)};
constexpr Field kZigZagBlocks[] = {Count("across", "Horizontal", 0, 2, 32, 16),
                                   Count("down", "Vertical", 2, 2, 32, 8)};

// The picked image's path: 260 bytes held, of which the dialog takes at most 255.
constexpr Field GradientImage() {
    // Starts at byte 2, right after the softness word, and runs through byte 261.
    Field f{"image", "Gradient image", Type::FilePath, 2, 260};
    // For a path, max bounds the bytes of text, not a number. It is tighter than the buffer, which
    // has room for 259 bytes and the terminating zero.
    f.max = 255;
    return f;
}
constexpr Field kGradientWipe[] = {Count("softness", "Softness", 0, 0, 127, 10), GradientImage()};

// Each block size is the end of the last field: 2 + 260 = 262 for Gradient Wipe, 2 + 2 = 4 for the
// grids. Moving or resizing a field means changing it here too, since DefaultBlock sizes the block
// from it.
constexpr Table kTables[] = {
    {descriptor_id::kBandWipe, "BandWipe", 2, kBandWipe},
    {descriptor_id::kCheckerBoard, "CheckerBoard", 4, kCheckerBoard},
    {descriptor_id::kCheckerWipe, "CheckerWipe", 4, kCheckerWipe},
    {descriptor_id::kGradientWipe, "GradientWipe", 262, kGradientWipe},
    {descriptor_id::kPinwheel, "Pinwheel", 2, kPinwheel},
    {descriptor_id::kRandomBlocks, "RandomBlocks", 4, kRandomBlocks},
    {descriptor_id::kSpiralBoxes, "SpiralBoxes", 4, kSpiralBoxes},
    {descriptor_id::kVenetianBlinds, "VenetianBlinds", 2, kVenetianBlinds},
    {descriptor_id::kZigZagBlocks, "ZigZagBlocks", 4, kZigZagBlocks},
};

}  // namespace

// The span refers to an array with static storage, so it stays valid after the return.
std::span<const Table> WipeTables() {
    return kTables;
}

}  // namespace fields
