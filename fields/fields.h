// Named parameters: the settings block of every transition that has one, described field by
// field, so that hosts other than the dialogs (the command's --set and describe, the frei0r
// adapter) read and write the same bytes the dialogs do and cannot disagree about names, ranges
// or defaults. One table per transition, in fields/<family>.cpp; indexed by descriptor id.
//
// Values are handled as the dialog shows them ("shown" values); a field knows where its bits lie
// in the block. Numbers are little-endian, as the module reads them.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fields {

enum class Type {
    Integer,   // a number in min..max
    Boolean,   // 0 or 1 (a check box)
    Choice,    // one of `choices` (drop-down list, radio buttons), set by name or stored value
    Colour,    // 0x00RRGGBB as a host shows it; stored in the block as 0x00BBGGRR
    FilePath,  // a zero-terminated native path of at most size - 1 bytes
};

const char* TypeName(Type type);  // "integer", "boolean", "choice", "colour", "file path"

struct ChoiceValue {
    const char* name;  // lower-case, no spaces: "red", "alpha", "none"
    int32_t value;     // the value stored in the field's bits
};

struct Field {
    const char* name;   // lower-case identifier with dashes, for --set and plug-in parameters
    const char* label;  // the dialog's label, in English, without the trailing colon
    Type type;
    uint16_t offset;  // byte offset of the field in the block
    uint16_t size;    // bytes: 2 for most numbers, 4 for the colour, the whole buffer for paths
    // The field's bits inside its little-endian word of `size` bytes (all when bitCount is 0).
    uint8_t bitShift = 0;
    uint8_t bitCount = 0;
    bool isSigned = true;      // the word (or bit run) is read as a signed number
    int32_t min = 0, max = 0;  // Integer: the inclusive range; FilePath: most bytes of text
    int32_t defaultValue = 0;  // as the dialog shows it when the record has no block
    std::span<const ChoiceValue> choices = {};  // Choice only
    const char* defaultText = "";               // FilePath only: the default path ("" = none)
};

struct Table {
    uint16_t descriptorId;  // 16001 ...
    const char* key;        // the descriptor's key, "BandSlide"
    uint16_t blockSize;     // bytes the dialog allocates (and the module reads)
    std::span<const Field> fields;
    // Does not change with progress: a static per-pixel map of A and B (every part renders the
    // same frame, save the exact ends a host may handle itself).
    bool staticMap = false;
};

// Every table, in descriptor id order (22).
std::span<const Table> AllTables();
// The table of a transition, or null when it has no settings block.
const Table* FindTable(uint16_t descriptorId);
const Table* FindTableByKey(std::string_view key);
// Whether a transition (by descriptor id) is a static map; covers those without settings too
// (Luminance Map, Texturize, Three-D).
bool IsStaticMap(uint16_t descriptorId);

const Field* FindField(const Table& table, std::string_view name);

// A block holding every field's default (unused bytes zero), of table.blockSize bytes.
std::vector<uint8_t> DefaultBlock(const Table& table);

// The shown value of a numeric field (Integer, Boolean, Choice, Colour) in a block of at least
// offset + size bytes.
int32_t Read(const Field& field, std::span<const uint8_t> block);
// Writes a shown value; the other bits of the word are kept. Does not check the range.
void Write(const Field& field, int32_t value, std::span<uint8_t> block);
std::string ReadText(const Field& field, std::span<const uint8_t> block);  // FilePath
// False when the text does not fit (size - 1 bytes).
bool WriteText(const Field& field, std::string_view text, std::span<uint8_t> block);

// Whether a shown value is allowed: in min..max, 0/1, one of the choices, a 24-bit colour.
bool InRange(const Field& field, int32_t value);
// "1 to 32", "0 or 1", "red, green, blue, alpha", "#000000 to #ffffff"
std::string RangeText(const Field& field);
// The shown value in words: "8", "on", "red", "#808080", the path.
std::string ValueText(const Field& field, std::span<const uint8_t> block);
const char* ChoiceName(const Field& field, int32_t value);  // null when not a choice

// Parses a user's value for a field: numbers (decimal or 0x hex), on/off/true/false/yes/no for
// booleans, choice names (or their stored values), colours as #RRGGBB, RRGGBB or R,G,B, and any
// text for paths; writes it into the block. Returns an empty string on success, else a one-line
// reason naming the field and its range or choices.
std::string Assign(const Field& field, std::string_view value, std::span<uint8_t> block);
// "name=value" (--set): finds the field (an unknown name lists the valid ones) and assigns it.
std::string AssignSetting(const Table& table, std::string_view nameEqualsValue,
                          std::span<uint8_t> block);
// "name=value name=value ..." for every field of a block, in table order: the `set` line.
std::string SetLine(const Table& table, std::span<const uint8_t> block);

}  // namespace fields
