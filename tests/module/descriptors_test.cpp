// The 72 "Kzrl" descriptor resources: every one decodes to its row of resources/descriptors.tsv,
// and a few match, byte for byte, listings worked out by hand.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include "contract/module_image.h"
#include "module/module_state.h"
#include "resources/descriptors_table.h"
#include "tests/module/descriptor_bytes.h"

// Expected values come from Table(), which parses the source tree's TSV, or from listings typed in
// below. Actual values come from HandedOut(), which loads one resource through the registry module
// and strips its prefix. DecodeDescriptor() then splits those bytes into properties for the
// row-by-row test, while the listing test compares them raw and so depends on neither the table
// nor the decoder. The resource array is read directly just for language codes, which LoadResource
// does not report here.
extern const ModuleImage g_moduleImage;

namespace {

// Parses the file afresh on each call, so tests share no rows. The open check is an EXPECT because
// a gtest ASSERT cannot be used in a function that returns a value.
std::vector<DescriptorRow> Table() {
    std::ifstream in(std::string(TRANSITIONS_SOURCE_DIR) + "/resources/descriptors.tsv");
    EXPECT_TRUE(in) << "cannot read descriptors.tsv";
    return ParseDescriptorTable(in);
}

// The descriptor bytes handed to the host (the resource after its 2-byte prefix).
std::vector<uint8_t> HandedOut(uint16_t id) {
    // An absent resource comes back as an empty vector, so callers have to check for emptiness or
    // compare sizes before they index or decode the result.
    uint32_t size = 0;
    const void* bytes = RegistryModule()->LoadResource(id, u"Kzrl", &size);
    if (!bytes) return {};
    const auto* p = static_cast<const uint8_t*>(bytes);
    EXPECT_GE(size, 2u);
    EXPECT_EQ(p[0], 1);  // the prefix
    EXPECT_EQ(p[1], 0);
    // The bytes are copied before the release below, so what the caller gets does not depend on
    // the resource pointer staying valid.
    std::vector<uint8_t> out(p + 2, p + size);
    RegistryModule()->ReleaseResource(bytes);
    return out;
}

// Two lowercase digits per byte in storage order with no separators: bytes 02 00 03 00 give
// "02000300". A little-endian number therefore appears with its low byte first.
std::string Hex(const std::vector<uint8_t>& b) {
    std::string s;
    char buf[4];
    for (uint8_t v : b) {
        std::snprintf(buf, sizeof buf, "%02x", v);
        s += buf;
    }
    return s;
}

TEST(DescriptorTable, HoldsTheSeventyTwoTransitions) {
    const auto rows = Table();
    ASSERT_EQ(rows.size(), 72u);
    std::map<char, int> forms;
    std::set<uint16_t> ids;
    for (const auto& row : rows) {
        ++forms[row.form];
        ids.insert(row.id);
        // The first two option bytes are either both zero or both set; one without the other
        // fails.
        EXPECT_EQ(row.options[0] == 0, row.options[1] == 0) << row.id << ": default direction";
        if (row.options[0]) {
            // Each bit of the second byte must also be set in the first. Band Slide has ff and 0a,
            // and 0a & ~ff is 0; a pair such as 05 and 0a would leave 0a and fail.
            EXPECT_EQ(row.options[1] & ~row.options[0], 0) << row.id;
        }
    }
    // 23 and 49 add up to the 72 rows asserted above, which leaves no room for a row with another
    // form letter.
    EXPECT_EQ(forms['A'], 23);
    EXPECT_EQ(forms['B'], 49);
    // The set drops duplicates, so 72 entries from 72 rows means that no id occurs twice.
    EXPECT_EQ(ids.size(), 72u);
    for (uint16_t missing : {16018, 16024, 16026, 16064}) EXPECT_EQ(ids.count(missing), 0u);
}

TEST(DescriptorTable, ParserNamesTheFaultyLine) {
    std::istringstream bad("# comment\n16001\tKey\tName\n");
    // Caught by hand instead of with EXPECT_THROW because the message matters: the short row is on
    // the second line, so the number must count the comment line before it.
    try {
        ParseDescriptorTable(bad);
        FAIL() << "a short row was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("descriptors.tsv:2"), std::string::npos) << e.what();
    }
}

TEST(DescriptorResources, FormADescriptorsAreNeutralFormBUsEnglish) {
    std::map<uint16_t, uint16_t> language;
    for (uint32_t i = 0; i < g_moduleImage.count; ++i) {
        const ModuleResource& r = g_moduleImage.resources[i];
        // The null test has to come first, since building a string_view from a null pointer is
        // undefined. Resources of other types are passed over.
        if (r.typeName && std::u16string_view(r.typeName) == u"Kzrl") language[r.id] = r.language;
    }
    const auto rows = Table();
    ASSERT_EQ(language.size(), rows.size());
    // 1033 is 0x0409, the Windows language id for US English, and 0 is the neutral one.
    for (const auto& row : rows) EXPECT_EQ(language[row.id], row.form == 'B' ? 1033 : 0) << row.id;
}

// Every descriptor decodes to its row: properties in their order, strings, codes and fields.
TEST(DescriptorResources, EveryDescriptorDecodesToItsRow) {
    // Stored texts have the shape path=text. Key CrossDissolve with name "Cross Dissolve" gives 24
    // + 13 + 6 + 14 = 57 characters, the 39 hex length byte in the Cross Dissolve listing.
    const std::string prefix = "$$$/Quillon/Transitions/";
    for (const DescriptorRow& row : Table()) {
        SCOPED_TRACE("descriptor " + std::to_string(row.id) + " " + row.name);
        const std::vector<uint8_t> bytes = HandedOut(row.id);
        // Stops here on a missing resource; DecodeDescriptor would otherwise throw on the empty
        // vector and hide the reason.
        ASSERT_FALSE(bytes.empty()) << "resource missing";
        const DecodedDescriptor d = DecodeDescriptor(bytes);
        EXPECT_EQ(d.version, 0u);

        const bool formB = row.form == 'B';
        std::vector<std::string> params;
        // A row with parameters gets one list header followed by one property per parameter. A row
        // without any gets neither, not a header with a zero count.
        if (!row.parameters.empty()) {
            params.push_back("TLFa");
            params.insert(params.end(), row.parameters.size(), "RAPa");
        }
        std::vector<std::string> order = {"dnik", "eman", "ANMe", "gtac"};
        if (formB) order.push_back("68xw");
        order.insert(order.end(), {"RVPe", "RVSe", "REVe"});
        // The parameter block goes in exactly once, either here or after TPOp, depending on the
        // row's flag.
        if (row.parametersEarly) order.insert(order.end(), params.begin(), params.end());
        order.insert(order.end(), {"TXET", "TPOp"});
        if (!row.parametersEarly) order.insert(order.end(), params.begin(), params.end());
        std::vector<std::string> keys;
        for (const auto& p : d.properties) keys.push_back(p.key);
        // Comparing the whole sequence catches missing, extra, repeated and swapped properties
        // together. A form A row without parameters has 9 keys; Multi-Spin, form B with two, has 9
        // + 1 + 3 = 13. It is fatal because the branches below have no fallback for an unknown
        // key.
        ASSERT_EQ(keys, order);

        uint32_t parameter = 0;
        for (const DecodedProperty& p : d.properties) {
            SCOPED_TRACE(p.key);
            const bool kvbo = p.key == "TXET" || p.key == "TPOp";
            EXPECT_EQ(p.vendor, kvbo ? "obvK" : "VLQ7");
            EXPECT_EQ(p.data.size() % 4, 0u);
            // Parameter properties are numbered from 0 in the property header, while the number
            // inside their data starts at 1. Every other property has id 0.
            EXPECT_EQ(p.id, p.key == "RAPa" ? parameter : 0u);
            if (p.key == "dnik") {
                EXPECT_EQ(std::string(p.data.begin(), p.data.end()), formB ? "XFPS" : "SPFX");
            } else if (p.key == "eman") {
                EXPECT_EQ(CountedText(p.data), prefix + row.key + "/Name=" + row.name);
            } else if (p.key == "ANMe") {
                EXPECT_EQ(CountedText(p.data), row.matchName);
            } else if (p.key == "gtac") {
                // The path uses the category's key and the text its display form, which can
                // differ: Flip Over has 3DMotion before the equals sign and 3D Motion after it.
                EXPECT_EQ(CountedText(p.data),
                          prefix + "Category/" + CategoryKey(row.category) + "=" + row.category);
            } else if (p.key == "68xw") {
                // Plain text "xEffect" and five zeros, 12 bytes in all. There is no length byte in
                // front, so CountedText would misread it.
                EXPECT_EQ(Hex(p.data),
                          "78456666656374"
                          "0000000000");
            } else if (p.key == "RVPe") {
                EXPECT_EQ(Hex(p.data), "02000300");
            } else if (p.key == "RVSe") {
                EXPECT_EQ(Hex(p.data), "03000000");
            } else if (p.key == "REVe") {
                // Of the three version properties this one alone varies with the form, in its
                // second byte: 06 for A, 00 for B.
                EXPECT_EQ(Hex(p.data), formB ? "00003000" : "00063000");
            } else if (p.key == "TXET") {
                EXPECT_EQ(CountedText(p.data),
                          prefix + row.key + "/Description=" + row.description);
            } else if (p.key == "TPOp") {
                // A 4-byte 1 followed by the option bytes. The size is asserted first because
                // std::equal does not check the end of p.data.
                ASSERT_EQ(p.data.size(), 16u);
                EXPECT_EQ(ReadU32(p.data, 0), 1u);
                EXPECT_TRUE(std::equal(row.options.begin(), row.options.end(), p.data.begin() + 4));
            } else if (p.key == "TLFa") {
                // A 20-byte header plus a 48-byte name field.
                ASSERT_EQ(p.data.size(), 68u);
                EXPECT_EQ(Hex({p.data.begin(), p.data.begin() + 12}), "010000000200000000000000");
                // Two 16-bit values joined by hand, low byte first, because ReadU32 would merge
                // them. Flip Over stores 0c 02, which gives 0x020c.
                EXPECT_EQ(p.data[12] | p.data[13] << 8, row.listFlags);
                EXPECT_EQ(p.data[14] | p.data[15] << 8, 1);
                EXPECT_EQ(ReadU32(p.data, 16), row.parameters.size());
                EXPECT_EQ(FixedText(p.data, 20, 48), row.matchName);
            } else if (p.key == "RAPa") {
                // The fields read below cover the block without a gap: 96 + 4 + 4 + 36 + 4 + 4 +
                // 16 = 164.
                ASSERT_EQ(p.data.size(), 164u);
                ASSERT_LT(parameter, row.parameters.size());
                const DescriptorParameter& want = row.parameters[parameter];
                EXPECT_EQ(FixedText(p.data, 0, 96),
                          prefix + row.key + "/" + want.key + "=" + want.text);
                EXPECT_EQ(ReadU32(p.data, 96), parameter + 1);
                EXPECT_EQ(ReadU32(p.data, 100), want.type);
                // Expecting an empty text makes FixedText require all 36 bytes to be zero; the 16
                // bytes at 148 are checked the same way.
                EXPECT_EQ(FixedText(p.data, 104, 36), "");
                EXPECT_EQ(ReadU32(p.data, 140), want.byte140);
                EXPECT_EQ(ReadU32(p.data, 144), want.valueSize);
                EXPECT_EQ(FixedText(p.data, 148, 16), "");
                // Advanced last, since the id check, the row lookup and the one-based number above
                // all use the index of the current parameter.
                ++parameter;
            }
        }
    }
}

// The rules the table carries as data: match names, parameter types, sizes and byte 140.
TEST(DescriptorTable, CarriesTheExceptions) {
    std::map<uint16_t, DescriptorRow> byId;
    for (auto& row : Table()) byId[row.id] = row;
    for (auto& [id, row] : byId) {
        // The match name normally follows the display name. Three ids keep a different one, so
        // 16033 displays Iris Box but matches as Iris Square.
        std::string match = "ZNTH " + row.name;
        if (id == 16017) match = "ZNTH Dip To Black";
        if (id == 16075) match = "ZNTH Dip To White";
        if (id == 16033) match = "ZNTH Iris Square";
        EXPECT_EQ(row.matchName, match) << id;
        EXPECT_EQ(row.parametersEarly, id == 16002) << id;
        // List flags reach a descriptor just through the parameter list header, so they are
        // checked only for rows that have parameters.
        if (!row.parameters.empty()) {
            EXPECT_EQ(row.listFlags, id == 16022 ? 0x020c : 0x000c) << id;
        }
        for (const auto& p : row.parameters) {
            // Both id and key are needed: Flip Over's other parameter, Bands, keeps the ordinary
            // type 2 and size 2.
            const bool colour = id == 16022 && p.key == "FillColor";
            EXPECT_EQ(p.type, colour ? 12u : id == 16019 ? 5u : 2u) << id << " " << p.key;
            EXPECT_EQ(p.valueSize, colour ? 4u : 2u) << id << " " << p.key;
            // The key alone does not decide this. Bands has 8 in 16002 and 16003, but 0 in Flip
            // Over.
            const bool eight = colour || ((id == 16002 || id == 16003) && p.key == "Bands");
            EXPECT_EQ(p.byte140, eight ? 8u : 0u) << id << " " << p.key;
        }
    }
    EXPECT_EQ(byId[16033].key, "IrisSquare");
    EXPECT_EQ(byId[16033].name, "Iris Box");
    // The system's own texts, doubled word and double space included.
    EXPECT_EQ(byId[16017].description, "Image A fades fades to black then to image B.");
    EXPECT_EQ(byId[16075].description, "Image A fades fades to white then to image B.");
    EXPECT_EQ(byId[16033].description,
              "A rectangular wipe opens to reveal image B  under image A.");
}

// ---- whole descriptors, worked out by hand ----

const char* const kCrossDissolve = R"(
    00000000 09000000
    "VLQ7" "dnik" 00000000 04000000 "SPFX"
    "VLQ7" "eman" 00000000 3c000000 39 "$$$/Quillon/Transitions/CrossDissolve/Name=Cross Dissolve" 00*2
    "VLQ7" "ANMe" 00000000 18000000 13 "ZNTH Cross Dissolve" 00*4
    "VLQ7" "gtac" 00000000 34000000 32 "$$$/Quillon/Transitions/Category/Dissolve=Dissolve" 00
    "VLQ7" "RVPe" 00000000 04000000 02 00 03 00
    "VLQ7" "RVSe" 00000000 04000000 03 00 00 00
    "VLQ7" "REVe" 00000000 04000000 00 06 30 00
    "obvK" "TXET" 00000000 50000000 4d
        "$$$/Quillon/Transitions/CrossDissolve/Description=Image A fades into image B." 00*2
    "obvK" "TPOp" 00000000 10000000 01000000 00 00 08 00 00 00 00 00 00 00 0d 00
)";

// Key and display name differ here: the paths say IrisSquare and only the text after Name= says
// Iris Box. The description has 0x69 = 105 characters, so with its length byte and two zeros it
// fills 108 = 0x6c bytes.
const char* const kIrisBox = R"(
    00000000 09000000
    "VLQ7" "dnik" 00000000 04000000 "SPFX"
    "VLQ7" "eman" 00000000 34000000 30 "$$$/Quillon/Transitions/IrisSquare/Name=Iris Box" 00*3
    "VLQ7" "ANMe" 00000000 14000000 10 "ZNTH Iris Square" 00*3
    "VLQ7" "gtac" 00000000 2c000000 2a "$$$/Quillon/Transitions/Category/Iris=Iris" 00
    "VLQ7" "RVPe" 00000000 04000000 02 00 03 00
    "VLQ7" "RVSe" 00000000 04000000 03 00 00 00
    "VLQ7" "REVe" 00000000 04000000 00 06 30 00
    "obvK" "TXET" 00000000 6c000000 69
        "$$$/Quillon/Transitions/IrisSquare/Description=A rectangular wipe opens to reveal image B  under image A." 00*2
    "obvK" "TPOp" 00000000 10000000 01000000 00 00 00 00 01 01 01 00 00 00 05 00
)";

// Form B with two parameters, hence 0x0d = 13 properties. Its match name has 15 characters, and 1
// + 15 is already a multiple of 4, yet four zeros follow because a counted string ends in at least
// one. In the 48-byte field the same name takes 33 zeros.
const char* const kMultiSpin = R"(
    00000000 0d000000
    "VLQ7" "dnik" 00000000 04000000 "XFPS"
    "VLQ7" "eman" 00000000 34000000 31 "$$$/Quillon/Transitions/MultiSpin/Name=Multi-Spin" 00*2
    "VLQ7" "ANMe" 00000000 14000000 0f "ZNTH Multi-Spin" 00*4
    "VLQ7" "gtac" 00000000 30000000 2c "$$$/Quillon/Transitions/Category/Slide=Slide" 00*3
    "VLQ7" "68xw" 00000000 0c000000 "xEffect" 00*5
    "VLQ7" "RVPe" 00000000 04000000 02 00 03 00
    "VLQ7" "RVSe" 00000000 04000000 03 00 00 00
    "VLQ7" "REVe" 00000000 04000000 00 00 30 00
    "obvK" "TXET" 00000000 58000000 54
        "$$$/Quillon/Transitions/MultiSpin/Description=Image B spins in from many rectangles." 00*3
    "obvK" "TPOp" 00000000 10000000 01000000 00 00 0a 00 01 01 00 00 00 00 0d 00
    "VLQ7" "TLFa" 00000000 44000000 01000000 02000000 00000000 0c00 0100 02000000
        "ZNTH Multi-Spin" 00*33
    "VLQ7" "RAPa" 00000000 a4000000 "$$$/Quillon/Transitions/MultiSpin/Horizontal=Horizontal" 00*41
        01000000 02000000 00*36 00000000 02000000 00*16
    "VLQ7" "RAPa" 01000000 a4000000 "$$$/Quillon/Transitions/MultiSpin/Vertical=Vertical" 00*45
        02000000 02000000 00*36 00000000 02000000 00*16
)";

// Band Slide keeps its parameter list between the version properties and the description.
const char* const kBandSlide = R"(
    00000000 0c000000
    "VLQ7" "dnik" 00000000 04000000 "XFPS"
    "VLQ7" "eman" 00000000 34000000 31 "$$$/Quillon/Transitions/BandSlide/Name=Band Slide" 00*2
    "VLQ7" "ANMe" 00000000 14000000 0f "ZNTH Band Slide" 00*4
    "VLQ7" "gtac" 00000000 30000000 2c "$$$/Quillon/Transitions/Category/Slide=Slide" 00*3
    "VLQ7" "68xw" 00000000 0c000000 "xEffect" 00*5
    "VLQ7" "RVPe" 00000000 04000000 02 00 03 00
    "VLQ7" "RVSe" 00000000 04000000 03 00 00 00
    "VLQ7" "REVe" 00000000 04000000 00 00 30 00
    "VLQ7" "TLFa" 00000000 44000000 01000000 02000000 00000000 0c00 0100 01000000
        "ZNTH Band Slide" 00*33
    "VLQ7" "RAPa" 00000000 a4000000 "$$$/Quillon/Transitions/BandSlide/Bands=Bands" 00*51
        01000000 02000000 00*36 08000000 02000000 00*16
    "obvK" "TXET" 00000000 78000000 74
        "$$$/Quillon/Transitions/BandSlide/Description=Image B slides over image A in horizontal, vertical, or diagonal bars." 00*3
    "obvK" "TPOp" 00000000 10000000 01000000 ff 0a 0b 01 01 01 00 00 00 00 05 00
)";

// Flip Over: header flags 0x020c, a colour parameter of type 12 and size 4 with byte 140 = 8.
const char* const kFlipOver = R"(
    00000000 0c000000
    "VLQ7" "dnik" 00000000 04000000 "SPFX"
    "VLQ7" "eman" 00000000 34000000 2f "$$$/Quillon/Transitions/FlipOver/Name=Flip Over" 00*4
    "VLQ7" "ANMe" 00000000 10000000 0e "ZNTH Flip Over" 00
    "VLQ7" "gtac" 00000000 38000000 33 "$$$/Quillon/Transitions/Category/3DMotion=3D Motion" 00*4
    "VLQ7" "RVPe" 00000000 04000000 02 00 03 00
    "VLQ7" "RVSe" 00000000 04000000 03 00 00 00
    "VLQ7" "REVe" 00000000 04000000 00 06 30 00
    "obvK" "TXET" 00000000 68000000 63
        "$$$/Quillon/Transitions/FlipOver/Description=Image A flips over a selected color to reveal image B." 00*4
    "obvK" "TPOp" 00000000 10000000 01000000 0f 0a 0b 01 01 00 00 00 00 00 05 00
    "VLQ7" "TLFa" 00000000 44000000 01000000 02000000 00000000 0c02 0100 02000000
        "ZNTH Flip Over" 00*34
    "VLQ7" "RAPa" 00000000 a4000000 "$$$/Quillon/Transitions/FlipOver/Bands=Bands" 00*52
        01000000 02000000 00*36 00000000 02000000 00*16
    "VLQ7" "RAPa" 01000000 a4000000 "$$$/Quillon/Transitions/FlipOver/FillColor=Fill Color" 00*43
        02000000 0c000000 00*36 08000000 04000000 00*16
)";

struct HandWorked {
    uint16_t id;
    const char* listing;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of HandWorked.
// It keeps the long listing out of failure messages.
void PrintTo(const HandWorked& h, std::ostream* os) {
    *os << h.id;
}

class WholeDescriptor : public ::testing::TestWithParam<HandWorked> {};

TEST_P(WholeDescriptor, MatchesTheListingByteForByte) {
    const std::vector<uint8_t> want = Listing(GetParam().listing);
    const std::vector<uint8_t> got = HandedOut(GetParam().id);
    // Must precede the loop, which indexes both vectors by the wanted size. A missing resource
    // also fails here, with 0 bytes.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        ASSERT_EQ(got[i], want[i]) << "first difference at byte " << i << " of the descriptor";
}

// The cases cover both forms, rows with and without parameters, the early parameter list and the
// colour parameter. gtest needs unique alphanumeric test names, which the ids provide.
INSTANTIATE_TEST_SUITE_P(ByHand, WholeDescriptor,
                         ::testing::Values(HandWorked{16012, kCrossDissolve},
                                           HandWorked{16033, kIrisBox},
                                           HandWorked{16036, kMultiSpin},
                                           HandWorked{16002, kBandSlide},
                                           HandWorked{16022, kFlipOver}),
                         [](const auto& info) { return std::to_string(info.param.id); });

}  // namespace
