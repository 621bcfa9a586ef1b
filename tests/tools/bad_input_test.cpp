// Every kind of bad input gives exit status 2 and one line on stderr, never a crash: bad options,
// unknown names, sizes out of range, settings that do not parse, damaged and truncated images.
#include <gtest/gtest.h>

#include <array>

#include "tests/tools/command_runner.h"

namespace {

using tooltest::RunCommand;
using tooltest::TempDir;

// Fixtures are written here and "{dir}/" arguments resolve here too, so a row in kCases finds its
// file by bare name.
std::string Path(const std::string& name) {
    return TempDir() + "/" + name;
}

// The checksum PNG chunks carry. The loop variable is unsigned char because a plain char above
// 0x7f could sign-extend and disturb the upper bits.
uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xffffffffu;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xedb88320u : crc >> 1;
    }
    return ~crc;
}

// Built from a list of characters and not from a C string, so zero bytes are kept: 16 becomes 00
// 00 00 10.
std::string Be32(uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// The length counts the data alone, the CRC the type and the data. With empty data, as in the huge
// PNG files, the chunk is 12 bytes long.
std::string Chunk(const std::string& type, const std::string& data) {
    return Be32(uint32_t(data.size())) + type + data + Be32(Crc32(type + data));
}

// A PNG signature and a well-formed header chunk for those dimensions, and nothing after it.
std::string PngHeaderOnly(uint32_t width, uint32_t height) {
    // The explicit length 5 keeps the three trailing zero bytes, at which a C string would end.
    // With the two dimensions that makes the 13 bytes of an IHDR: 8 bits a channel, colour type 6
    // (RGBA).
    const std::string ihdr = Be32(width) + Be32(height) + std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr);
}

// Adds only the magic line; ENDHDR is left to the caller, so that one file can go without it.
std::string PamHeader(const std::string& lines) {
    return "P7\n" + lines;
}

// Writes the image files the cases name, once, while it is constructed. The damaged PNGs are cut
// from a picture the tool itself has just made, so they depend on its `picture` command working.
struct Files {
    std::string validPng;
    Files() {
        validPng = Path("valid.png");
        const auto r = RunCommand({"picture", "A", "--size", "24x16", "-o", validPng});
        // EXPECT and not ASSERT, since the ASSERT macros return from the function in a way a
        // constructor does not allow.
        EXPECT_EQ(r.status, 0) << r.err;
        const std::string png = tooltest::ReadFile(validPng);
        // Exactly the 64 bytes that 4x4 pixels of four channels need, so a file that carries them
        // all is at fault in its header and not in its pixels.
        const std::string rgba4x4(4 * 4 * 4, '\x7f');
        const std::string rgbaHeader =
            PamHeader("WIDTH 4\nHEIGHT 4\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n");
        // Each file is meant to have one fault, so that the message shows which check refused it.
        // The first 20 bytes of a PNG are the signature, the chunk's length and type, and the
        // width alone. The 100000x4 picture is long on one side but small in area, and 30000x30000
        // is 900 million pixels; both carry empty pixel data, so their rows expect the refusal to
        // come from the dimensions. The gray PAM has all its 16 bytes, leaving the tuple type as
        // the reason.
        struct {
            const char* name;
            std::string bytes;
        } files[] = {
            {"empty.png", ""},
            {"garbage.png", "this is not an image at all\n"},
            {"truncated_half.png", png.substr(0, png.size() / 2)},
            {"truncated_header.png", png.substr(0, 20)},
            {"signature_only.png", png.substr(0, 8)},
            {"no_pixels.png", PngHeaderOnly(16, 16)},
            {"huge_side.png", PngHeaderOnly(100000, 4) + Chunk("IDAT", "") + Chunk("IEND", "")},
            {"huge_area.png", PngHeaderOnly(30000, 30000) + Chunk("IDAT", "") + Chunk("IEND", "")},
            {"zero_width.png", PngHeaderOnly(0, 4)},
            {"truncated.pam", rgbaHeader + rgba4x4.substr(0, 10)},
            {"no_endhdr.pam",
             PamHeader("WIDTH 4\nHEIGHT 4\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\n")},
            {"gray.pam",
             PamHeader("WIDTH 4\nHEIGHT 4\nDEPTH 1\nMAXVAL 255\nTUPLTYPE GRAYSCALE\nENDHDR\n") +
                 std::string(16, '\0')},
            {"depth_mismatch.pam",
             PamHeader("WIDTH 4\nHEIGHT 4\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n") +
                 rgba4x4},
            {"maxval_zero.pam",
             PamHeader("WIDTH 4\nHEIGHT 4\nDEPTH 4\nMAXVAL 0\nTUPLTYPE RGB_ALPHA\nENDHDR\n") +
                 rgba4x4},
            {"maxval_big.pam",
             PamHeader("WIDTH 4\nHEIGHT 4\nDEPTH 4\nMAXVAL 70000\nTUPLTYPE RGB_ALPHA\nENDHDR\n") +
                 rgba4x4},
            {"huge.pam",
             PamHeader(
                 "WIDTH 99999999999\nHEIGHT 4\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n")},
            {"negative.pam",
             PamHeader("WIDTH -4\nHEIGHT 4\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n") +
                 rgba4x4},
            {"no_height.pam",
             PamHeader("WIDTH 4\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n") + rgba4x4},
            {"zero_width.pam",
             PamHeader("WIDTH 0\nHEIGHT 4\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n")},
            {"truncated.ppm", "P6\n4 4\n255\n" + std::string(5, '\1')},
            {"bad_header.ppm", "P6\n4\n"},
            {"no_space.ppm", "P6 4 4 255"},
            {"huge.ppm", "P6\n40000 40000\n255\n"},
        };
        for (const auto& f : files) tooltest::WriteFile(Path(f.name), f.bytes);
        // A byte of the compressed pixel data flipped: libpng's CRC check fails mid-stream.
        std::string flipped = png;
        // This is the offset of the type letters, so the data starts at idat + 4 and idat + 10 is
        // its seventh byte. The stored CRC is left as it was and no longer matches.
        const size_t idat = flipped.find("IDAT");
        if (idat != std::string::npos && idat + 12 < flipped.size()) flipped[idat + 10] ^= 0x55;
        tooltest::WriteFile(Path("bad_crc.png"), flipped);
        // The same flip with a correct CRC: the decompressor meets the damage.
        std::string inflated = png;
        if (idat != std::string::npos) {
            // The chunk's length is the four bytes before its type, most significant first: 00 00
            // 01 2C is 300. The casts to uint8_t stop bytes above 0x7f from turning negative
            // before the shift.
            const uint32_t length = uint32_t(uint8_t(png[idat - 4])) << 24 |
                                    uint32_t(uint8_t(png[idat - 3])) << 16 |
                                    uint32_t(uint8_t(png[idat - 2])) << 8 | uint8_t(png[idat - 1]);
            // Starts at 2 to leave the two-byte zlib header whole, so the stream opens and the
            // fault lies in the compressed data. At most 38 bytes change.
            for (size_t i = 2; i < length && i < 40; ++i) inflated[idat + 4 + i] ^= 0xa5;
            // The CRC covers type and data, 4 + length bytes, and is stored right after them;
            // replacing four bytes with four leaves the later chunks where they were.
            const std::string body = inflated.substr(idat, 4 + length);
            inflated.replace(idat + 4 + length, 4, Be32(Crc32(body)));
        }
        tooltest::WriteFile(Path("bad_data.png"), inflated);
    }
};

// Built by the first test that asks and not at program start, so the EXPECT in the constructor
// runs inside a test.
const Files& TestFiles() {
    static Files files;
    return files;
}

// The first registered transition; "Wipe" while none is, so the cases still reach their check.
bool NoneRegistered() {
    // Runs `list` afresh on each call, unlike Name(), which keeps its answer.
    return tooltest::RunCommand({"list"}).out.empty();
}
std::string Name() {
    static std::string name = [] {
        const auto lines = tooltest::Lines(tooltest::RunCommand({"list"}).out);
        // Takes what follows the last tab, so "7", a tab and "Zoom" give "Zoom". Without a tab
        // rfind gives npos, npos + 1 wraps to 0, and the whole line is used.
        return lines.empty() ? std::string("Wipe") : lines[0].substr(lines[0].rfind('\t') + 1);
    }();
    return name;
}

// One command line and the error it must give. The message is matched as a part of the line, so it
// should be distinctive enough not to fit another error.
struct BadCase {
    // Also becomes the test's name, and the test compares it with "output folder missing" to
    // decide on a skip, so that label must change in both places.
    const char* label;
    std::vector<std::string> args;  // "{name}" is the transition, "{dir}/" the temporary folder
    const char* message;            // part of the one-line error
};

// Done when a test runs and not in the table, because kCases is initialised before main, when
// neither the folder nor the transition's name should be asked for.
std::vector<std::string> Expand(const std::vector<std::string>& args) {
    std::vector<std::string> out;
    for (std::string a : args) {
        // Replaced only when it is the whole argument; Name() is reached only for rows that use
        // it.
        if (a == "{name}") a = Name();
        // Six is the length of "{dir}/", so "{dir}/x.png" becomes Path("x.png"). The mark counts
        // only at the start of an argument.
        if (a.rfind("{dir}/", 0) == 0) a = Path(a.substr(6));
        out.push_back(a);
    }
    return out;
}

// Most rows give a complete command with one thing wrong; render rows about something else still
// pass -o, so that a missing output cannot be the error reported. Sizes are tried from two sides:
// 40000x10 has one side too long, while 20000x20000 is 400 million pixels. "050" is valid hex but
// has three digits, which do not make whole bytes. The part 101 row gives no total and so depends
// on the default being below 101. Rows that name an image rely on the file of that name written by
// Files.
const BadCase kCases[] = {
    {"no command", {}, "usage"},
    {"unknown command", {"frobnicate"}, "unknown command"},
    {"render without name", {"render", "-o", "{dir}/x.png"}, "no transition named"},
    {"render without output", {"render", "{name}"}, "no output file"},
    {"output extension", {"render", "{name}", "-o", "{dir}/x.jpg"}, "must end in .png or .pam"},
    {"unknown transition",
     {"render", "No Such Transition", "-o", "{dir}/x.png"},
     "unknown transition"},
    {"unknown option",
     {"render", "{name}", "--bogus", "-o", "{dir}/x.png"},
     "unknown option --bogus"},
    {"missing value", {"render", "{name}", "-o", "{dir}/x.png", "--part"}, "--part needs a value"},
    {"flag with value",
     {"render", "{name}", "--unchecked=1", "-o", "{dir}/x.png"},
     "takes no value"},
    {"two names", {"render", "{name}", "Zoom", "-o", "{dir}/x.png"}, "more than one transition"},
    {"negative part",
     {"render", "{name}", "--part", "-1", "-o", "{dir}/x.png"},
     "must not be negative"},
    {"zero total", {"render", "{name}", "--total", "0", "-o", "{dir}/x.png"}, "at least 1"},
    {"part beyond total",
     {"render", "{name}", "--part", "101", "-o", "{dir}/x.png"},
     "--unchecked"},
    {"part not a number",
     {"render", "{name}", "--part", "half", "-o", "{dir}/x.png"},
     "not a number"},
    {"part too large",
     {"render", "{name}", "--part", "99999999999", "-o", "{dir}/x.png"},
     "outside"},
    {"size below 1x1",
     {"render", "{name}", "--size", "0x10", "-o", "{dir}/x.png"},
     "smaller than 1x1"},
    {"size negative",
     {"render", "{name}", "--size", "-5x10", "-o", "{dir}/x.png"},
     "smaller than 1x1"},
    {"size side too large",
     {"render", "{name}", "--size", "40000x10", "-o", "{dir}/x.png"},
     "larger than the host can hold"},
    {"size area too large",
     {"render", "{name}", "--size", "20000x20000", "-o", "{dir}/x.png"},
     "larger than the host can hold"},
    {"size overflowing",
     {"render", "{name}", "--size", "99999999999999999999x2", "-o", "{dir}/x.png"},
     "--size"},
    {"size not WxH", {"render", "{name}", "--size", "640", "-o", "{dir}/x.png"}, "WxH"},
    {"settings not hex", {"render", "{name}", "--settings", "zz", "-o", "{dir}/x.png"}, "not hex"},
    {"settings odd", {"render", "{name}", "--settings", "050", "-o", "{dir}/x.png"}, "odd number"},
    {"settings empty",
     {"render", "{name}", "--settings", "", "-o", "{dir}/x.png"},
     "no hex digits"},
    {"format not a code",
     {"render", "{name}", "--format", "rgb", "-o", "{dir}/x.png"},
     "four-character"},
    {"format unknown",
     {"render", "{name}", "--format", "zzzz", "-o", "{dir}/x.png"},
     "--format zzzz"},
    {"direction too large",
     {"render", "{name}", "--direction", "256", "-o", "{dir}/x.png"},
     "outside 0..255"},
    {"direction unknown",
     {"render", "{name}", "--direction", "upward", "-o", "{dir}/x.png"},
     "not a number"},
    {"point not X,Y", {"render", "{name}", "--center", "12", "-o", "{dir}/x.png"}, "X,Y"},
    {"size flags too large",
     {"render", "{name}", "--size-flags", "0x10000", "-o", "{dir}/x.png"},
     "outside"},
    {"aspect zero", {"render", "{name}", "--par", "0:1", "-o", "{dir}/x.png"}, "outside 1..65535"},
    {"aspect not N:D", {"render", "{name}", "--par", "4", "-o", "{dir}/x.png"}, "N:D"},
    {"fail allocation negative",
     {"render", "{name}", "--fail-allocation", "-1", "-o", "{dir}/x.png"},
     "outside"},
    {"sheet format unknown", {"sheet", "--format", "zzzz", "-o", "{dir}/s.png"}, "--format zzzz"},
    {"seed negative", {"render", "{name}", "--seed", "-1", "-o", "{dir}/x.png"}, "outside"},
    {"missing file",
     {"render", "{name}", "-a", "{dir}/does_not_exist.png", "-o", "{dir}/x.png"},
     "cannot open"},
    {"empty file", {"render", "{name}", "-a", "{dir}/empty.png", "-o", "{dir}/x.png"}, "empty"},
    {"garbage file",
     {"render", "{name}", "-b", "{dir}/garbage.png", "-o", "{dir}/x.png"},
     "not a PNG, JPEG, BMP, PAM or PPM"},
    {"png truncated in the pixels",
     {"render", "{name}", "-a", "{dir}/truncated_half.png", "-o", "{dir}/x.png"},
     "damaged PNG"},
    {"png truncated in the header",
     {"render", "{name}", "-a", "{dir}/truncated_header.png", "-o", "{dir}/x.png"},
     "damaged PNG"},
    {"png signature only",
     {"render", "{name}", "-a", "{dir}/signature_only.png", "-o", "{dir}/x.png"},
     "damaged PNG"},
    {"png without pixel data",
     {"render", "{name}", "-a", "{dir}/no_pixels.png", "-o", "{dir}/x.png"},
     "damaged PNG"},
    {"png crc error",
     {"render", "{name}", "-a", "{dir}/bad_crc.png", "-o", "{dir}/x.png"},
     "damaged PNG"},
    {"png damaged pixel data",
     {"render", "{name}", "-a", "{dir}/bad_data.png", "-o", "{dir}/x.png"},
     "damaged PNG"},
    {"png side too large",
     {"render", "{name}", "-a", "{dir}/huge_side.png", "-o", "{dir}/x.png"},
     "larger than the host can hold"},
    {"png area too large",
     {"render", "{name}", "-a", "{dir}/huge_area.png", "-o", "{dir}/x.png"},
     "larger than the host can hold"},
    {"png zero width",
     {"render", "{name}", "-a", "{dir}/zero_width.png", "-o", "{dir}/x.png"},
     "damaged PNG"},
    {"pam truncated",
     {"render", "{name}", "-a", "{dir}/truncated.pam", "-o", "{dir}/x.png"},
     "truncated"},
    {"pam without ENDHDR",
     {"render", "{name}", "-a", "{dir}/no_endhdr.pam", "-o", "{dir}/x.png"},
     "ENDHDR"},
    {"pam grayscale",
     {"render", "{name}", "-a", "{dir}/gray.pam", "-o", "{dir}/x.png"},
     "GRAYSCALE"},
    {"pam depth mismatch",
     {"render", "{name}", "-a", "{dir}/depth_mismatch.pam", "-o", "{dir}/x.png"},
     "DEPTH 3"},
    {"pam maxval zero",
     {"render", "{name}", "-a", "{dir}/maxval_zero.pam", "-o", "{dir}/x.png"},
     "maxval 0"},
    {"pam maxval too large",
     {"render", "{name}", "-a", "{dir}/maxval_big.pam", "-o", "{dir}/x.png"},
     "maxval 70000"},
    {"pam huge",
     {"render", "{name}", "-a", "{dir}/huge.pam", "-o", "{dir}/x.png"},
     "99999999999x4 is larger"},
    {"pam negative width",
     {"render", "{name}", "-a", "{dir}/negative.pam", "-o", "{dir}/x.png"},
     "damaged header"},
    {"pam without height",
     {"render", "{name}", "-a", "{dir}/no_height.pam", "-o", "{dir}/x.png"},
     "required"},
    {"pam zero width",
     {"render", "{name}", "-a", "{dir}/zero_width.pam", "-o", "{dir}/x.png"},
     "empty"},
    {"ppm truncated",
     {"render", "{name}", "-b", "{dir}/truncated.ppm", "-o", "{dir}/x.png"},
     "truncated"},
    {"ppm damaged header",
     {"render", "{name}", "-b", "{dir}/bad_header.ppm", "-o", "{dir}/x.png"},
     "damaged header"},
    {"ppm header cut short",
     {"render", "{name}", "-b", "{dir}/no_space.ppm", "-o", "{dir}/x.png"},
     "truncated header"},
    {"ppm too large",
     {"render", "{name}", "-b", "{dir}/huge.ppm", "-o", "{dir}/x.png"},
     "larger than the host can hold"},
    {"output folder missing",
     {"render", "{name}", "-o", "{dir}/no/such/folder/x.png"},
     "cannot create"},
    {"list argument", {"list", "extra"}, "unexpected argument"},
    {"describe without name", {"describe"}, "no transition named"},
    {"describe unknown option", {"describe", "{name}", "--raw"}, "unknown option --raw"},
    {"describe unknown name", {"describe", "No Such Transition"}, "unknown transition"},
    {"sheet without output", {"sheet"}, "no output file"},
    {"sheet unknown name",
     {"sheet", "--only", "No Such Transition", "-o", "{dir}/s.png"},
     "unknown transition"},
    {"sheet empty only", {"sheet", "--only", ",", "-o", "{dir}/s.png"}, "no names"},
    {"sheet cells too small", {"sheet", "--size", "4x4", "-o", "{dir}/s.png"}, "at least 8x8"},
    {"sheet too large", {"sheet", "--size", "8000x8000", "-o", "{dir}/s.png"}, "too large"},
    {"picture unknown", {"picture", "C", "-o", "{dir}/p.png"}, "A or B"},
};

// GoogleTest finds this by argument type, so it must stay in the namespace of BadCase; failures
// then show the label and not the raw bytes of the struct.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.label;
}

// Holds no state of its own; it ties the test below to the rows of kCases.
class BadInput : public testing::TestWithParam<BadCase> {};

// Runs one row and checks the exit status, then that stderr is a single line with the program's
// prefix and the row's message.
TEST_P(BadInput, ExitsTwoWithOneLine) {
    // Must come before the command: without the files, rows about damaged images would end in
    // "cannot open" instead of the error they look for.
    TestFiles();
    const BadCase& c = GetParam();
    // The label is made a std::string because == on two char pointers would compare addresses and
    // not text.
    if (std::string(c.label) == "output folder missing" && NoneRegistered())
        GTEST_SKIP() << "needs a registered transition to get as far as writing";
    const auto r = RunCommand(Expand(c.args));
    EXPECT_EQ(r.status, 2) << c.label << "\nstderr: " << r.err;
    // With no arguments the number of lines and the prefix are not checked; the message only has
    // to occur somewhere in stderr.
    if (c.args.empty()) {
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        return;
    }
    const auto lines = tooltest::Lines(r.err);
    // ASSERT, because lines[0] is read next and would not exist if stderr were empty.
    ASSERT_EQ(lines.size(), 1u) << c.label << "\nstderr: " << r.err;
    // Searching backwards from position 0 can match only at the start, so the result is 0 for the
    // right prefix and npos otherwise.
    EXPECT_EQ(lines[0].rfind("transitions: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(c.message), std::string::npos)
        << c.label << ": expected \"" << c.message << "\" in: " << lines[0];
}

INSTANTIATE_TEST_SUITE_P(Table, BadInput, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<BadCase>& info) {
                             // GoogleTest takes letters, digits and underscores in these names, so
                             // "point not X,Y" becomes "point_not_X_Y". The names must differ, so
                             // two labels may not be alike except for punctuation.
                             std::string n = info.param.label;
                             for (char& ch : n)
                                 if (!std::isalnum(uint8_t(ch))) ch = '_';
                             return n;
                         });

// The counterpart to the bad cases: asking for help is no error, so the status is 0 and the text
// is looked for on stdout.
TEST(BadInput, HelpListsEveryCommand) {
    const auto r = RunCommand({"help"});
    EXPECT_EQ(r.status, 0);
    // Looks for the command with the program's name before it, so a word such as "list" elsewhere
    // in the text does not count.
    for (const char* command : {"list", "describe", "render", "sheet", "picture"})
        EXPECT_NE(r.out.find(std::string("transitions ") + command), std::string::npos) << command;
}

}  // namespace
