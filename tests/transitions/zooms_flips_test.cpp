// Stretch In, Zoom Boxes, Zoom Trails and Flip Over: what they hand to the host and what shows.
#include "contract/host/tavl.h"
#include "framework/zoom_rect.h"
#include "tests/support/recording_draw_procs.h"
#include "tests/transitions/grid_test_util.h"

int32_t StretchInAlpha(int32_t part, int32_t total);

namespace {

void Render(TestRecord& t, const char* key, int32_t part, int32_t total = 100) {
    t.rec.part = part;
    t.rec.total = total;
    ASSERT_EQ(t.Run(EntryForKey(key)), 0);
}

std::vector<DrawCall> Calls(TestRecord& t, const char* key, int32_t part, int32_t total = 100) {
    RecordingDrawProcs procs;
    t.rec.drawProcs = &procs.table;
    Render(t, key, part, total);
    t.rec.drawProcs = HostDrawProcs();
    return procs.calls;
}

double Px(int32_t fixed) { return fixed / 65536.0; }

TEST(StretchIn, AFadesOutByTheMidpoint) {
    EXPECT_EQ(StretchInAlpha(0, 100), 0);
    EXPECT_EQ(StretchInAlpha(25, 100), 127);
    EXPECT_EQ(StretchInAlpha(50, 100), 255);
    EXPECT_EQ(StretchInAlpha(80, 100), 255);
    EXPECT_EQ(StretchInAlpha(0, 1), 255);  // no midpoint to fade to
    TestRecord t(40, 30);
    Render(t, "StretchIn", 0);
    ExpectSources(t, [](int32_t, int32_t) { return 'A'; }, "part 0: A covers the frame");
    Render(t, "StretchIn", 100);
    ExpectSources(t, [](int32_t, int32_t) { return 'B'; }, "part total: the bands lie in place");
}

TEST(StretchIn, AfterTheMidpointOnlyStretchedBandsShow) {
    for (uint8_t direction : {1, 2, 4, 8}) {
        TestRecord t(40, 30);
        t.SetSettings({2, 0});
        t.rec.direction = direction;
        LeakGuard guard;
        Render(t, "StretchIn", 75);
        for (int32_t y = 0; y < 30; y += 7)
            for (int32_t x = 0; x < 40; x += 9)
                EXPECT_EQ(WhereFrom(t.dest, x, y).tag, 'B') << int(direction) << " " << x << "," << y;
        guard.ExpectNoLeaks();
    }
}

TEST(ZoomBoxes, FirstBoxAndItsQuadOn720By480) {
    TestRecord t(720, 480);
    const std::vector<DrawCall> calls = Calls(t, "ZoomBoxes", 50);
    ASSERT_EQ(calls.size(), 12u);  // 4 x 3 with no settings
    const DrawCall& first = calls[0];
    EXPECT_EQ(first.sourceRect.left, 0);
    EXPECT_EQ(first.sourceRect.top, 0);
    EXPECT_EQ(first.sourceRect.right, 180);
    EXPECT_EQ(first.sourceRect.bottom, 160);
    const int32_t expected[4][2] = {{45, 40}, {135, 40}, {135, 120}, {45, 120}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(Px(first.fixedQuad.corner[k].x), expected[k][0]) << k;
        EXPECT_EQ(Px(first.fixedQuad.corner[k].y), expected[k][1]) << k;
    }
    EXPECT_EQ(calls[9].sourceRect.left, 540);  // the last column (columns outer, rows inner)
    EXPECT_EQ(calls[9].sourceRect.right, 720);
    // The ends are copies, not boxes.
    EXPECT_TRUE(Calls(t, "ZoomBoxes", 0).empty());
    ExpectSources(t, [](int32_t, int32_t) { return 'A'; }, "part 0");
    EXPECT_TRUE(Calls(t, "ZoomBoxes", 100).empty());
    ExpectSources(t, [](int32_t, int32_t) { return 'B'; }, "part total");
}

// How many copies of A Zoom Trails lays down (each a scaled tavlCopy: the pixels show A scaled).
// The copies shrink toward the start point at the centre, so the count is the number of nested
// rectangles: a pixel on the centre row at distance d from the left edge lies in the copies whose
// rectangle reaches it.
TEST(ZoomTrails, CopiesFollowTheTrailRules) {
    TestRecord t(200, 100);
    // Part 4 of 100: 2 * part < q = 10, only A.
    Render(t, "ZoomTrails", 4);
    ExpectSources(t, [](int32_t, int32_t) { return 'A'; }, "part 4");
    // Part 12: copies for k = 90 and 80, f = 0.9 and 0.8: the smallest copy's left edge is at
    // 100 - 100 * 0.8 = 20, so pixel (25, 50) shows A scaled, pixel (5, 50) A in place.
    Render(t, "ZoomTrails", 12);
    EXPECT_EQ(WhereFrom(t.dest, 5, 50), Origin('A', 5, 50));
    EXPECT_NE(WhereFrom(t.dest, 25, 50), Origin('A', 25, 50));
    EXPECT_EQ(WhereFrom(t.dest, 25, 50).tag, 'A');
    // Part 70: B underneath; copies for k = 60 ... 10: the largest reaches x = 100 - 60 = 40.
    Render(t, "ZoomTrails", 70);
    EXPECT_EQ(WhereFrom(t.dest, 30, 50), Origin('B', 30, 50));
    EXPECT_EQ(WhereFrom(t.dest, 45, 50).tag, 'A');
    // Total 5 with 10 trails: q = 0, every frame is A, the last too.
    Render(t, "ZoomTrails", 5, 5);
    ExpectSources(t, [](int32_t, int32_t) { return 'A'; }, "q = 0");
}

// Zoom Trails draws of each copy only what the next copy leaves showing: the frame must be the
// one that every copy drawn whole, largest first, gives. Start points inside and outside the
// frame, odd sizes, a frame away from the origin, and trail counts that make copies repeat.
TEST(ZoomTrails, EqualsEveryCopyDrawnWhole) {
    struct Case {
        int32_t w, h, left, top, startX, startY, endX, endY;
        uint16_t trails;
    };
    const Case cases[] = {{61, 37, 0, 0, 30, 18, 30, 18, 10},
                          {101, 53, 7, -5, 19, 40, 60, 10, 7},
                          {64, 48, -3, 2, -40, 10, 20, -15, 50},
                          {45, 71, 0, 0, 44, 70, 22, 35, 3}};
    for (const Case& c : cases)
        for (int32_t part : {0, 9, 25, 40, 49, 50, 51, 75, 93, 100}) {
            SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " part " << part);
            TestRecord t(c.w, c.h, FourCC("bgra"), c.left, c.top);
            TestRecord whole(c.w, c.h, FourCC("bgra"), c.left, c.top);
            t.SetSettings({uint8_t(c.trails), uint8_t(c.trails >> 8)});
            t.rec.startX = c.left + c.startX, t.rec.startY = c.top + c.startY;
            t.rec.endX = c.left + c.endX, t.rec.endY = c.top + c.endY;
            LeakGuard guard;
            Render(t, "ZoomTrails", part);
            guard.ExpectNoLeaks();
            // Every copy whole, in the transition's order.
            const Rect f = {c.left, c.top, c.left + c.w, c.top + c.h};
            const int32_t dx = t.rec.endX - t.rec.centerX, dy = t.rec.endY - t.rec.centerY;
            const Rect final = {f.left + dx, f.top + dy, f.right + dx, f.bottom + dy};
            const int64_t total = 100, q = total / c.trails;
            Rect last{};
            bool any = false;
            auto copy = [&](int64_t k) {
                const Rect z =
                    ZoomRect(t.rec.startX, t.rec.startY, final, double(k) / double(total));
                if (any && z.left == last.left && z.top == last.top && z.right == last.right &&
                    z.bottom == last.bottom)
                    return;
                tavlCopy(whole.a, whole.dest, &f, &z, 0);
                any = true, last = z;
            };
            if (part < total / 2) {
                tavlCopy(whole.a, whole.dest, &f, &f, 0);
                if (2 * part >= q)
                    for (int64_t k = total - q; k >= total - 2 * part; k -= q) copy(k);
            } else {
                tavlCopy(whole.b, whole.dest, &f, &f, 0);
                for (int64_t k = total - q; k > 0; k -= q)
                    if (k <= 2 * total - 2 * part) copy(k);
            }
            for (int32_t y = 0; y < c.h; ++y)
                for (int32_t x = 0; x < c.w; ++x)
                    ASSERT_EQ(ReadPixelBgra(t.dest, x, y), ReadPixelBgra(whole.dest, x, y))
                        << "pixel (" << x << ", " << y << ")";
        }
}

TEST(FlipOver, OneVerticalBandAtPartTwoOfTen) {
    TestRecord t(720, 480);
    const std::vector<DrawCall> calls = Calls(t, "FlipOver", 2, 10);
    ASSERT_EQ(calls.size(), 1u);
    const FixedQuad& q = calls[0].fixedQuad;
    // The left edge at x = 144 from y = 36 to 444; the right edge at x = 576 from -72 to 552.
    EXPECT_EQ(Px(q.corner[0].x), 144);
    EXPECT_EQ(Px(q.corner[0].y), 36);
    EXPECT_EQ(Px(q.corner[3].x), 144);
    EXPECT_EQ(Px(q.corner[3].y), 444);
    EXPECT_EQ(Px(q.corner[1].x), 576);
    EXPECT_EQ(Px(q.corner[1].y), -72);
    EXPECT_EQ(Px(q.corner[2].x), 576);
    EXPECT_EQ(Px(q.corner[2].y), 552);
    EXPECT_EQ(calls[0].image, t.a);
}

TEST(FlipOver, MidpointIsTheFillColourAndEndsAreExact) {
    TestRecord t(60, 40);
    t.SetSettings({3, 0, 0, 0, 0x10, 0x20, 0x30, 0});  // fill 0x00302010 (red 0x10)
    Render(t, "FlipOver", 5, 10);
    for (int32_t y = 0; y < 40; y += 5)
        for (int32_t x = 0; x < 60; x += 5) EXPECT_EQ(ReadPixelBgra(t.dest, x, y), 0xFF102030u);
    Render(t, "FlipOver", 0, 10);
    ExpectSources(t, [](int32_t, int32_t) { return 'A'; }, "part 0");
    Render(t, "FlipOver", 10, 10);
    ExpectSources(t, [](int32_t, int32_t) { return 'B'; }, "part total");
    // Three bands on 720: edges at 0, 240, 480, 720; odd directions give horizontal bands.
    TestRecord u(720, 480);
    u.SetSettings({3, 0, 0, 0, 0x80, 0x80, 0x80, 0});
    const std::vector<DrawCall> calls = Calls(u, "FlipOver", 7, 10);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].sourceRect.left, 240);
    EXPECT_EQ(calls[1].sourceRect.right, 480);
    EXPECT_EQ(calls[1].image, u.b);
    u.rec.direction = 1;
    EXPECT_EQ(Calls(u, "FlipOver", 7, 10)[1].sourceRect.top, 160);
}

TEST(FlipOver, DialogPicksAColourThroughTheSwatch) {
    TestRecord t(60, 40);
    HeadlessResetBeeps();
    std::string shown;
    // The swatch (control 11) sits at dialog units (100, 26), 32 x 16: client pixels from
    // (150, 42) with the templates' 8-point font.
    const int32_t code = RunSetupScript(t, EntryForKey("FlipOver"),
                                        "show 10\ntype 10 0\nclick 1\nshow 10\ntype 10 9\nclick 1\n"
                                        "show 10\ntype 10 4\npress 160,50\npick 255,0,128\nclick 1\n",
                                        &shown);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(shown, "10: 1\n10: 1\n10: 8\n");
    EXPECT_EQ(HeadlessBeepCount(), 2);
    ASSERT_NE(t.rec.settings, nullptr);
    EXPECT_EQ(SettingsField(t, 0), 4);
    uint32_t colour;
    std::memcpy(&colour, *t.rec.settings + 4, 4);
    EXPECT_EQ(colour, 0x8000FFu);
}

// The host holds the block at the descriptor's 6 bytes: the colour's blue byte lies past it.
// Whatever a block lacks keeps its default (grey 0x80); nothing past the block is read.
TEST(FlipOver, ShortBlocksReadOnlyTheirOwnBytes) {
    struct Case {
        std::vector<uint8_t> block;
        uint32_t midpoint;  // 0xAARRGGBB
    };
    const Case cases[] = {
        {{3, 0, 0, 0, 0x10, 0x20, 0x30, 0}, 0xFF102030u},  // the whole structure
        {{3, 0, 0, 0, 0x10, 0x20, 0x30}, 0xFF102030u},     // all three colour bytes
        {{3, 0, 0, 0, 0x10, 0x20}, 0xFF102080u},           // the declared 6: blue the default's
        {{1, 0, 0, 0}, 0xFF808080u},                       // bands alone: the default grey
        {{1, 0}, 0xFF808080u},
    };
    for (const Case& c : cases) {
        TestRecord t(30, 20);
        t.SetSettings(c.block);
        Render(t, "FlipOver", 5, 10);
        EXPECT_EQ(ReadPixelBgra(t.dest, 7, 9), c.midpoint) << c.block.size() << " bytes";
        Render(t, "FlipOver", 2, 10);  // bands drawn from the block's count
    }
}

// OK with the declared 6-byte block writes the bands and the colour bytes that fit, and leaves
// the block at its size; with no block it makes one of the whole structure.
TEST(FlipOver, DialogOkWritesOnlyWhatTheBlockHolds) {
    const std::string script = "type 10 4\npress 160,50\npick 255,16,128\nclick 1\n";
    {
        TestRecord t(60, 40);
        t.SetSettings({2, 0, 0xAA, 0xBB, 0x10, 0x20});
        // The host rounds its blocks up to 16 bytes: the two after the block are ours to watch.
        uint8_t* const block = reinterpret_cast<uint8_t*>(*t.rec.settings);
        block[6] = 0x5A, block[7] = 0xA5;
        EXPECT_EQ(RunSetupScript(t, EntryForKey("FlipOver"), script), 0);
        ASSERT_EQ(reinterpret_cast<uint8_t*>(*t.rec.settings), block);
        EXPECT_EQ(HostFunctionTables()->memoryFuncs->getHandleSize(t.rec.settings), 6);
        const std::vector<uint8_t> bytes(block, block + 8);
        EXPECT_EQ(bytes, (std::vector<uint8_t>{4, 0, 0xAA, 0xBB, 255, 16, 0x5A, 0xA5}));
    }
    {
        TestRecord t(60, 40);
        EXPECT_EQ(RunSetupScript(t, EntryForKey("FlipOver"), script), 0);
        ASSERT_NE(t.rec.settings, nullptr);
        EXPECT_EQ(HostFunctionTables()->memoryFuncs->getHandleSize(t.rec.settings), 8);
        const std::vector<uint8_t> bytes(*t.rec.settings, *t.rec.settings + 8);
        EXPECT_EQ(bytes, (std::vector<uint8_t>{4, 0, 0, 0, 255, 16, 128, 0}));  // 0x008010FF
    }
}

TEST(ZoomsAndFlips, DialogsCheckTheirRanges) {
    {
        TestRecord t(60, 40);
        HeadlessResetBeeps();
        std::string shown;
        EXPECT_EQ(RunSetupScript(t, EntryForKey("ZoomTrails"),
                                 "show 10\ntype 10 0\nclick 1\nshow 10\ntype 10 99\nclick 1\nshow 10\n"
                                 "type 10 50\nclick 1\n",
                                 &shown),
                  0);
        EXPECT_EQ(shown, "10: 10\n10: 1\n10: 50\n");
        EXPECT_EQ(SettingsField(t, 0), 50);
    }
    {
        TestRecord t(60, 40);
        std::string shown;
        EXPECT_EQ(RunSetupScript(t, EntryForKey("ZoomBoxes"),
                                 "show 10\nshow 11\nslide 10 7\nslide 11 0\nclick 1\n", &shown),
                  0);
        EXPECT_EQ(shown, "10: 3\n11: 2\n");
        EXPECT_EQ(SettingsField(t, 0), 8);
        EXPECT_EQ(SettingsField(t, 2), 1);
    }
    {
        TestRecord t(60, 40);
        EXPECT_EQ(RunSetupScript(t, EntryForKey("StretchIn"),
                                 "type 10 0\nclick 1\ntype 10 1001\nclick 1\nclick 2\n"),
                  1);
        EXPECT_EQ(t.rec.settings, nullptr);
    }
}

TEST(ZoomsAndFlips, SweepLeaksNothing) {
    for (const char* key : {"StretchIn", "ZoomBoxes", "ZoomTrails", "FlipOver"})
        for (uint8_t direction : {1, 2, 4, 8, 0}) {
            TestRecord t(37, 21, FourCC("bgra"), 4, 9);
            t.rec.direction = direction;
            t.rec.endX = 500;
            LeakGuard guard;
            for (int32_t part = 0; part <= 100; part += 9) Render(t, key, part);
            Render(t, key, 100);
            guard.ExpectNoLeaks();
        }
}

}  // namespace
