// Field access and parsing: bits inside packed words, signs, colours in the block's BGR order,
// choice names, and the one-line refusals the command and the plug-ins show.
#include "fields/fields.h"

#include <gtest/gtest.h>

namespace {

// The settings tests start from a block of a table's defaults, apply one FIELD=VALUE text through
// AssignSetting, then compare the bytes, the text read back or the returned message. An empty
// message means that the setting was taken, any other text that it was refused. Keys given to
// TableOf must exist: EXPECT_NE records a missing table but does not stop the test before the
// pointer is dereferenced.
const fields::Table& TableOf(const char* key) {
    const fields::Table* t = fields::FindTableByKey(key);
    EXPECT_NE(t, nullptr) << key;
    return *t;
}

TEST(Fields, TablesAreIndexedByDescriptorIdAndFitTheirBlocks) {
    uint16_t previous = 0;
    for (const fields::Table& t : fields::AllTables()) {
        // Strictly greater, from a start of 0, means that ids rise without duplicates and that no
        // table has id 0.
        EXPECT_GT(t.descriptorId, previous);
        previous = t.descriptorId;
        // Compares addresses: the lookup must return the very element of AllTables, not an equal
        // copy.
        EXPECT_EQ(fields::FindTable(t.descriptorId), &t);
        for (const fields::Field& f : t.fields) {
            // Equality is allowed, since the last field may end exactly where the block ends.
            EXPECT_LE(f.offset + f.size, t.blockSize) << t.key << " " << f.name;
            if (f.type != fields::Type::FilePath) {
                EXPECT_TRUE(fields::InRange(f, f.defaultValue)) << t.key << " " << f.name;
            }
        }
    }
    EXPECT_EQ(fields::FindTable(16012), nullptr);  // Cross Dissolve has no settings
    EXPECT_EQ(TableOf("FlipOver").blockSize, 8);   // the real structure, not the 6 declared
}

TEST(Fields, StaticMaps) {
    for (uint16_t id : {16008, 16019, 16035, 16065, 16066}) EXPECT_TRUE(fields::IsStaticMap(id));
    for (uint16_t id : {16012, 16003, 16031}) EXPECT_FALSE(fields::IsStaticMap(id));
}

TEST(Fields, PackedWordsSignsAndColours) {
    struct Case {
        const char* key;
        const char* setting;
        std::vector<uint8_t> block;  // from the table's defaults
    };
    // Each row lists the whole block, so a write that disturbs a neighbouring field fails too.
    // Words are little-endian: rate -500 is 0xfe0c, stored as 0c fe. Displace packs its fields
    // into one word: the default scale 10 is 0x000a, and wrap adds 0x4000, giving 0a 40.
    const Case cases[] = {
        {"Displace", "scale=128", {0x80, 0x00}},
        {"Displace", "edges=wrap", {0x0a, 0x40}},
        {"Displace", "blue-luminance=on", {0x0a, 0x80}},
        {"Swirl", "rate=-500", {4, 0, 3, 0, 0x0c, 0xfe}},
        {"FlipOver", "fill-color=#123456", {1, 0, 0, 0, 0x12, 0x34, 0x56, 0}},
        {"FlipOver", "fill-color=1,2,3", {1, 0, 0, 0, 1, 2, 3, 0}},
        {"ChannelMap", "red=b-gray", {0, 0, 9, 0, 2, 0, 3, 0}},
        {"ChannelMap", "invert-blue=yes", {0, 0, 1, 0, 2, 0, 3, 1}},
        {"IrisShapes", "shape=oval", {1, 0, 3, 0, 1, 0}},
        {"RandomInvert", "invert=b", {20, 0, 15, 0, 1, 0}},
        {"BandSlide", "bands=0x3e8", {0xe8, 0x03}},
    };
    for (const Case& c : cases) {
        const fields::Table& t = TableOf(c.key);
        std::vector<uint8_t> block = fields::DefaultBlock(t);
        EXPECT_EQ(fields::AssignSetting(t, c.setting, block), "") << c.key << " " << c.setting;
        EXPECT_EQ(block, c.block) << c.key << " " << c.setting;
    }
    const fields::Table& swirl = TableOf("Swirl");
    const std::vector<uint8_t> block = {4, 0, 3, 0, 0x0c, 0xfe};
    EXPECT_EQ(fields::Read(*fields::FindField(swirl, "rate"), block), -500);
    // The word is 0xc00a: 0x000a is scale 10, 0x4000 is wrap and 0x8000 is blue-luminance.
    EXPECT_EQ(fields::SetLine(TableOf("Displace"), std::vector<uint8_t>{0x0a, 0xc0}),
              "scale=10 edges=wrap blue-luminance=on");
    EXPECT_EQ(fields::SetLine(TableOf("FlipOver"), fields::DefaultBlock(TableOf("FlipOver"))),
              "bands=1 fill-color=#808080");
}

TEST(Fields, RefusalsNameTheRangeOrTheChoices) {
    // The case table keeps only the c_str() pointer, so the string must outlive it. Its 256
    // characters are one more than the longest path accepted in PathsFitTheirBuffer.
    static const std::string kLongPath = "image=" + std::string(256, 'x');
    struct Case {
        const char* key;
        const char* setting;
        const char* message;
    };
    const Case cases[] = {
        {"BandWipe", "bands=33", "bands=33 is refused: bands takes 2 to 32"},
        {"BandWipe", "bands=seven", "bands=seven is refused: bands takes 2 to 32"},
        {"BandWipe", "count=3", "unknown field \"count\" (fields of BandWipe: bands)"},
        {"BandWipe", "bands", "--set wants FIELD=VALUE, got \"bands\""},
        {"IrisShapes", "shape=star",
         "shape=star is refused: shape takes one of rectangle, oval, diamond"},
        {"Displace", "blue-luminance=maybe",
         "blue-luminance=maybe is refused: blue-luminance takes on or off"},
        {"FlipOver", "fill-color=#12345",
         "fill-color=#12345 is refused: fill-color takes #000000 to #ffffff"},
        {"GradientWipe", kLongPath.c_str(), nullptr},
    };
    for (const Case& c : cases) {
        const fields::Table& t = TableOf(c.key);
        std::vector<uint8_t> block = fields::DefaultBlock(t);
        const std::vector<uint8_t> before = block;
        const std::string message = fields::AssignSetting(t, c.setting, block);
        // A null message in the table means that any refusal text will do.
        if (c.message)
            EXPECT_EQ(message, c.message);
        else
            EXPECT_NE(message, "");
        EXPECT_EQ(block, before) << "a refused value leaves the block alone";
    }
}

TEST(Fields, PathsFitTheirBuffer) {
    const fields::Table& t = TableOf("GradientWipe");
    const fields::Field& image = *fields::FindField(t, "image");
    std::vector<uint8_t> block = fields::DefaultBlock(t);
    EXPECT_EQ(fields::AssignSetting(t, "image=" + std::string(255, 'p'), block), "");
    EXPECT_EQ(fields::ReadText(image, block), std::string(255, 'p'));
    // The quotes belong to the setting's syntax and are not stored; SetLine puts them back around
    // a path that contains a space.
    EXPECT_EQ(fields::AssignSetting(t, "image=\"/tmp/a b.png\"", block), "");
    EXPECT_EQ(fields::ReadText(image, block), "/tmp/a b.png");
    // The text starts at byte 2 and is 12 characters long, so this is the byte just after it,
    // which held a 'p' from the previous assignment.
    EXPECT_EQ(block[2 + 12], 0);  // the old, longer text is cleared
    EXPECT_EQ(fields::SetLine(t, block), "softness=10 image=\"/tmp/a b.png\"");
}

}  // namespace
