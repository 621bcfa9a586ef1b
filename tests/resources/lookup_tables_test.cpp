// The "LOOKUP" tables and the "KCHANNELMAPTEXTID" text as compiled into the module image.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "contract/module_image.h"

// Checks number tables and one text in the resource list linked into the program, reading them
// straight from g_moduleImage. Find picks a resource, Values16 and Bytes copy its data out, and
// the tests compare those copies with a formula, with literal lists or with each other. The tests
// share just this image and only read it, so they can run in any order.
extern const ModuleImage g_moduleImage;

namespace {

// A non-empty name selects by name alone and ignores id; an empty one selects by id among
// resources that have no name. The null checks must come first, since comparing a null pointer
// with a string view is undefined.
const ModuleResource* Find(std::u16string_view type, uint16_t id, std::u16string_view name = {}) {
    for (uint32_t i = 0; i < g_moduleImage.count; ++i) {
        const ModuleResource& r = g_moduleImage.resources[i];
        if (!r.typeName || r.typeName != type) continue;
        if (name.empty() ? (!r.name && r.id == id) : (r.name && r.name == name)) return &r;
    }
    return nullptr;
}

// A missing table gives an empty vector and an odd last byte is dropped. Two missing tables would
// compare equal, so tests that compare tables assert the size of the first one beforehand.
std::vector<int16_t> Values16(uint16_t id) {
    const ModuleResource* r = Find(u"LOOKUP", id);
    if (!r) return {};
    std::vector<int16_t> v(r->size / 2);
    std::memcpy(v.data(), r->data, v.size() * 2);
    return v;
}

std::vector<uint8_t> Bytes(uint16_t id) {
    const ModuleResource* r = Find(u"LOOKUP", id);
    return r ? std::vector<uint8_t>(r->data, r->data + r->size) : std::vector<uint8_t>{};
}

TEST(LookupTables, AllFourteenArePresent) {
    for (uint16_t id :
         {2150, 2350, 2351, 2850, 2851, 2880, 2950, 3050, 3051, 3250, 3251, 3750, 3850, 3851})
        EXPECT_NE(Find(u"LOOKUP", id), nullptr) << "LOOKUP " << id;
}

TEST(LookupTables, GrayTablesHoldTheWeightedThirds) {
    const std::vector<uint8_t> gray = Bytes(2150);
    ASSERT_EQ(gray.size(), 768u);
    for (int i = 0; i < 256; ++i) {
        // Three runs of 256 entries, each product cut by integer division: i = 100 gives 29, 58
        // and 11, which add up to 98.
        EXPECT_EQ(gray[i], i * 299 / 1000) << i;
        EXPECT_EQ(gray[256 + i], i * 587 / 1000) << i;
        EXPECT_EQ(gray[512 + i], i * 114 / 1000) << i;
    }
    // White: 76 + 149 + 29.
    EXPECT_EQ(gray[255] + gray[256 + 255] + gray[512 + 255], 254);
    for (uint16_t id : {2880, 2950, 3750}) EXPECT_EQ(Bytes(id), gray) << "LOOKUP " << id;
}

TEST(LookupTables, AngleTablesUseTheShortPiAndTruncate) {
    const std::vector<int16_t> sine = Values16(2350), cosine = Values16(2351);
    ASSERT_EQ(sine.size(), 720u);
    ASSERT_EQ(cosine.size(), 720u);
    EXPECT_EQ(sine[0], 0);
    EXPECT_EQ(sine[90], 31999);  // one short of 32000
    EXPECT_EQ(sine[30], 15999);  // 16000 - a hair, truncated
    EXPECT_EQ(sine[270], -31999);
    EXPECT_EQ(cosine[0], 32000);
    // The cut goes toward zero; rounding down would give -32000 here.
    EXPECT_EQ(cosine[180], -31999);
    EXPECT_EQ(sine[450], sine[90]);  // the second turn repeats the first
    EXPECT_EQ(cosine[719], cosine[359]);
    // Each transition has its own pair, byte for byte the same.
    EXPECT_EQ(Values16(3050), sine);
    EXPECT_EQ(Values16(3850), sine);
    EXPECT_EQ(Values16(3051), cosine);
    EXPECT_EQ(Values16(3851), cosine);
}

TEST(LookupTables, StarTablesEveryThirtySixDegrees) {
    // Entry 2 is sin 72° * 32000, about 30433.8, stored as 30433: truncated, not rounded.
    EXPECT_EQ(Values16(2850), (std::vector<int16_t>{0, 18809, 30433, 30433, 18809, 0, -18809,
                                                    -30433, -30433, -18809}));
    EXPECT_EQ(Values16(2851), (std::vector<int16_t>{32000, 25888, 9888, -9888, -25888, -31999,
                                                    -25888, -9888, 9888, 25888}));
}

TEST(LookupTables, BandOrdersArePermutations) {
    // The lists hold 0 to 31 and 0 to 23 once each, but the comparison also fixes their order, so
    // another permutation fails.
    EXPECT_EQ(Values16(3250),
              (std::vector<int16_t>{0, 18, 6, 25, 19, 15, 11, 28, 26, 23, 5,  27, 22, 16, 9,  1,
                                    2, 12, 4, 7,  31, 14, 3,  8,  10, 13, 17, 20, 21, 24, 29, 30}));
    EXPECT_EQ(Values16(3251), (std::vector<int16_t>{0,  13, 4, 19, 14, 11, 8, 21, 20, 17, 5,  22,
                                                    18, 12, 7, 1,  2,  9,  3, 6,  23, 10, 15, 16}));
}

TEST(ChannelMapText, HoldsTheTwelveSourceKeysWithTheirSuffix) {
    const ModuleResource* r = Find(u"TEXT", 0, u"KCHANNELMAPTEXTID");
    ASSERT_NE(r, nullptr);
    const std::string text(reinterpret_cast<const char*>(r->data), r->size);
    size_t lines = 0;
    // A last line without a newline still counts and a final newline adds no line; an empty line
    // in between counts and fails the prefix check.
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        EXPECT_EQ(line.rfind("$$$/Quillon/Transitions/ChannelMap/", 0), 0u) << line;
        EXPECT_NE(line.find("c="), std::string::npos) << line;
        ++lines;
        start = end + 1;
    }
    EXPECT_EQ(lines, 12u);
    EXPECT_NE(text.find("SourceAAlphac=Source A - Alpha"), std::string::npos);
    EXPECT_NE(text.find("Whitec=White"), std::string::npos);
}

}  // namespace
