// The per-family table lists that fields.cpp gathers; each family file defines its own.
#pragma once
#include <span>

#include "fields/fields.h"

namespace fields {

std::span<const Table> DissolveTables();
std::span<const Table> WipeTables();
std::span<const Table> IrisTables();
std::span<const Table> SlideTables();
std::span<const Table> StretchTables();
std::span<const Table> ZoomTables();
std::span<const Table> Motion3dTables();
std::span<const Table> MapTables();

// The common shape of a 16-bit count typed into an edit field.
constexpr Field Count(const char* name, const char* label, uint16_t offset, int32_t min,
                      int32_t max, int32_t defaultValue) {
    Field f{name, label, Type::Integer, offset, 2};
    f.min = min;
    f.max = max;
    f.defaultValue = defaultValue;
    return f;
}

}  // namespace fields
