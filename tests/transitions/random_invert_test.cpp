// Random Invert: blocks of A turn into the inverted image, then give way to B.
#include "tests/transitions/grid_test_util.h"

namespace {

uint32_t Inverted(uint32_t bgra) { return (~bgra & 0x00ffffffu) | 0xff000000u; }

// 'A', 'B', 'a' (inverted A), 'b' (inverted B) or '?' for the pixel at (x, y).
char Kind(TestRecord& t, int32_t x, int32_t y) {
    const PixelOrigin o = WhereFrom(t.dest, x, y);
    if (o == Origin('A', x, y)) return 'A';
    if (o == Origin('B', x, y)) return 'B';
    const uint32_t v = ReadPixelBgra(t.dest, x, y);
    if (v == Inverted(ReadPixelBgra(t.a, x, y))) return 'a';
    if (v == Inverted(ReadPixelBgra(t.b, x, y))) return 'b';
    return '?';
}

void Render(TestRecord& t, int32_t part, int32_t total) {
    t.rec.part = part;
    t.rec.total = total;
    ASSERT_EQ(t.Run(EntryForKey("RandomInvert")), 0);
}

int Count(TestRecord& t, char kind) {
    int n = 0;
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 40; ++x) n += Kind(t, x, y) == kind;
    return n;
}

TEST(RandomInvert, PhasesThroughTheInvertedImage) {
    TestRecord t(40, 30);  // 20 x 15 blocks of 2 x 2
    LeakGuard guard;
    Render(t, 0, 100);
    EXPECT_EQ(Count(t, 'A'), 1200);
    Render(t, 50, 100);  // second phase, target 0: the whole frame inverted
    EXPECT_EQ(Count(t, 'a'), 1200);
    Render(t, 100, 100);
    EXPECT_EQ(Count(t, 'B'), 1200);
    Render(t, 25, 100);  // first phase, half of the 300 blocks inverted
    EXPECT_EQ(Count(t, 'a'), 150 * 4);
    EXPECT_EQ(Count(t, 'A'), 150 * 4);
    Render(t, 99, 100);  // second phase: 294 of the blocks are B, the top-left one never
    EXPECT_EQ(Count(t, 'B'), 294 * 4);
    EXPECT_EQ(Kind(t, 0, 0), 'a');
    guard.ExpectNoLeaks();
}

TEST(RandomInvert, InvertsBWhenAsked) {
    TestRecord t(40, 30);
    t.SetSettings({20, 0, 15, 0, 1, 0});
    Render(t, 25, 100);
    EXPECT_EQ(Count(t, 'b'), 150 * 4);
    EXPECT_EQ(Count(t, 'A'), 150 * 4);
}

TEST(RandomInvert, MoreBlocksThanPixelsAndOddSettingsAreSafe) {
    for (auto s : {std::vector<uint8_t>{128, 0, 128, 0, 0, 0}, {0, 0, 0, 0, 0, 0},
                   {0xff, 0xff, 3, 0, 1, 0}, {1, 0, 1, 0, 0, 0}}) {
        TestRecord t(9, 7);
        t.SetSettings(s);
        LeakGuard guard;
        for (int32_t part : {0, 10, 49, 50, 51, 90, 100}) Render(t, part, 100);
        guard.ExpectNoLeaks();
    }
}

TEST(RandomInvert, DialogStoresTheGridAndTheRadioChoice) {
    TestRecord t(40, 30);
    HeadlessResetBeeps();
    std::string shown;
    const int32_t code = RunSetupScript(t, EntryForKey("RandomInvert"),
                                        "show 10\nshow 11\nshow 12\nshow 13\n"
                                        "type 10 3\nclick 1\nshow 10\n"
                                        "type 11 200\nclick 1\nshow 11\n"
                                        "click 13\nshow 12\nshow 13\nclick 1\n",
                                        &shown);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(shown,
              "10: 20\n11: 15\n12: checked\n13: unchecked\n10: 4\n11: 128\n"
              "12: unchecked\n13: checked\n");
    EXPECT_EQ(HeadlessBeepCount(), 2);
    ASSERT_NE(t.rec.settings, nullptr);
    EXPECT_EQ(SettingsField(t, 0), 4);
    EXPECT_EQ(SettingsField(t, 2), 128);
    EXPECT_EQ(SettingsField(t, 4), 1);
}

}  // namespace
