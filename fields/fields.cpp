// Reading, writing and parsing the named fields of settings blocks; the tables themselves are in
// the family files.
#include "fields/fields.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "fields/tables.h"
#include "generated/descriptor_ids.h"

namespace fields {
namespace {

// Copies every family's tables into one list ordered by descriptor id, so the order of the
// families above has no effect on the order callers see.
std::vector<Table> Gather() {
    std::vector<Table> all;
    for (std::span<const Table> family :
         {DissolveTables(), WipeTables(), IrisTables(), SlideTables(), StretchTables(),
          ZoomTables(), Motion3dTables(), MapTables()})
        all.insert(all.end(), family.begin(), family.end());
    std::sort(all.begin(), all.end(),
              [](const Table& a, const Table& b) { return a.descriptorId < b.descriptorId; });
    return all;
}

// Luminance Map, Texturize and Three-D have no settings but are static maps all the same.
constexpr uint16_t kStaticWithoutSettings[] = {descriptor_id::kLuminanceMap,
                                               descriptor_id::kTexturize, descriptor_id::kThreeD};

// Builds a little-endian word from at most four bytes of the field: bytes 0x34 0x12 give 0x1234.
// Bytes beyond the end of a short block count as zero.
uint32_t LoadWord(const Field& f, std::span<const uint8_t> block) {
    uint32_t word = 0;
    const size_t n = std::min<size_t>(f.size, 4);
    for (size_t i = 0; i < n && f.offset + i < block.size(); ++i)
        word |= uint32_t(block[f.offset + i]) << (8 * i);
    return word;
}

// Puts back the bytes LoadWord takes, lowest first. Bytes that would fall past the end of the
// block are dropped.
void StoreWord(const Field& f, uint32_t word, std::span<uint8_t> block) {
    const size_t n = std::min<size_t>(f.size, 4);
    for (size_t i = 0; i < n && f.offset + i < block.size(); ++i)
        block[f.offset + i] = uint8_t(word >> (8 * i));
}

// A bitCount of 0 means the field fills its bytes: a size of 2 gives 16 bits, and 4 or more gives
// 32.
unsigned BitCount(const Field& f) {
    return f.bitCount ? f.bitCount : unsigned(std::min<size_t>(f.size, 4) * 8);
}

// Swaps the red and blue bytes, so 0x112233 becomes 0x332211. The swap is its own inverse, which
// lets Read and Write share it: callers see 0xRRGGBB, while the block holds red in the lowest
// byte.
uint32_t ToBgr(uint32_t rgb) {
    return (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast matters for bytes above 127: std::tolower is undefined for negative values other
    // than EOF.
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Takes an optional sign, then decimal digits or 0x and hex digits, so "-0x10" gives -16. Empty
// text gives no value.
std::optional<int64_t> ParseNumber(std::string_view text) {
    std::string_view t = text;
    bool negative = false;
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
        negative = t[0] == '-';
        t.remove_prefix(1);
    }
    int base = 10;
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        base = 16;
        t.remove_prefix(2);
    }
    if (t.empty()) return std::nullopt;
    int64_t v = 0;
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), v, base);
    // The whole text must be consumed, so "12px" is refused. Values above 2^40 are refused too;
    // Assign narrows the rest to 32 bits.
    if (error != std::errc() || end != t.data() + t.size() || v > (int64_t(1) << 40))
        return std::nullopt;
    return negative ? -v : v;
}

// Accepts three comma-separated components or six hex digits with an optional # or 0x, and returns
// 0xRRGGBB. "255,128,0" and "#ff8000" both give 0xFF8000.
std::optional<int32_t> ParseColour(std::string_view text) {
    std::string_view t = text;
    if (t.find(',') != std::string_view::npos) {
        int32_t rgb = 0;
        for (int k = 0; k < 3; ++k) {
            const size_t comma = t.find(',');
            // The first two components must be followed by a comma and the third must not, so both
            // "1,2" and "1,2,3,4" are refused.
            if ((k < 2) != (comma != std::string_view::npos)) return std::nullopt;
            const std::optional<int64_t> c = ParseNumber(t.substr(0, comma));
            if (!c || *c < 0 || *c > 255) return std::nullopt;
            rgb = rgb << 8 | int32_t(*c);
            t = k < 2 ? t.substr(comma + 1) : std::string_view();
        }
        return rgb;
    }
    if (!t.empty() && t[0] == '#') t.remove_prefix(1);
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) t.remove_prefix(2);
    // Exactly six digits are needed; the short form "#fff" is refused.
    if (t.size() != 6) return std::nullopt;
    uint32_t v = 0;
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), v, 16);
    if (error != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return int32_t(v);
}

void Join(std::string& list, std::string_view item, std::string_view separator) {
    if (!list.empty()) list.append(separator);
    list.append(item);
}

std::string Hex6(int32_t rgb) {
    // Seven characters and the terminator fill this exactly; the mask below keeps the number to
    // six digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", unsigned(rgb) & 0xFFFFFF);
    return text;
}

}  // namespace

const char* TypeName(Type type) {
    switch (type) {
        case Type::Integer:
            return "integer";
        case Type::Boolean:
            return "boolean";
        case Type::Choice:
            return "choice";
        case Type::Colour:
            return "colour";
        case Type::FilePath:
            return "file path";
    }
    return "?";
}

std::span<const Table> AllTables() {
    // Built on the first call and never changed afterwards, so the pointers FindTable and
    // FindTableByKey return stay valid until the program ends.
    static const std::vector<Table> all = Gather();
    return all;
}

const Table* FindTable(uint16_t descriptorId) {
    for (const Table& t : AllTables())
        if (t.descriptorId == descriptorId) return &t;
    return nullptr;
}

// Unlike field names in FindField, the key must match in case as well.
const Table* FindTableByKey(std::string_view key) {
    for (const Table& t : AllTables())
        if (key == t.key) return &t;
    return nullptr;
}

bool IsStaticMap(uint16_t descriptorId) {
    // A table's own flag decides when there is one; the list below is only consulted for ids
    // without a table.
    if (const Table* t = FindTable(descriptorId)) return t->staticMap;
    return std::find(std::begin(kStaticWithoutSettings), std::end(kStaticWithoutSettings),
                     descriptorId) != std::end(kStaticWithoutSettings);
}

// Only the typed name is lowered, so a field name in a table has to be lower case to be found.
const Field* FindField(const Table& table, std::string_view name) {
    const std::string wanted = Lower(name);
    for (const Field& f : table.fields)
        if (wanted == f.name) return &f;
    return nullptr;
}

std::vector<uint8_t> DefaultBlock(const Table& table) {
    // Starting from zeros gives bytes and bits that belong to no field a fixed value. Fields that
    // share a word can then be written one after another, since Write keeps the other bits.
    std::vector<uint8_t> block(table.blockSize, 0);
    for (const Field& f : table.fields) {
        if (f.type == Type::FilePath)
            WriteText(f, f.defaultText, block);
        else
            Write(f, f.defaultValue, block);
    }
    return block;
}

int32_t Read(const Field& f, std::span<const uint8_t> block) {
    const unsigned bits = BitCount(f);
    uint32_t v = LoadWord(f, block) >> f.bitShift;
    // Shifting a 32-bit value by 32 is undefined, so a full-width field skips the mask.
    if (bits < 32) v &= (uint32_t(1) << bits) - 1;
    if (f.type == Type::Boolean) return v != 0;
    if (f.type == Type::Colour) return int32_t(ToBgr(v & 0xFFFFFF));
    // Copies the sign bit into the upper bits: with 8 bits, 0xFE becomes 0xFFFFFFFE, which is -2.
    // A 32-bit field needs only the final cast.
    if (f.isSigned && bits < 32 && (v >> (bits - 1)) & 1)
        return int32_t(v | ~((uint32_t(1) << bits) - 1));
    return int32_t(v);
}

// Stores the value without a range check and cuts it to the field's width; Assign calls InRange
// first.
void Write(const Field& f, int32_t value, std::span<uint8_t> block) {
    const unsigned bits = BitCount(f);
    uint32_t v = uint32_t(value);
    if (f.type == Type::Colour) v = ToBgr(v & 0xFFFFFF);
    if (f.type == Type::Boolean) v = value != 0;
    // Only the field's own bits are replaced. With bitShift 2 and bitCount 1 the mask is 4, and
    // the other bits of the word go back as they were.
    const uint32_t mask = (bits < 32 ? (uint32_t(1) << bits) - 1 : ~uint32_t(0)) << f.bitShift;
    const uint32_t word = (LoadWord(f, block) & ~mask) | ((v << f.bitShift) & mask);
    StoreWord(f, word, block);
}

std::string ReadText(const Field& f, std::span<const uint8_t> block) {
    std::string text;
    // Ends at the first zero byte, the end of the field or the end of the block, so text that
    // fills its field needs no terminator.
    for (size_t i = 0; i < f.size && f.offset + i < block.size() && block[f.offset + i]; ++i)
        text.push_back(char(block[f.offset + i]));
    return text;
}

bool WriteText(const Field& f, std::string_view text, std::span<uint8_t> block) {
    // Without a max, one byte of the field is kept back for the terminating zero.
    const size_t limit = f.max > 0 ? size_t(f.max) : size_t(f.size) - 1;
    if (text.size() > limit || text.find('\0') != std::string_view::npos ||
        f.offset + size_t(f.size) > block.size())
        return false;
    // Clearing the whole field first leaves no tail of a longer earlier path. A refused text
    // returns before this, with the block unchanged.
    std::memset(block.data() + f.offset, 0, f.size);
    std::memcpy(block.data() + f.offset, text.data(), text.size());
    return true;
}

bool InRange(const Field& f, int32_t value) {
    switch (f.type) {
        case Type::Integer:
            return value >= f.min && value <= f.max;
        case Type::Boolean:
            return value == 0 || value == 1;
        case Type::Choice:
            // Only listed values pass, so a choice typed as a number must also match an entry.
            return ChoiceName(f, value) != nullptr;
        case Type::Colour:
            return value >= 0 && value <= 0xFFFFFF;
        case Type::FilePath:
            // A path has no integer form; Assign hands it to WriteText instead.
            return false;
    }
    return false;
}

// The wording completes the refusal message in Assign, for example "invert=c is refused: invert
// takes one of a, b".
std::string RangeText(const Field& f) {
    switch (f.type) {
        case Type::Integer:
            return std::to_string(f.min) + " to " + std::to_string(f.max);
        case Type::Boolean:
            return "on or off";
        case Type::Choice: {
            std::string names;
            for (const ChoiceValue& c : f.choices) Join(names, c.name, ", ");
            return names;
        }
        case Type::Colour:
            return "#000000 to #ffffff";
        case Type::FilePath:
            return "a path of at most " + std::to_string(f.max > 0 ? f.max : f.size - 1) + " bytes";
    }
    return "";
}

const char* ChoiceName(const Field& f, int32_t value) {
    for (const ChoiceValue& c : f.choices)
        if (c.value == value) return c.name;
    return nullptr;
}

std::string ValueText(const Field& f, std::span<const uint8_t> block) {
    if (f.type == Type::FilePath) return ReadText(f, block);
    const int32_t v = Read(f, block);
    switch (f.type) {
        case Type::Boolean:
            return v ? "on" : "off";
        case Type::Choice:
            // A stored value that has no name is shown as its number.
            if (const char* name = ChoiceName(f, v)) return name;
            return std::to_string(v);
        case Type::Colour:
            return Hex6(v);
        default:
            return std::to_string(v);
    }
}

// Returns an empty string on success and a message for the user otherwise; a refused value leaves
// the block unchanged.
std::string Assign(const Field& f, std::string_view value, std::span<uint8_t> block) {
    const std::string field = std::string(f.name);
    if (f.type == Type::FilePath) {
        // Removes the quotes SetLine puts around a path with spaces. The size test keeps a lone
        // quote from counting as both ends.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (!WriteText(f, value, block))
            return field + ": the path is longer than " + RangeText(f).substr(5);
        return "";
    }
    std::optional<int64_t> v;
    const std::string lower = Lower(value);
    if (f.type == Type::Boolean) {
        if (lower == "on" || lower == "true" || lower == "yes" || lower == "1") v = 1;
        if (lower == "off" || lower == "false" || lower == "no" || lower == "0") v = 0;
    } else if (f.type == Type::Choice) {
        for (const ChoiceValue& c : f.choices)
            if (lower == c.name) v = c.value;
        // Names are tried first; the number is parsed only when none matched.
        if (!v) v = ParseNumber(lower);
    } else if (f.type == Type::Colour) {
        if (const std::optional<int32_t> rgb = ParseColour(lower)) v = *rgb;
    } else {
        v = ParseNumber(lower);
    }
    // The 32-bit limits are tested before the cast, or a large number could wrap to one that
    // InRange accepts.
    if (!v || *v < INT32_MIN || *v > INT32_MAX || !InRange(f, int32_t(*v))) {
        const char* what = f.type == Type::Choice ? "one of " : "";
        return field + "=" + std::string(value) + " is refused: " + field + " takes " + what +
               RangeText(f);
    }
    Write(f, int32_t(*v), block);
    return "";
}

std::string AssignSetting(const Table& table, std::string_view setting, std::span<uint8_t> block) {
    // Splits at the first equals sign, so a path may contain more of them. An empty value is
    // passed on, and for a path it clears the field.
    const size_t equals = setting.find('=');
    if (equals == std::string_view::npos || equals == 0)
        return "--set wants FIELD=VALUE, got \"" + std::string(setting) + "\"";
    const std::string_view name = setting.substr(0, equals);
    const Field* f = FindField(table, name);
    if (!f) {
        std::string names;
        for (const Field& field : table.fields) Join(names, field.name, ", ");
        return "unknown field \"" + std::string(name) + "\" (fields of " + table.key + ": " +
               names + ")";
    }
    return Assign(*f, setting.substr(equals + 1), block);
}

// Writes the fields in table order as name=value pairs separated by spaces, the form AssignSetting
// takes one pair at a time.
std::string SetLine(const Table& table, std::span<const uint8_t> block) {
    std::string line;
    for (const Field& f : table.fields) {
        std::string value = ValueText(f, block);
        if (f.type == Type::FilePath && value.find(' ') != std::string::npos)
            value = "\"" + value + "\"";
        Join(line, f.name, " ");
        line.append("=").append(value);
    }
    return line;
}

}  // namespace fields
