// Band Slide, Sliding Bands, Sliding Boxes and Slash Slide: where every pixel of B lands.
#include "framework/shapes/mask_raster.h"
#include "tests/transitions/grid_test_util.h"
#include "transitions/slides/masked_shift_copy.h"

int16_t SlashSliceDelay(int32_t slices, int32_t k);

namespace {

void Render(TestRecord& t, const char* key, int32_t part, int32_t total = 100) {
    t.rec.part = part;
    t.rec.total = total;
    ASSERT_EQ(t.Run(EntryForKey(key)), 0);
}

// Every pixel is A in place, or B shifted: B's pixel (x - dx, y - dy) when shift answers true.
void ExpectShifted(TestRecord& t, const std::function<bool(int32_t, int32_t, int32_t*, int32_t*)>& b,
                   const std::string& what) {
    for (int32_t y = 0; y < t.rec.destination[0]->bounds.bottom - t.rec.destination[0]->bounds.top; ++y)
        for (int32_t x = 0; x < t.rec.destination[0]->bounds.right - t.rec.destination[0]->bounds.left; ++x) {
            int32_t sx = x, sy = y;
            const PixelOrigin expected = b(x, y, &sx, &sy) ? Origin('B', sx, sy) : Origin('A', x, y);
            const PixelOrigin o = WhereFrom(t.dest, x, y);
            ASSERT_EQ(o, expected) << what << ": pixel (" << x << ", " << y << ") came from "
                                   << o.Describe() << ", expected " << expected.Describe();
        }
}

TEST(BandSlide, SevenColumnsRiseAndDropAlternately) {
    TestRecord t(720, 480);
    t.rec.direction = 5;
    Render(t, "BandSlide", 50);
    // Band 0 (x 0..102) shows B's rows 0..239 at rows 240..479; band 1 (x 102..205) B's rows
    // 240..479 at rows 0..239.
    ExpectShifted(t, [](int32_t x, int32_t y, int32_t*, int32_t* sy) {
        const int32_t band = x * 7 / 720 == 7 ? 6 : [&] {
            for (int32_t i = 0; i < 7; ++i)
                if (x < (i + 1) * 720 / 7) return i;
            return 6;
        }();
        *sy = band % 2 == 0 ? y - 240 : y + 240;
        return band % 2 == 0 ? y >= 240 : y < 240;
    }, "N = 7 at 0.5");
}

TEST(BandSlide, RowsComeInFromBothSidesAndDiagonalsEndAsB) {
    for (uint8_t direction : {8, 80, 160}) {
        TestRecord t(90, 60);
        t.rec.direction = direction;
        LeakGuard guard;
        Render(t, "BandSlide", 100);
        ExpectSources(t, [](int32_t, int32_t) { return 'B'; }, "t = 1");
        Render(t, "BandSlide", 0);
        ExpectSources(t, [](int32_t, int32_t) { return 'A'; }, "t = 0");
        Render(t, "BandSlide", 37);
        guard.ExpectNoLeaks();
    }
    TestRecord t(70, 70);  // 7 rows of 10: even rows from the right, odd ones from the left
    t.rec.direction = 8;
    Render(t, "BandSlide", 50);
    ExpectShifted(t, [](int32_t x, int32_t y, int32_t* sx, int32_t*) {
        const bool even = (y / 10) % 2 == 0;
        *sx = even ? x - 35 : x + 35;
        return even ? x >= 35 : x < 35;
    }, "rows at 0.5");
}

TEST(BandSlide, DiagonalStripesSlideBackIntoPlace) {
    TestRecord t(80, 60);
    t.rec.direction = 80;
    Render(t, "BandSlide", 50);
    // Every pixel is A or B shifted by (+-e, -+e) along the stripes: never anything else.
    int shiftedB = 0;
    for (int32_t y = 0; y < 60; ++y)
        for (int32_t x = 0; x < 80; ++x) {
            const PixelOrigin o = WhereFrom(t.dest, x, y);
            if (o.tag == 'A') {
                EXPECT_EQ(o, Origin('A', x, y));
            } else {
                ASSERT_EQ(o.tag, 'B') << x << ", " << y;
                EXPECT_EQ(std::abs(x - o.x), std::abs(y - o.y)) << x << ", " << y;
                EXPECT_EQ(std::abs(x - o.x), 35) << x << ", " << y;  // D = 70, e = 35
                ++shiftedB;
            }
        }
    EXPECT_GT(shiftedB, 0);
}

TEST(MaskedShiftCopy, CopiesOnlyMarkedPixelsAndNothingFromOutside) {
    TestRecord t(20, 10);
    MaskRaster mask = MakeMaskRaster(Rect{0, 0, 20, 10});
    MaskFillRect(mask, Rect{0, 0, 20, 10});
    MaskClearRect(mask, Rect{5, 0, 6, 10});  // column 5 stays
    const Rect frame = {0, 0, 20, 10};
    // The whole of B shifted by (3, 1).
    MaskedShiftCopy(t.b, t.dest, frame, Rect{3, 1, 23, 11}, mask.bits.data());
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 20; ++x) {
            const PixelOrigin o = WhereFrom(t.dest, x, y);
            if (x < 3 || y < 1 || x == 5)
                EXPECT_EQ(o.tag, 0) << x << ", " << y;
            else
                EXPECT_EQ(o, Origin('B', x - 3, y - 1)) << x << ", " << y;
        }
    // A source rectangle wholly outside the source frame copies nothing.
    TestRecord u(20, 10);
    MaskedShiftCopy(u.b, u.dest, Rect{40, 0, 60, 10}, frame, mask.bits.data());
    MaskedShiftCopy(u.b, u.dest, Rect{0, -30, 20, -20}, frame, mask.bits.data());
    MaskedShiftCopy(u.b, u.dest, frame, Rect{0, 0, 10, 10}, mask.bits.data());  // sizes differ
    ExpectSources(u, [](int32_t, int32_t) { return char(0); }, "nothing");
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 20; ++x) ASSERT_EQ(WhereFrom(u.dest, x, y).tag, 0);
}

// Runs of every length against a pixel-by-pixel reading of the mask: runs that start and end
// inside a byte and across bytes, and runs of 0 and 1 long enough to be skipped eight bytes at a
// time, on frames of odd sizes away from the origin, with the copy shifted every way.
TEST(MaskedShiftCopy, CopiesEveryRunOfTheMaskAsPixelByPixel) {
    struct Case {
        int32_t w, h, left, top, dx, dy;
    };
    const Case cases[] = {{1, 1, 0, 0, 0, 0},     {13, 5, 7, -3, 2, 1}, {203, 9, -11, 4, -5, 3},
                          {333, 7, 3, 2, 17, -2}, {64, 3, 0, 0, 0, 0},  {129, 11, 1, -1, -128, 4}};
    uint32_t seed = 12345;
    auto random = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    for (const Case& c : cases) {
        TestRecord t(c.w, c.h, FourCC("bgra"), c.left, c.top);
        const Rect frame = {c.left, c.top, c.left + c.w, c.top + c.h};
        MaskRaster mask = MakeMaskRaster(frame);
        for (int32_t y = 0; y < c.h; ++y) {
            bool ink = random(2) != 0;
            for (int32_t x = 0; x < c.w; ink = !ink) {
                const int32_t length = 1 + int32_t(random(4) == 0 ? random(200) : random(9));
                if (ink) MaskFillRect(mask, Rect{x, y, x + length, y + 1});
                x += length;
            }
        }
        const Rect to = {frame.left + c.dx, frame.top + c.dy, frame.right + c.dx,
                         frame.bottom + c.dy};
        MaskedShiftCopy(t.b, t.dest, frame, to, mask.bits.data());
        for (int32_t y = 0; y < c.h; ++y)
            for (int32_t x = 0; x < c.w; ++x) {
                const int32_t sx = x - c.dx, sy = y - c.dy;
                const bool copied = mask.Bit(x, y) && sx >= 0 && sy >= 0 && sx < c.w && sy < c.h;
                const PixelOrigin o = WhereFrom(t.dest, x, y);
                if (copied)
                    ASSERT_EQ(o, Origin('B', sx, sy))
                        << c.w << "x" << c.h << " at " << x << ", " << y;
                else
                    ASSERT_EQ(o.tag, 0) << c.w << "x" << c.h << " at " << x << ", " << y;
            }
    }
}

TEST(SlidingBands, BarsSlideInThenTheBlockFollows) {
    TestRecord t(64, 48);
    LeakGuard guard;
    Render(t, "SlidingBands", 0);
    ExpectSources(t, [](int32_t x, int32_t y) { return x == 0 && y == 0 ? 'B' : 'A'; }, "t = 0");
    Render(t, "SlidingBands", 50);
    // Bars of 4 columns, bar k keeping (16 - k) / 16 of its width, in place.
    ExpectSources(t, [](int32_t x, int32_t y) {
        const int32_t k = x / 4;
        const int32_t end = (k + 1) * 4 - (4 * k) / 16;
        return x < end || (x == 0 && y == 0) ? 'B' : 'A';
    }, "t = 0.5");
    Render(t, "SlidingBands", 100);
    ExpectSources(t, [](int32_t, int32_t) { return 'B'; }, "t = 1");
    guard.ExpectNoLeaks();
}

TEST(SlidingBoxes, OneBandMovesTheWholeFrameIn) {
    TestRecord t(40, 30);
    t.SetSettings({1, 0});
    // From the left: the band reaches half way; its visible part is taken from the band's own
    // start, so B's left half shows in place.
    Render(t, "SlidingBoxes", 50);
    ExpectSources(t, [](int32_t x, int32_t) { return x < 20 ? 'B' : 'A'; }, "N = 1 at 0.5");
    Render(t, "SlidingBoxes", 100);
    ExpectSources(t, [](int32_t, int32_t) { return 'B'; }, "N = 1 at 1");
}

TEST(SlidingBoxes, BandsFromTheBottomAreSqueezedNotCropped) {
    TestRecord t(40, 80);
    t.SetSettings({4, 0});
    t.rec.direction = 4;
    Render(t, "SlidingBoxes", 50);
    // M = 7; HMt = 70; band 0 (rows 0..19 of B) sits at 2*0 - 70 + 80 = 10 and is squeezed into
    // rows 10..29 whole: its first and last rows land at the ends.
    EXPECT_EQ(WhereFrom(t.dest, 5, 10), Origin('B', 5, 0));
    EXPECT_EQ(WhereFrom(t.dest, 5, 29).tag, 'B');
    EXPECT_GE(WhereFrom(t.dest, 5, 29).y, 18);
    EXPECT_EQ(WhereFrom(t.dest, 5, 5), Origin('A', 5, 5));
    for (uint8_t direction : {1, 2, 4, 8}) {
        TestRecord u(40, 80);
        u.rec.direction = direction;
        Render(u, "SlidingBoxes", 100);
        ExpectSources(u, [](int32_t, int32_t) { return 'B'; }, "t = 1");
    }
}

TEST(SlashSlide, DelayWindowsFollowTheSliceCount) {
    const int16_t table[32] = {6, 8, 0, 2, 5, 9, 1, 6, 3, 10, 1, 5, 2, 9, 7, 3,
                               5, 8, 0, 7, 4, 9, 1, 5, 8, 2, 9, 3, 5, 6, 9, 2};
    EXPECT_EQ(SlashSliceDelay(2, 0), 3);
    EXPECT_EQ(SlashSliceDelay(2, 1), 5);
    for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(SlashSliceDelay(3, k), table[15 + k]);
    for (int32_t k = 0; k < 32; ++k) EXPECT_EQ(SlashSliceDelay(32, k), table[k]);
    EXPECT_EQ(SlashSliceDelay(40, 33), table[1]);
}

TEST(SlashSlide, SlicesStartOutsideAndEndInPlace) {
    for (uint8_t direction : {1, 2, 4, 8, 16, 32, 64, 128}) {
        TestRecord t(64, 48);
        t.rec.direction = direction;
        LeakGuard guard;
        Render(t, "SlashSlide", 0);
        ExpectSources(t, [](int32_t, int32_t) { return 'A'; }, "t = 0");
        Render(t, "SlashSlide", 100);
        ExpectSources(t, [](int32_t, int32_t) { return 'B'; }, "t = 1");
        Render(t, "SlashSlide", 45);
        guard.ExpectNoLeaks();
    }
}

TEST(SlashSlide, AnEarlySliceArrivesAtAThird) {
    // Two columns: delays 3 and 5 arrive at t = 8/15 and 10/15; at t = 0.6 column 0 is in place,
    // column 1 (from above) is still displaced by trunc(2 * 48 - 3 * 48 * 0.6) = 9 rows.
    TestRecord t(64, 48);
    t.SetSettings({2, 0});
    t.rec.direction = 1;
    Render(t, "SlashSlide", 60);
    ExpectShifted(t, [](int32_t x, int32_t y, int32_t*, int32_t* sy) {
        if (x < 32) return true;
        *sy = y + 9;
        return y < 48 - 9;
    }, "two slices at 0.6");
}

TEST(BandSlides, DialogRangesAndFocus) {
    struct Case {
        const char* key;
        const char* script;
        const char* shown;
        int16_t stored;
    };
    const Case cases[] = {
        {"BandSlide", "show 10\ntype 10 1\nclick 1\nshow 10\ntype 10 1001\nclick 1\nshow 10\n"
                      "type 10 1000\nclick 1\n", "10: 7\n10: 2\n10: 1000\n", 1000},
        {"SlidingBoxes", "show 10\ntype 10 2\nclick 1\nshow 10\ntype 10 33\nclick 1\nshow 10\n"
                         "type 10 3\nclick 1\n", "10: 8\n10: 3\n10: 32\n", 3},
        {"SlashSlide", "show 10\ntype 10 1\nclick 1\nshow 10\ntype 10 51\nclick 1\nshow 10\n"
                       "type 10 50\nclick 1\n", "10: 32\n10: 2\n10: 50\n", 50},
    };
    for (const Case& c : cases) {
        TestRecord t(64, 48);
        HeadlessResetBeeps();
        std::string shown;
        EXPECT_EQ(RunSetupScript(t, EntryForKey(c.key), c.script, &shown), 0) << c.key;
        EXPECT_EQ(shown, c.shown) << c.key;
        EXPECT_EQ(HeadlessBeepCount(), 2) << c.key;
        ASSERT_NE(t.rec.settings, nullptr) << c.key;
        EXPECT_EQ(SettingsField(t, 0), c.stored) << c.key;
    }
}

}  // namespace
