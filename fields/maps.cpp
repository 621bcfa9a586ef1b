// Named fields of the maps with settings: Channel Map's four channel entries and Displace's
// packed word. Both are static per-pixel maps.
#include "fields/tables.h"
#include "generated/descriptor_ids.h"

namespace fields {
namespace {

constexpr ChoiceValue kSources[] = {{"a-alpha", 0}, {"a-red", 1},   {"a-green", 2}, {"a-blue", 3},
                                    {"a-gray", 4},  {"b-alpha", 5}, {"b-red", 6},   {"b-green", 7},
                                    {"b-blue", 8},  {"b-gray", 9},  {"black", 10},  {"white", 11}};

// Entry k: the source in the low byte, a non-zero high byte inverts.
constexpr Field Source(const char* name, const char* label, uint16_t offset, int32_t code) {
    Field f{name, label, Type::Choice, offset, 2, 0, 8, false};
    f.defaultValue = code;
    f.choices = kSources;
    return f;
}
constexpr Field Invert(const char* name, uint16_t offset) {
    return {name, "Invert", Type::Boolean, offset, 2, 8, 8, false};
}

constexpr Field kChannelMap[] = {Source("alpha", "To Destination Alpha", 0, 0),
                                 Source("red", "To Destination Red", 2, 1),
                                 Source("green", "To Destination Green", 4, 2),
                                 Source("blue", "To Destination Blue", 6, 3),
                                 Invert("invert-alpha", 0),
                                 Invert("invert-red", 2),
                                 Invert("invert-green", 4),
                                 Invert("invert-blue", 6)};

// Displace: scale in bits 0-13, edge mode in bit 14, blue modifies luminance in bit 15.
constexpr ChoiceValue kEdges[] = {{"repeat", 0}, {"wrap", 1}};
constexpr Field DisplaceScale() {
    Field f{"scale", "Scale", Type::Integer, 0, 2, 0, 14, false};
    f.min = 1;
    f.max = 128;
    f.defaultValue = 10;
    return f;
}
constexpr Field DisplaceEdges() {
    Field f{"edges", "At image edges", Type::Choice, 0, 2, 14, 1, false};
    f.choices = kEdges;
    return f;
}
constexpr Field kDisplace[] = {
    DisplaceScale(),
    DisplaceEdges(),
    {"blue-luminance", "Blue modifies luminance", Type::Boolean, 0, 2, 15, 1, false}};

constexpr Table kTables[] = {{descriptor_id::kChannelMap, "ChannelMap", 8, kChannelMap, true},
                             {descriptor_id::kDisplace, "Displace", 2, kDisplace, true}};

}  // namespace

std::span<const Table> MapTables() {
    return kTables;
}

}  // namespace fields
