// `transitions list` and `describe` show what the module hands out through QKMetaPlugin: the
// same entries in the same order, the descriptor bytes exactly, and a decoding of them.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "contract/meta_plugin.h"
#include "tests/tools/command_runner.h"

namespace {

using tooltest::Lines;
using tooltest::RunCommand;

bool AllDigits(const std::string& s) {
    // The empty string is refused first, because find_first_not_of gives npos for it too and it
    // would pass as a number.
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// "position TAB id TAB name" split in three, or fewer parts when the line has another shape.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    // Each tab ends one field and the rest of the line is added after the loop. A line with n tabs
    // gives n + 1 fields, empty ones included, and an empty line gives one empty field.
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

// A property line of describe: "  NN  VLQ7 dnik  id 0 ...".
bool IsPropertyLine(const std::string& line) {
    // For "  12  VLQ7 dnik  id 0" first is 2 and end is 4, so the digits are "12" and rest starts
    // with the two spaces after them. In rest, 7 characters hold the first code, 4 the second, and
    // "  id " follows at 11. A line that is not indented is no property line.
    const size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos || first == 0) return false;
    const size_t end = line.find(' ', first);
    if (end == std::string::npos || !AllDigits(line.substr(first, end - first))) return false;
    const std::string rest = line.substr(end);
    return (rest.compare(0, 7, "  VLQ7 ") == 0 || rest.compare(0, 7, "  obvK ") == 0) &&
           rest.compare(11, 5, "  id ") == 0;
}

std::string Hex(const std::vector<uint8_t>& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    // The high half of the byte comes first, in lower case and without separators: 0x1f becomes
    // "1f". The output of --hex is compared with this form exactly.
    for (uint8_t b : bytes) s.append({digits[b >> 4], digits[b & 15]});
    return s;
}

// The registry and descriptors of the library the command loads, asked directly.
struct InProcessModule {
    uint32_t count = 0;
    std::vector<std::vector<uint8_t>> descriptors;
    // Loads the library into the test process, registers its transitions and copies each
    // descriptor, so the bytes outlive the dlclose at the end. The checks are EXPECT because
    // gtest's ASSERT macros cannot be used in a constructor; when the library does not load, count
    // stays 0 and the list stays empty.
    InProcessModule() {
        void* library =
            dlopen((tooltest::BuildDir() + "/libtransitions.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(library, nullptr) << dlerror();
        if (!library) return;
        auto meta = reinterpret_cast<MetaPluginProc>(dlsym(library, "QKMetaPlugin"));
        EXPECT_NE(meta, nullptr);
        uint16_t value = 0;
        // Clearing before registering starts from an empty registry, whatever this process
        // registered earlier. The clear at the end has to come before dlclose, while meta can
        // still be called.
        meta(kMetaClear, nullptr);
        EXPECT_EQ(meta(kMetaRegister, &value), 0);
        EXPECT_EQ(meta(kMetaCount, &count), 0);
        for (uint32_t i = 0; i < count; ++i) {
            // The first query has no buffer and only brings back the size; the second fills a
            // buffer of that size.
            DescriptorQuery size{i, nullptr, 0};
            EXPECT_EQ(meta(kMetaGetDescriptor, &size), 0);
            std::vector<uint8_t> bytes(size_t(size.size));
            DescriptorQuery query{i, bytes.data(), size.size};
            EXPECT_EQ(meta(kMetaGetDescriptor, &query), 0);
            descriptors.push_back(bytes);
        }
        meta(kMetaClear, nullptr);
        dlclose(library);
    }
};

TEST(ListCommand, OneLinePerEntryInRegistryOrder) {
    const InProcessModule module;
    const auto r = RunCommand({"list"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), module.count);
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto f = Fields(lines[i]);
        // The four columns are position, id, category and name. The later checks index them, so a
        // line of another shape has to stop the test here.
        ASSERT_EQ(f.size(), 4u) << "line " << i << ": " << lines[i];
        ASSERT_TRUE(AllDigits(f[0]) && AllDigits(f[1]) && !f[2].empty() && !f[3].empty())
            << lines[i];
        EXPECT_EQ(std::stoul(f[0]), i);
        const unsigned long id = std::stoul(f[1]);
        // Ids in this range have five digits, which the other tests rely on when they cut the id
        // out of a line.
        EXPECT_TRUE(id >= 16001 && id <= 16076) << lines[i];
        // The name is the one the descriptor carries.
        const std::string descriptor(module.descriptors[i].begin(), module.descriptors[i].end());
        // The zero byte after the name makes the match complete: a listed "Iris" would not be
        // found in "/Name=Iris Box".
        EXPECT_NE(descriptor.find("/Name=" + f[3] + char(0)), std::string::npos) << lines[i];
        // So is the category.
        EXPECT_NE(descriptor.find(f[2]), std::string::npos) << lines[i];
    }
    // --category keeps the lines of that category, ignoring case.
    const auto wipes = Lines(RunCommand({"list", "--category", "wipe"}).out);
    // Without a lower limit, an empty answer would pass, because the loop below would have nothing
    // to check.
    EXPECT_GE(wipes.size(), 10u);
    for (const std::string& line : wipes) EXPECT_EQ(Fields(line)[2], "Wipe") << line;
}

TEST(DescribeCommand, HexIsExactlyTheDescriptorBytes) {
    const InProcessModule module;
    const auto lines = Lines(RunCommand({"list"}).out);
    if (lines.empty()) GTEST_SKIP() << "no transition registered yet";
    for (size_t i = 0; i < lines.size(); ++i) {
        // The id is the second column: five characters after the first tab.
        const std::string id = lines[i].substr(lines[i].find('\t') + 1, 5);
        const auto r = RunCommand({"describe", id, "--hex"});
        ASSERT_EQ(r.status, 0) << r.err;
        // Line i is compared with descriptor i, so this also depends on list keeping the
        // registry's order.
        EXPECT_EQ(r.out, Hex(module.descriptors[i]) + "\n") << lines[i];
    }
}

TEST(DescribeCommand, EveryFormOfTheNameFindsTheSameTransition) {
    const auto lines = Lines(RunCommand({"list"}).out);
    if (lines.empty()) GTEST_SKIP() << "no transition registered yet";
    const std::string id = lines[0].substr(lines[0].find('\t') + 1, 5);
    const auto readable = RunCommand({"describe", id});
    ASSERT_EQ(readable.status, 0) << readable.err;
    // Finds the label behind its two-space indent, skips the blanks that pad the column and
    // returns the text up to the end of the line. The first match in the output counts.
    auto field = [&](const std::string& label) {
        const size_t at = readable.out.find("  " + label);
        EXPECT_NE(at, std::string::npos) << label << " missing in:\n" << readable.out;
        const size_t start = readable.out.find_first_not_of(' ', at + 2 + label.size());
        return readable.out.substr(start, readable.out.find('\n', start) - start);
    };
    const std::string name = Lines(readable.out)[0], key = field("key"),
                      match = field("match name");
    std::string upper = name;
    // The cast to uint8_t is needed because toupper is undefined for negative values, and a plain
    // char may be negative.
    for (char& c : upper) c = char(std::toupper(uint8_t(c)));
    const std::string hex = RunCommand({"describe", id, "--hex"}).out;
    // The name is accepted in another case too, and the match name also without its first five
    // characters. Comparing the hex output shows that each form led to the same descriptor.
    for (const std::string& form : {name, upper, key, match, match.substr(5)}) {
        const auto r = RunCommand({"describe", form, "--hex"});
        EXPECT_EQ(r.status, 0) << form << ": " << r.err;
        EXPECT_EQ(r.out, hex) << form;
    }
}

TEST(DescribeCommand, ReadableDecodingNamesEveryProperty) {
    const InProcessModule module;
    const auto lines = Lines(RunCommand({"list"}).out);
    if (lines.empty()) GTEST_SKIP() << "no transition registered yet";
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string id = lines[i].substr(lines[i].find('\t') + 1, 5);
        const auto r = RunCommand({"describe", id});
        ASSERT_EQ(r.status, 0) << r.err;
        const auto out = Lines(r.out);
        ASSERT_GT(out.size(), 10u) << r.out;
        // The name is the last column of a list line, so it starts after the last tab; describe
        // prints it alone on its first line.
        EXPECT_EQ(out[0], lines[i].substr(lines[i].rfind('\t') + 1));
        EXPECT_NE(r.out.find("  descriptor    " + id + ", " +
                             std::to_string(module.descriptors[i].size()) + " bytes"),
                  std::string::npos)
            << r.out;
        EXPECT_EQ(r.out.find("damaged"), std::string::npos) << r.out;
        // One line per property, as many as the descriptor declares in its second word.
        const auto& d = module.descriptors[i];
        // The word is stored low byte first: 03 01 00 00 means 0x0103, or 259. The top byte is
        // made unsigned before the shift so that it does not land in the sign bit of an int.
        const uint32_t declared = d[4] | d[5] << 8 | d[6] << 16 | uint32_t(d[7]) << 24;
        size_t propertyLines = 0;
        for (const std::string& line : out)
            if (IsPropertyLine(line)) ++propertyLines;
        EXPECT_EQ(propertyLines, declared) << r.out;
        for (const char* label : {"kind \"", "name \"", "match name \"", "category \"",
                                  "description \"", "options: 01 00 00 00; directions"})
            EXPECT_NE(r.out.find(label), std::string::npos) << label << " in:\n" << r.out;
    }
}

// describe lists the named fields with type, range and the dialog's default, the directions
// offered, and says which transitions are static maps.
TEST(DescribeCommand, NamedFieldsDirectionsAndStaticMaps) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;  // each a line of the output, after its leading spaces
    };
    // Whole lines are compared, so the spacing between columns counts as well. In Displace two
    // fields share bytes 0..1: bits 0..13 hold the scale and bit 14 the edge choice.
    const Case cases[] = {
        {"Band Slide",
         {"bands            integer   2 to 1000; default 7  (\"Number of bands\", bytes 0..1)"}},
        {"Displace",
         {"scale            integer   1 to 128; default 10  (\"Scale\", bits 0..13 of bytes 0..1)",
          "edges            choice    repeat, wrap; default repeat  (\"At image edges\", bits "
          "14..14 of bytes 0..1)",
          "progress      none: a static per-pixel map of A and B, the same at every part"}},
        {"Flip Over",
         {"fields (8-byte block; --set NAME=VALUE):",
          "fill-color       colour    #000000 to #ffffff; default #808080  (\"Fill Color\", bytes "
          "4..7)"}},
        {"Three-D",
         {"fields        none",
          "progress      none: a static per-pixel map of A and B, the same at every part"}},
        {"Wipe", {"fields        none"}},
    };
    for (const Case& c : cases) {
        const auto r = RunCommand({"describe", c.name});
        ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
        // The indent is removed from each line before the search. On a blank line
        // find_first_not_of gives npos, and erase then simply empties it.
        std::vector<std::string> lines;
        for (std::string line : Lines(r.out))
            lines.push_back(line.erase(0, line.find_first_not_of(' ')));
        for (const std::string& want : c.lines)
            EXPECT_NE(std::find(lines.begin(), lines.end(), want), lines.end())
                << c.name << ": no line \"" << want << "\" in\n"
                << r.out;
    }
    // The counter-check: a transition that does move with progress must not carry the static map
    // line.
    EXPECT_EQ(RunCommand({"describe", "Wipe"}).out.find("progress      none"), std::string::npos);
}

}  // namespace
