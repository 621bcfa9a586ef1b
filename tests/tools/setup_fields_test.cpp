// The named-parameter tables against the real dialogs: every transition whose dialog makes a
// settings block has a table, the block its dialog writes on a first OK has the table's size and
// holds the table's defaults, and a block of non-default values set by name comes back unchanged
// through the dialog (so every field's offset, bits and sign are the dialog's).
#include <gtest/gtest.h>

#include "fields/fields.h"
#include "tests/tools/command_runner.h"

namespace {

using tooltest::Lines;
using tooltest::RunCommand;

std::string Hex(const std::vector<uint8_t>& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (uint8_t b : bytes) s.append({digits[b >> 4], digits[b & 15]});
    return s;
}

std::string OkScript() {
    const std::string path = tooltest::TempDir() + "/ok.txt";
    tooltest::WriteFile(path, "click 1\n");
    return path;
}

// The value of the line starting with `key ` in the command's output.
std::string Line(const std::string& out, const std::string& key) {
    for (std::string line : Lines(out)) {
        line.erase(0, line.find_first_not_of(' '));
        if (line.rfind(key + " ", 0) != 0) continue;
        const size_t value = line.find_first_not_of(' ', key.size());
        return value == std::string::npos ? "" : line.substr(value);
    }
    return "(no " + key + " line)";
}

// The hex digits of the bytes the table's fields cover, "--" for bytes no field holds (Flip
// Over's two unused bytes are whatever the new block held).
std::string FieldBytes(const fields::Table& table, const std::string& hex) {
    std::string shown(hex.size(), '-');
    for (const fields::Field& f : table.fields)
        for (size_t i = 2 * size_t(f.offset); i < 2 * size_t(f.offset + f.size) && i < hex.size();
             ++i)
            shown[i] = hex[i];
    return shown;
}

// A value other than the default for each kind of field, inside its range, as a user types it.
std::string OtherValue(const fields::Field& f) {
    using fields::Type;
    if (f.type == Type::Integer) return std::to_string(f.defaultValue == f.max ? f.min : f.max);
    if (f.type == Type::Boolean) return f.defaultValue ? "off" : "on";
    if (f.type == Type::Colour) return "#123456";
    const fields::ChoiceValue& other =
        f.defaultValue == f.choices.back().value ? f.choices.front() : f.choices.back();
    return other.name;
}

struct Registered {
    std::string id;
    std::string name;
};

std::vector<Registered> RegisteredTransitions() {
    std::vector<Registered> all;
    for (const std::string& line : Lines(RunCommand({"list"}).out)) {
        const size_t a = line.find('\t'), b = line.find('\t', a + 1);
        all.push_back({line.substr(a + 1, b - a - 1), line.substr(line.rfind('\t') + 1)});
    }
    return all;
}

TEST(SetupFields, EveryTransitionWithASettingsDialogHasATableOfItsBlock) {
    const std::vector<Registered> all = RegisteredTransitions();
    ASSERT_EQ(all.size(), 72u);
    int withSettings = 0;
    for (const Registered& t : all) {
        const fields::Table* table = fields::FindTable(uint16_t(std::stoi(t.id)));
        const auto r = RunCommand({"setup", t.id, "--script", OkScript()});
        const bool madeABlock = r.status == 0 && Line(r.out, "settings") != "null";
        ASSERT_EQ(table != nullptr, madeABlock) << t.name << ": " << r.err;
        if (!table) continue;
        ++withSettings;
        EXPECT_EQ(Line(RunCommand({"describe", t.id}).out, "key"), table->key) << t.name;
        EXPECT_EQ(FieldBytes(*table, Line(r.out, "settings")),
                  FieldBytes(*table, Hex(fields::DefaultBlock(*table))))
            << t.name << ": the first OK writes the dialog's defaults";
        EXPECT_EQ(Line(r.out, "set"), fields::SetLine(*table, fields::DefaultBlock(*table)))
            << t.name;
    }
    EXPECT_EQ(withSettings, 22);
    EXPECT_EQ(fields::AllTables().size(), 22u);
}

TEST(SetupFields, NonDefaultValuesSetByNameComeBackThroughTheDialog) {
    for (const fields::Table& table : fields::AllTables()) {
        std::vector<uint8_t> block = fields::DefaultBlock(table);
        for (const fields::Field& f : table.fields) {
            if (f.type == fields::Type::FilePath) continue;  // the dialog checks the file
            const std::string text = std::string(f.name) + "=" + OtherValue(f);
            ASSERT_EQ(fields::AssignSetting(table, text, block), "") << table.key << " " << text;
        }
        const std::string hex = Hex(block);
        const auto r = RunCommand({"setup", std::to_string(table.descriptorId), "--settings", hex,
                                   "--script", OkScript()});
        ASSERT_EQ(r.status, 0) << table.key << ": " << r.err;
        EXPECT_EQ(Line(r.out, "settings"), hex) << table.key;

        // The `set` line the command prints names the same block.
        std::vector<uint8_t> again = fields::DefaultBlock(table);
        std::string setLine = Line(r.out, "set");
        for (size_t at = 0; at < setLine.size();) {
            size_t end = setLine.find(' ', at);
            if (end == std::string::npos) end = setLine.size();
            EXPECT_EQ(fields::AssignSetting(table, setLine.substr(at, end - at), again), "")
                << table.key;
            at = end + 1;
        }
        EXPECT_EQ(Hex(again), hex) << table.key << ": " << setLine;
    }
}

}  // namespace
