/*
 * Keeps the process-wide list of subcommands and turns argument text into checked values. Static
 * RegisterCommand objects fill the list during static initialization, and FindCommand looks names
 * up in it. The parsers return a value only when the whole text is well formed and in range;
 * otherwise they throw Error with a message that starts with the caller's `what`. ArgReader works
 * as a pair of calls: Next yields an argument and may set aside an inline value, which Value hands
 * out before it turns to the following argument.
 */
#include "tools/cli.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace cli {
namespace {

// A function-local static is built on first use, so registrations from static objects in other
// source files work whatever order those files are initialized in.
std::vector<Command>& CommandTable() {
    static std::vector<Command> table;
    return table;
}

std::string Quote(std::string_view text) {
    std::string quoted(1, '"');
    quoted.append(text);
    quoted.push_back('"');
    return quoted;
}

}  // namespace

RegisterCommand::RegisterCommand(const Command& command) {
    auto& table = CommandTable();
    table.push_back(command);
    // Sorting at each registration keeps the order independent of which file registers first. The
    // string_view casts compare characters, where the bare const char* names would compare
    // addresses.
    std::sort(table.begin(), table.end(), [](const Command& a, const Command& b) {
        return std::string_view(a.name) < std::string_view(b.name);
    });
}

const std::vector<Command>& Commands() {
    return CommandTable();
}

// Matches the exact name, case included, and returns null for an unknown one. The pointer aims
// into the table, so a later registration can invalidate it.
const Command* FindCommand(std::string_view name) {
    for (const Command& c : CommandTable())
        if (name == c.name) return &c;
    return nullptr;
}

int64_t ParseInteger(std::string_view text, int64_t min, int64_t max, std::string_view what) {
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
        negative = digits[0] == '-';
        digits.remove_prefix(1);
    }
    int base = 10;
    // A bare "0x" is too short to count as a prefix: it is read as decimal, stops at the x and is
    // refused as not a number. "-0x10" loses its sign, then its prefix, and gives -16.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits.remove_prefix(2);
    }
    uint64_t magnitude = 0;
    const char* end = digits.data() + digits.size();
    auto [ptr, ec] = std::from_chars(digits.data(), end, magnitude, base);
    // Testing ptr against end refuses trailing text such as "12px". A number too long for 64 bits
    // still has all its digits consumed, so it passes here and gets the range error below.
    if (digits.empty() || ec == std::errc::invalid_argument || ptr != end)
        throw Error(std::string(what) + ": " + Quote(text) + " is not a number");
    const bool tooBig = ec == std::errc::result_out_of_range || magnitude > (uint64_t(1) << 62);
    const int64_t value = negative ? -int64_t(magnitude) : int64_t(magnitude);
    if (tooBig || value < min || value > max)
        throw Error(std::string(what) + ": " + std::string(text) + " is outside " +
                    std::to_string(min) + ".." + std::to_string(max));
    return value;
}

void CheckSize(Size size, std::string_view what) {
    if (size.width < 1 || size.height < 1)
        throw Error(std::string(what) + ": " + std::to_string(size.width) + "x" +
                    std::to_string(size.height) + " is smaller than 1x1");
    // Area needs its own test: 32767x32767 passes the side limit, but its 1073676289 pixels exceed
    // 67108864. The product is taken in 64 bits because it can exceed what 32 bits hold.
    if (size.width > kMaxSide || size.height > kMaxSide ||
        int64_t(size.width) * size.height > kMaxPixels)
        throw Error(std::string(what) + ": " + std::to_string(size.width) + "x" +
                    std::to_string(size.height) + " is larger than the host can hold (at most " +
                    std::to_string(kMaxSide) + " a side and " + std::to_string(kMaxPixels) +
                    " pixels)");
}

Size ParseSize(std::string_view text, std::string_view what) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos)
        throw Error(std::string(what) + ": " + Quote(text) + " is not of the form WxH");
    // Far wider than the real limits, so that "-5x10" or "100000x10" gets the message about sizes
    // below rather than one quoting a bare integer range.
    const int64_t limit = int64_t(1) << 40;
    const int64_t w = ParseInteger(text.substr(0, x), -limit, limit, what);
    const int64_t h = ParseInteger(text.substr(x + 1), -limit, limit, what);
    if (w < 1 || h < 1)
        throw Error(std::string(what) + ": " + std::string(text) + " is smaller than 1x1");
    // The side tests short-circuit, so w * h is computed only for sides up to 32767 and cannot
    // overflow.
    if (w > kMaxSide || h > kMaxSide || w * h > kMaxPixels)
        throw Error(std::string(what) + ": " + std::string(text) +
                    " is larger than the host can hold (at most " + std::to_string(kMaxSide) +
                    " a side and " + std::to_string(kMaxPixels) + " pixels)");
    return {int32_t(w), int32_t(h)};
}

Point ParsePoint(std::string_view text, std::string_view what) {
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos)
        throw Error(std::string(what) + ": " + Quote(text) + " is not of the form X,Y");
    return {int32_t(ParseInteger(text.substr(0, comma), INT32_MIN, INT32_MAX, what)),
            int32_t(ParseInteger(text.substr(comma + 1), INT32_MIN, INT32_MAX, what))};
}

std::vector<uint8_t> ParseHex(std::string_view text, std::string_view what) {
    std::string_view digits = text;
    if (digits.size() >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits.remove_prefix(2);
    if (digits.empty()) throw Error(std::string(what) + ": no hex digits");
    if (digits.size() % 2)
        throw Error(std::string(what) + ": " + Quote(text) + " has an odd number of hex digits");
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < digits.size(); i += 2) {
        uint32_t v = 0;
        auto [ptr, ec] = std::from_chars(digits.data() + i, digits.data() + i + 2, v, 16);
        // The ptr test catches a pair such as "1g", where from_chars succeeds on the first digit
        // alone.
        if (ec != std::errc() || ptr != digits.data() + i + 2)
            throw Error(std::string(what) + ": " + Quote(text) + " is not hex (at character " +
                        std::to_string(i + 1) + ")");
        bytes.push_back(uint8_t(v));
    }
    return bytes;
}

std::string ToHex(const uint8_t* bytes, size_t count) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 15]);
    }
    return out;
}

uint32_t ParseFourCC(std::string_view text, std::string_view what) {
    if (text.size() != 4 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c > 32 && c < 127; }))
        throw Error(std::string(what) + ": " + Quote(text) +
                    " is not a four-character pixel format code");
    // The first character lands in the lowest byte: "bgra" becomes 0x61726762.
    return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 |
           uint32_t(uint8_t(text[2])) << 16 | uint32_t(uint8_t(text[3])) << 24;
}

std::string FourCCText(uint32_t code) {
    std::string s;
    for (int i = 0; i < 4; ++i) {
        const char c = char((code >> (8 * i)) & 0xff);
        // Bytes that ParseFourCC would refuse show as '?', so the text is for display and need not
        // parse back to the same code.
        s.push_back(c > 32 && c < 127 ? c : '?');
    }
    return s;
}

std::vector<std::string> SplitList(std::string_view text, char separator) {
    std::vector<std::string> items;
    size_t start = 0;
    // The <= lets a start equal to the size yield one last empty item, which is dropped; start
    // then passes the size and ends the loop. "a, b,,c" gives a, b and c.
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view item = text.substr(start, end - start);
        while (!item.empty() && std::isspace(uint8_t(item.front()))) item.remove_prefix(1);
        while (!item.empty() && std::isspace(uint8_t(item.back()))) item.remove_suffix(1);
        if (!item.empty()) items.emplace_back(item);
        start = end + 1;
    }
    return items;
}

// Call only while Done() is false, as the index is not checked. An inline value left over from the
// previous option is discarded.
std::string ArgReader::Next() {
    inlineValue_.reset();
    std::string arg = args_[next_++];
    if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
        // Splits at the first '=', so "--set=x=1" gives the option "--set" and the value "x=1".
        // Single-dash options are not split.
        const size_t eq = arg.find('=');
        if (eq != std::string::npos) {
            inlineValue_ = arg.substr(eq + 1);
            arg.resize(eq);
        }
    }
    return arg;
}

std::string ArgReader::Value(std::string_view option) {
    if (inlineValue_) {
        std::string v = *inlineValue_;
        inlineValue_.reset();
        return v;
    }
    if (next_ >= args_.size())
        throw Error(std::string(command_) + ": " + std::string(option) + " needs a value");
    // The following argument is taken even when it starts with a dash, which is what lets "-o -"
    // name standard output.
    return args_[next_++];
}

void ArgReader::Unknown(std::string_view option) const {
    throw Error(std::string(command_) + ": unknown option " + std::string(option));
}

void ArgReader::Unknown(std::string_view option, const std::vector<std::string>& known) const {
    throw Error(std::string(command_) + ": unknown option " + std::string(option) +
                NearestOption(option, known));
}

size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        // One row serves for the whole table: `diagonal` keeps the previous row's entry at j - 1,
        // which the loop has already overwritten. "frame" to "frames" comes to 1, a single
        // insertion.
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            const bool same = std::tolower(uint8_t(a[i - 1])) == std::tolower(uint8_t(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string NearestOption(std::string_view name, const std::vector<std::string>& candidates) {
    const std::string* best = nullptr;
    size_t bestDistance = 3;  // more than two edits away is no suggestion
    for (const std::string& c : candidates) {
        const size_t d = EditDistance(name, c);
        // The strict comparison keeps the earliest candidate when several are equally near.
        if (d < bestDistance) bestDistance = d, best = &c;
    }
    return best ? " (did you mean " + *best + "?)" : "";
}

}  // namespace cli
