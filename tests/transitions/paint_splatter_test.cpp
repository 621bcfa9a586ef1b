// Paint Splatter: the splatter image chosen by the progress decides, pixel by pixel, A or B.
#include <vector>

#include "contract/host/tavl.h"
#include "framework/core/resources.h"
#include "tests/transitions/grid_test_util.h"

namespace {

// A helper holding ASSERT_EQ must return void, and a failed assertion leaves only this helper: the
// calling test carries on and checks whatever the destination then holds.
void Render(TestRecord& t, int32_t part, int32_t total) {
    t.rec.part = part;
    t.rec.total = total;
    ASSERT_EQ(t.Run(EntryForKey("PaintSplatter")), 0);
}

// What the transition should show: the bitmap scaled into the frame the way the host scales it,
// dark (sum of the colour bytes below 385) taking B.
std::vector<char> Expected(uint16_t id, int32_t w, int32_t h) {
    TavlHand image = Bmp2Tavl(id, ModuleInstance());
    EXPECT_NE(image, nullptr) << id;
    const Rect frame{0, 0, w, h};
    TavlHand scaled = tavlNew(&frame);
    Rect bounds;
    tavlGetBounds(image, &bounds);
    // The whole bitmap, whatever its size, is stretched over a w x h frame, so the tags below line
    // up one to one with destination pixels.
    tavlCopy(image, scaled, &bounds, &frame, 0x4000);
    std::vector<char> tags;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t v = ReadPixelBgra(scaled, x, y);
            // Tags are appended row by row, so pixel (x, y) is found at index y * w + x. Alpha,
            // the top byte, is left out of the sum.
            tags.push_back((v & 0xff) + (v >> 8 & 0xff) + (v >> 16 & 0xff) < 385 ? 'B' : 'A');
        }
    tavlDispose(image);
    tavlDispose(scaled);
    return tags;
}

// Worked cases: 12 of 100 gives 9 * 0.12 = 1.08, so 2981; 999 of 1000 gives 8.991, so 2988. The
// parts 1 of 9 and 8 of 9 land exactly on a step, where a product rounded slightly low would pick
// the bitmap before.
TEST(PaintSplatter, TheBitmapFollowsTheProgress) {
    struct Case {
        int32_t part, total;
        uint16_t id;
    };
    // 2980 + floor(9 p): 0.5 -> 2984; just below 1 -> 2988; just past 1/9 -> 2981.
    for (const Case c : {Case{1, 100, 2980},
                         {12, 100, 2981},
                         {50, 100, 2984},
                         {999, 1000, 2988},
                         {8, 9, 2988},
                         {1, 9, 2981}}) {
        TestRecord t(64, 48);
        EntryForKey("PaintSplatter");
        const std::vector<char> expected = Expected(c.id, 64, 48);
        // The guard starts after the record and the expected tags are made, so it watches the
        // rendering alone.
        LeakGuard guard;
        Render(t, c.part, c.total);
        guard.ExpectNoLeaks();
        ExpectSources(
            t, [&](int32_t x, int32_t y) { return expected[size_t(y * 64 + x)]; },
            "bitmap " + std::to_string(c.id));
    }
}

TEST(PaintSplatter, EndsAreCopies) {
    TestRecord t(40, 30);
    Render(t, 0, 100);
    ExpectSources(
        t, [](int32_t, int32_t) { return 'A'; }, "part 0");
    Render(t, 100, 100);
    ExpectSources(
        t, [](int32_t, int32_t) { return 'B'; }, "part = total");
}

// The threshold on the scaled image: the edges of the filtered scale-up hold every grey level,
// and grey 128 (sum 384) must take B while grey 129 (sum 387) takes A.
TEST(PaintSplatter, ThresholdBetween384And385) {
    int seen128 = 0, seen129 = 0;
    for (int32_t w : {97, 161, 250}) {
        const int32_t h = w * 3 / 4;
        TestRecord t(w, h);
        EntryForKey("PaintSplatter");
        // Must be the bitmap that part 50 of 100 selects below: floor(4.5) = 4, hence 2984.
        TavlHand image = Bmp2Tavl(2984, ModuleInstance());
        const Rect frame{0, 0, w, h};
        TavlHand scaled = tavlNew(&frame);
        Rect bounds;
        tavlGetBounds(image, &bounds);
        tavlCopy(image, scaled, &bounds, &frame, 0x4000);
        Render(t, 50, 100);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                // One channel stands for the grey level, which relies on the scaled bitmap having
                // equal colour channels.
                const uint32_t level = ReadPixelBgra(scaled, x, y) & 0xff;
                if (level != 128 && level != 129) continue;
                (level == 128 ? seen128 : seen129)++;
                EXPECT_EQ(WhereFrom(t.dest, x, y), Origin(level == 128 ? 'B' : 'A', x, y))
                    << "grey " << level << " at (" << x << ", " << y << ")";
            }
        tavlDispose(image);
        tavlDispose(scaled);
    }
    // Without these counts the test would pass even if no pixel ever had either level.
    EXPECT_GT(seen128, 0);
    EXPECT_GT(seen129, 0);
}

TEST(PaintSplatter, NoFormatListAndEverySelectorAnswersZero) {
    TestRecord t(8, 8);
    t.rec.pixelFormat = 0x12345678;
    t.rec.formatIndex = 0;
    EXPECT_EQ(t.Run(EntryForKey("PaintSplatter"), kGetPixelFormat), 0);
    // The value set beforehand must survive the call, which shows that no format was written.
    EXPECT_EQ(t.rec.pixelFormat, 0x12345678u);
    EXPECT_EQ(t.Run(EntryForKey("PaintSplatter"), kSetup), 0);
    EXPECT_EQ(t.Run(EntryForKey("PaintSplatter"), 3), 0);
}

TEST(PaintSplatter, MismatchedAndOddFramesStayInBounds) {
    LeakGuard guard;
    for (uint32_t format : {FourCC("bgra"), FourCC("VUYA"), FourCC("yuv2")}) {
        TestRecord t(33, 17, format);
        Render(t, 40, 100);
    }
    {
        TestRecord t(64, 48);
        tavlDispose(t.b);
        const Rect small{0, 0, 10, 5};
        // Both handles must change together, since the old B has just been disposed and the record
        // would otherwise still point to it.
        t.b = t.rec.sourceB = tavlNew(&small);
        Render(t, 60, 100);
    }
    // Each record lives in an inner scope, so its frames are gone before this check.
    guard.ExpectNoLeaks();
}

}  // namespace
