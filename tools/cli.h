// The command's plumbing shared by every subcommand: the self-registering table of subcommands,
// the one error type that ends a run with exit status 2, and the argument parsers.
#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// Exit statuses of the command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitBadInput = 2;  // bad arguments, unknown transition, damaged image, size
inline constexpr int kExitEntryResult = 3;  // the entry function returned a non-zero value
inline constexpr int kExitLeak = 4;         // --check-leaks found host objects left alive

// Bad input of any kind: main prints "transitions: <message>" on one line and exits 2.
struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using Args = std::vector<std::string>;
using CommandFunction = int (*)(const Args& args);  // args after the subcommand's name; exit status

struct Command {
    const char* name;
    CommandFunction run;
    const char* usage;  // one or more lines, each starting with "transitions <name>"
    // What `transitions NAME --help` prints after the usage (what it does, every option).
    std::string (*help)() = nullptr;
};

// A subcommand's file registers itself with a static instance:
//   static cli::RegisterCommand reg{{"list", RunList, "transitions list"}};
struct RegisterCommand {
    explicit RegisterCommand(const Command& command);
};
const std::vector<Command>& Commands();  // sorted by name
const Command* FindCommand(std::string_view name);

// ---- argument parsing ----

// Largest side and area the command accepts. Sides stay within 16 bits because the transitions
// hold extents as signed 16-bit values; the area bounds what three frames and two images occupy.
inline constexpr int32_t kMaxSide = 32767;
inline constexpr int64_t kMaxPixels = int64_t(1) << 26;

struct Size {
    int32_t width;
    int32_t height;
};
struct Point {
    int32_t x;
    int32_t y;
};

// Decimal or 0x-hexadecimal integer with optional sign, within [min, max]; `what` names the value
// in the error message.
int64_t ParseInteger(std::string_view text, int64_t min, int64_t max, std::string_view what);
Size ParseSize(std::string_view text, std::string_view what);    // "WxH"
void CheckSize(Size size, std::string_view what);                // 1x1 .. the limits above
Point ParsePoint(std::string_view text, std::string_view what);  // "X,Y"
// Hex digits, two per byte in storage order ("0500" is the 16-bit value 5); spaces are not allowed.
std::vector<uint8_t> ParseHex(std::string_view text, std::string_view what);
std::string ToHex(const uint8_t* bytes, size_t count);
// Four ASCII characters, as a little-endian code.
uint32_t ParseFourCC(std::string_view text, std::string_view what);
std::string FourCCText(uint32_t code);
std::vector<std::string> SplitList(std::string_view text, char separator);
// Edit distance between two names, ignoring case, for "did you mean".
size_t EditDistance(std::string_view a, std::string_view b);
// " (did you mean --frames?)" with the candidate nearest to `name`, or "" when none is near.
std::string NearestOption(std::string_view name, const std::vector<std::string>& candidates);

// Walks a subcommand's arguments: options with values (`--part 30`, `--part=30`) and positionals.
class ArgReader {
public:
    ArgReader(const Args& args, std::string_view command) : args_(args), command_(command) {}
    bool Done() const { return next_ >= args_.size(); }
    // The next argument; sets `value` when it had the form --name=value.
    std::string Next();
    bool HasInlineValue() const { return inlineValue_.has_value(); }
    // The value of the option just read (inline or the following argument).
    std::string Value(std::string_view option);
    [[noreturn]] void Unknown(std::string_view option) const;
    // The same, suggesting the nearest of the options the command takes.
    [[noreturn]] void Unknown(std::string_view option, const std::vector<std::string>& known) const;

private:
    const Args& args_;
    std::string_view command_;
    size_t next_ = 0;
    std::optional<std::string> inlineValue_;
};

}  // namespace cli
