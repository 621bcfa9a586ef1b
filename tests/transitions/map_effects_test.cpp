// Channel Map, Luminance Map, Texturize, Three-D and Displace: per-pixel combinations of A and B
// that do not change with progress.
#include <gtest/gtest.h>

#include "contract/host/utility.h"
#include "platform/headless.h"
#include "tests/support/pixel_frames.h"
#include "tests/support/setup_script.h"

// Runs the map transitions through their registered entries on small frames and compares the
// destination bytes with values worked out from A and B. A test builds a Call from one Register
// function, fills its frames, stores settings where it needs them, executes and then reads the
// destination. The dialog tests run setup on the same kind of record and check the shown text, the
// end code and the stored 16-bit entries. Where a LeakCheck is used it is declared before the
// Call, so it is destroyed after it and the Call's own handles are released by then.
void RegisterChannelMap(Ykt::PluginRegistry* registry, uint32_t index);
void RegisterLuminanceMap(Ykt::PluginRegistry* registry, uint32_t index);
void RegisterTexturize(Ykt::PluginRegistry* registry, uint32_t index);
void RegisterThreeD(Ykt::PluginRegistry* registry, uint32_t index);
void RegisterDisplace(Ykt::PluginRegistry* registry, uint32_t index);
void RegisterNonAdditiveDissolve(Ykt::PluginRegistry* registry, uint32_t index);
void RegisterDitherDissolve(Ykt::PluginRegistry* registry, uint32_t index);

namespace {
using namespace pixel_frames;
using namespace setup_script;

// Distinct bytes in every channel: A's pixel (x, y) = (x, y, x + y, 200 - x), B's offset by 100.
void FillDistinct(Call& c) {
    c.a.Fill([](uint8_t* p, int32_t x, int32_t y) {
        p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = uint8_t(x + y), p[3] = uint8_t(200 - x);
    });
    // Bytes 0 and 1 are A's plus 100, but byte 2 is x * y modulo 256 and byte 3 is 50 + x. At (22,
    // 16) the product 352 is stored as 96.
    c.b.Fill([](uint8_t* p, int32_t x, int32_t y) {
        p[0] = uint8_t(100 + x), p[1] = uint8_t(100 + y), p[2] = uint8_t(x * y),
        p[3] = uint8_t(50 + x);
    });
}

// Pixels are in blue, green, red, alpha order. The three divisions truncate separately, so white
// gives 76 + 149 + 29 = 254 and not 255.
int Gray(const uint8_t* p) {
    return p[2] * 299 / 1000 + p[1] * 587 / 1000 + p[0] * 114 / 1000;
}

// ---- Channel Map ----

void SetEntries(Call& c, uint16_t alpha, uint16_t red, uint16_t green, uint16_t blue) {
    // Entries are stored alpha first and blue last, the reverse of a pixel's bytes, with the low
    // byte ahead of the high one. The low byte is the source code and a nonzero high byte inverts,
    // so 0x101 is written as 01 01 and means A's red inverted.
    std::vector<uint8_t> s;
    for (uint16_t e : {alpha, red, green, blue})
        s.push_back(uint8_t(e)), s.push_back(uint8_t(e >> 8));
    c.host.SetSettings(s);
}

// expected(a, b, before) -> the output pixel; before is the destination's earlier pixel.
template <class Fn>
void ExpectPixels(const Call& c, const FrameBytes& before, Fn expected, const char* what) {
    for (int32_t y = 0; y < c.destination.height; ++y)
        for (int32_t x = 0; x < c.destination.width; ++x) {
            uint8_t want[4];
            // The callback has to set all four bytes, because want starts uninitialised. before
            // must be a copy made ahead of Execute, which overwrites the destination.
            expected(want, c.a.At(x, y), c.b.At(x, y), before.At(x, y));
            const uint8_t* got = c.destination.At(x, y);
            for (int i = 0; i < 4; ++i)
                ASSERT_EQ(got[i], want[i])
                    << what << ": byte " << i << " of (" << x << ", " << y << ")";
        }
}

// One set of entries and the pixel it should produce. expected is a plain function pointer, so the
// lambdas in the table cannot capture anything.
struct ChannelMapCase {
    const char* what;
    uint16_t alpha, red, green, blue;
    void (*expected)(uint8_t* out, const uint8_t* a, const uint8_t* b, const uint8_t* before);
};

// The codes used are 0 to 3 for A's alpha, red, green and blue, 4 for A's gray, 5 to 8 and 9 for
// the same from B, 10 for black and 11 for white. Entries are listed from alpha to blue, while the
// lambdas write o[3] down to o[0] for them.
const ChannelMapCase kChannelMapCases[] = {
    {"B's channels", 5, 6, 7, 8,
     [](uint8_t* o, const uint8_t*, const uint8_t* b, const uint8_t*) {
         for (int i = 0; i < 4; ++i) o[i] = b[i];
     }},
    {"white alpha", 11, 1, 2, 3,
     [](uint8_t* o, const uint8_t* a, const uint8_t*, const uint8_t*) {
         o[0] = a[0], o[1] = a[1], o[2] = a[2], o[3] = 255;
     }},
    {"inverted red", 0, 0x101, 2, 3,
     [](uint8_t* o, const uint8_t* a, const uint8_t*, const uint8_t*) {
         o[0] = a[0], o[1] = a[1], o[2] = uint8_t(255 - a[2]), o[3] = a[3];
     }},
    {"reversed A, black green", 3, 2, 10, 0,
     [](uint8_t* o, const uint8_t* a, const uint8_t*, const uint8_t*) {
         o[3] = a[0], o[2] = a[1], o[1] = 0, o[0] = a[3];
     }},
    {"grays, inverted black", 4, 9, 0x20a, 4,
     [](uint8_t* o, const uint8_t* a, const uint8_t* b, const uint8_t*) {
         // Green's entry 0x20a has code 10, black, and a high byte of 2. Any bit there counts as
         // inversion, not just 0x100, so the result is 255.
         o[3] = uint8_t(Gray(a)), o[2] = uint8_t(Gray(b)), o[1] = 255, o[0] = uint8_t(Gray(a));
     }},
    {"unknown codes keep the destination, inverted or not", 12, 0x1ff, 5, 0x10b,
     [](uint8_t* o, const uint8_t*, const uint8_t* b, const uint8_t* before) {
         // Codes 12 and 0xff have no source, so the earlier destination byte stands in for one:
         // alpha keeps it and red, with the high byte set, gets 255 minus it. Blue's 0x10b is
         // inverted white, hence 0.
         o[3] = before[3], o[2] = uint8_t(255 - before[2]), o[1] = b[3], o[0] = 0;
     }},
};

TEST(ChannelMap, WithoutSettingsTheOutputIsA) {
    LeakCheck leaks;
    Call c(RegisterChannelMap, 23, 17);
    FillDistinct(c);
    // The default entries read nothing from the destination, so this frame merely fills the
    // parameter and is not copied into it.
    OwnFrame before(23, 17);
    EXPECT_EQ(c.Execute(0, 10), 0);
    ExpectPixels(
        c, before.bytes,
        [](uint8_t* o, const uint8_t* a, const uint8_t*, const uint8_t*) {
            for (int i = 0; i < 4; ++i) o[i] = a[i];
        },
        "defaults");
}

TEST(ChannelMap, RoutesEachChannelAndInverts) {
    LeakCheck leaks;
    for (const ChannelMapCase& t : kChannelMapCases) {
        Call c(RegisterChannelMap, 23, 17);
        FillDistinct(c);
        OwnFrame before(23, 17);
        // The destination needs a known pattern of its own, unlike A and B, so that a kept byte
        // can be told from a routed one. It is copied in before Execute, and before.bytes stays as
        // the reference.
        before.bytes.Fill([](uint8_t* p, int32_t x, int32_t y) {
            p[0] = uint8_t(3 * x), p[1] = uint8_t(7 * y), p[2] = uint8_t(11 + x),
            p[3] = uint8_t(13 + y);
        });
        c.destination.CopyFrom(before.bytes);
        SetEntries(c, t.alpha, t.red, t.green, t.blue);
        c.Execute(3, 10);
        ExpectPixels(c, before.bytes, t.expected, t.what);
    }
}

TEST(ChannelMap, WhiteIsGray254AndProgressChangesNothing) {
    Call c(RegisterChannelMap, 4, 3);
    c.a.FillColour(255, 255, 255, 255);
    SetEntries(c, 4, 4, 4, 4);
    c.Execute(0, 10);
    EXPECT_EQ(c.destination.At(2, 1)[0], 254);
    EXPECT_EQ(c.destination.At(2, 1)[3], 254);
    // Clearing the destination makes sure that the second 254 was drawn at part 10 and is not left
    // over from part 0.
    c.destination.FillColour(0, 0, 0, 0);
    c.Execute(10, 10);
    EXPECT_EQ(c.destination.At(3, 2)[1], 254);
}

// ---- Luminance Map, Three-D, Texturize ----

TEST(LuminanceMap, ScalesBByTheGrayOfA) {
    LeakCheck leaks;
    Call c(RegisterLuminanceMap, 3, 1);
    // A's alpha is left unset because the output takes its alpha from B.
    c.a.At(0, 0)[0] = c.a.At(0, 0)[1] = c.a.At(0, 0)[2] = 255;     // white: gray 254
    c.a.At(1, 0)[0] = c.a.At(1, 0)[2] = 0, c.a.At(1, 0)[1] = 255;  // pure green: gray 149
    c.a.At(2, 0)[0] = c.a.At(2, 0)[1] = c.a.At(2, 0)[2] = 0;       // black
    c.b.FillColour(255, 100, 7, 123);
    for (int part : {0, 10}) {
        c.Execute(part, 10);
        const uint8_t* white = c.destination.At(0, 0);
        // The scaling is gray * B >> 8, which never quite reaches B: 254 * 255 = 64770, and 64770
        // / 256 is cut to 253. Alpha is not scaled.
        EXPECT_EQ(white[0], 253);
        EXPECT_EQ(white[1], 254 * 100 >> 8);
        EXPECT_EQ(white[2], 254 * 7 >> 8);
        EXPECT_EQ(white[3], 123);
        const uint8_t* green = c.destination.At(1, 0);
        EXPECT_EQ(green[0], 149 * 255 >> 8);
        EXPECT_EQ(green[1], 149 * 100 >> 8);
        const uint8_t* black = c.destination.At(2, 0);
        EXPECT_EQ(black[0] | black[1] | black[2], 0);
        EXPECT_EQ(black[3], 123);
    }
}

TEST(ThreeD, PutsTheGraysOfAAndBInRedAndBlue) {
    LeakCheck leaks;
    Call c(RegisterThreeD, 13, 9);
    FillDistinct(c);
    c.Execute(5, 10);
    // Fill serves as a loop over the pixels here, and the lambda writes nothing. An ASSERT inside
    // it leaves the lambda alone, so the remaining pixels are still checked.
    c.destination.Fill([&](uint8_t* p, int32_t x, int32_t y) {
        ASSERT_EQ(p[2], Gray(c.a.At(x, y))) << x << ", " << y;
        ASSERT_EQ(p[0], Gray(c.b.At(x, y))) << x << ", " << y;
        ASSERT_EQ(p[1], 0);
        ASSERT_EQ(p[3], 255);
    });
    // The same image twice: red and blue equal.
    FillDistinct(c);
    c.b.CopyFrom(c.a);
    c.Execute(0, 10);
    c.destination.Fill([](uint8_t* p, int32_t, int32_t) { ASSERT_EQ(p[0], p[2]); });
}

TEST(Texturize, DarkAMultipliesBrightAScreensAndMidGrayKeepsB) {
    LeakCheck leaks;
    const uint8_t* product = GetMultiplyTablePtr();
    ASSERT_NE(product, nullptr);
    // The 256 columns let one run cover all the byte values of B against each of A's four rows.
    Call c(RegisterTexturize, 256, 4);
    // Column x of B holds the byte x; rows of A hold 0, 128, 255 and 64.
    c.b.Fill([](uint8_t* p, int32_t x, int32_t) {
        // XOR with a nonzero constant makes alpha differ from the colour bytes in every column, so
        // a colour byte that ends up in alpha is noticed.
        p[0] = p[1] = p[2] = uint8_t(x), p[3] = uint8_t(x ^ 0x5a);
    });
    const uint8_t rowsOfA[4] = {0, 128, 255, 64};
    c.a.Fill([&](uint8_t* p, int32_t, int32_t y) { p[0] = p[1] = p[2] = rowsOfA[y], p[3] = 9; });
    c.Execute(7, 10);
    for (int32_t x = 0; x < 256; ++x) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(c.destination.At(x, 0)[i], 0) << "A 0, B " << x;
            EXPECT_EQ(c.destination.At(x, 1)[i], x) << "A 128, B " << x;
            EXPECT_GE(c.destination.At(x, 2)[i], 254) << "A 255, B " << x;
            // Below mid gray A is doubled before the multiplication: 64 becomes 128, and the table
            // is read at B's row x, column 128. The row for A 255 is given one step of slack for
            // rounding.
            EXPECT_EQ(c.destination.At(x, 3)[i], product[x * 256 + 128]) << "A 64, B " << x;
        }
        for (int y = 0; y < 4; ++y) EXPECT_EQ(c.destination.At(x, y)[3], x ^ 0x5a);
    }
}

// ---- Displace ----

// B's pixel (x, y) encodes its position; A is uniform (blue, green, red).
struct DisplaceCall : Call {
    DisplaceCall(int32_t w, int32_t h, uint8_t blue, uint8_t green, uint8_t red)
        : Call(RegisterDisplace, w, h) {
        // B keeps the position pattern it got from Call. ExpectShift relies on that pattern, so
        // tests that repaint B compare bytes instead.
        a.FillColour(blue, green, red, 0);
    }
    template <class Fn>  // source(x, y) -> the B position expected at (x, y)
    void ExpectShift(Fn source, const char* what) {
        ExpectOrigins(
            *this,
            [&](int32_t x, int32_t y) {
                const auto [sx, sy] = source(x, y);
                return Origin('B', sx, sy);
            },
            what);
    }
};

struct XY {
    int32_t x, y;
};

TEST(Displace, MidGrayAGivesB) {
    LeakCheck leaks;
    DisplaceCall c(11, 7, 128, 128, 128);
    EXPECT_EQ(c.Execute(0, 1), 0);
    c.ExpectShift([](int32_t x, int32_t y) { return XY{x, y}; }, "default settings");
    // The low bits hold the scale, and 0x8000 turns shading on. Blue 128 is the neutral point
    // between darkening and lightening, so the positions in B stay readable.
    c.SetSettings16(0x8000 | 10);  // shading with blue 128 changes nothing
    c.Execute(1, 1);
    c.ExpectShift([](int32_t x, int32_t y) { return XY{x, y}; }, "shade, blue 128");
}

TEST(Displace, ShiftsRepeatOrWrapAtTheEdges) {
    // A shift is (value - 128) / scale pixels, with red across and green down, and is added to the
    // position that is read from B. 0x4000 selects wrapping; without it the edge pixel repeats.
    struct Case {
        const char* what;
        uint16_t settings;
        uint8_t green, red;
        XY (*source)(int32_t x, int32_t y);
    };
    // With red 255 and scale 1 the shift is 127 pixels: repeating gives column 39 for every x,
    // while wrapping takes x = 0 to 127 % 40 = 7. The upward case adds 30 before the remainder
    // because y - 2 is negative in the first two rows.
    const Case cases[] = {
        {"scale 1, red 255, repeat", 1, 128, 255,
         [](int32_t, int32_t y) {
             return XY{40 - 1, y};
         }},
        {"scale 1, red 255, wrap", 0x4000 | 1, 128, 255,
         [](int32_t x, int32_t y) {
             return XY{(x + 127) % 40, y};
         }},
        {"scale 128, red 0: one left, repeat", 128, 128, 0,
         [](int32_t x, int32_t y) {
             return XY{x == 0 ? 0 : x - 1, y};
         }},
        {"scale 128, red 0: one left, wrap", 0x4000 | 128, 128, 0,
         [](int32_t x, int32_t y) {
             return XY{x == 0 ? 39 : x - 1, y};
         }},
        {"scale 64, green 0: two up, wrap", 0x4000 | 64, 0, 128,
         [](int32_t x, int32_t y) {
             return XY{x, (y + 30 - 2) % 30};
         }},
        {"scale 1, green 255: down past the bottom, repeat", 1, 255, 128,
         [](int32_t x, int32_t) {
             return XY{x, 30 - 1};
         }},
    };
    LeakCheck leaks;
    for (const Case& t : cases) {
        // Blue 0 would turn the picture black if shading were on. None of the cases sets 0x8000,
        // so B's pattern survives.
        DisplaceCall c(40, 30, 0, t.green, t.red);
        c.SetSettings16(t.settings);
        c.Execute(0, 1);
        c.ExpectShift(t.source, t.what);
    }
}

TEST(Displace, StoredScaleZeroActsAsTen) {
    // At scale 10 these values shift by 2.2 pixels right and 2.8 up. The mixed pixels have no
    // single origin in B, so the two runs are compared byte for byte.
    DisplaceCall c(12, 5, 0, 100, 150);
    c.SetSettings16(10);
    c.Execute(0, 1);
    OwnFrame ten(12, 5);
    ten.bytes.CopyFrom(c.destination);
    // Without this, a second run that drew nothing would still match the first.
    c.destination.FillColour(0, 0, 0, 0);
    c.SetSettings16(0);
    c.Execute(0, 1);
    c.destination.Fill([&](uint8_t* p, int32_t x, int32_t y) {
        for (int i = 0; i < 4; ++i) ASSERT_EQ(p[i], ten.bytes.At(x, y)[i]) << x << ", " << y;
    });
}

TEST(Displace, FractionalShiftsMixNeighboursRoundingDown) {
    // Scale 2, red 129: dx = 0.5 pixel; B rises by 2 per column in byte 0 and falls in byte 1.
    DisplaceCall c(8, 2, 0, 128, 129);
    c.b.Fill([](uint8_t* p, int32_t x, int32_t) {
        p[0] = uint8_t(10 + 2 * x), p[1] = uint8_t(100 - 2 * x), p[2] = 50, p[3] = 255;
    });
    c.SetSettings16(2);
    c.Execute(0, 1);
    // Column 7 has no right neighbour and is checked separately. At x = 0 byte 0 lies halfway
    // between 10 and 12, giving 11, and byte 1 between 100 and 98, giving 99.
    for (int32_t x = 0; x < 7; ++x) {
        EXPECT_EQ(c.destination.At(x, 0)[0], 10 + 2 * x + 1) << x;
        EXPECT_EQ(c.destination.At(x, 0)[1], 100 - 2 * x - 1) << x;  // floor of -1
        EXPECT_EQ(c.destination.At(x, 0)[2], 50);
    }
    // The last column mixes with itself (repeat edges).
    EXPECT_EQ(c.destination.At(7, 1)[0], 10 + 14);
}

TEST(Displace, BlueShadesTowardBlackOrWhite) {
    const uint8_t* product = GetMultiplyTablePtr();
    // These are both ends of the range and one value inside each half, so darkening and lightening
    // are each tried at full and partial strength.
    for (uint8_t blue : {0, 64, 200, 255}) {
        DisplaceCall c(6, 3, blue, 128, 128);
        c.b.FillColour(40, 128, 250, 77);
        c.SetSettings16(0x8000 | 10);
        c.Execute(0, 1);
        // Both frames are uniform, so one pixel stands for the whole result.
        const uint8_t* p = c.destination.At(5, 2);
        const uint8_t in[3] = {40, 128, 250};
        for (int i = 0; i < 3; ++i) {
            // Up to 127 B is multiplied by twice blue, so 64 uses table row 128. Above that the
            // complements are multiplied and the result is complemented again: 200 uses row 255 -
            // 144 = 111 and lightens.
            const int want = blue <= 127
                                 ? product[(2 * blue) * 256 + in[i]]
                                 : 255 - product[(255 - 2 * (blue - 128)) * 256 + (255 - in[i])];
            EXPECT_EQ(p[i], want) << "blue " << int(blue) << " byte " << i;
        }
        EXPECT_EQ(p[3], 77);
        if (blue == 0) {
            EXPECT_EQ(p[0] | p[1] | p[2], 0);
        }
        if (blue == 255) {
            // Blue 255 leaves a factor of 255 - 254 = 1, not 0, so a byte may end one short of
            // white.
            EXPECT_GE(std::min({p[0], p[1], p[2]}), 254);
        }
    }
}

// ---- frames that do not match ----

// The host hands over three frames of one size; should one differ, only the area common to all
// three is drawn and no frame is read or written past its own rows.
TEST(PerPixelMaps, MismatchedFramesDrawOnlyTheCommonArea) {
    const RegistrationFunction units[] = {
        RegisterChannelMap, RegisterLuminanceMap,        RegisterTexturize,     RegisterThreeD,
        RegisterDisplace,   RegisterNonAdditiveDissolve, RegisterDitherDissolve};
    for (RegistrationFunction reg : units) {
        LeakCheck leaks;
        Call c(reg, 12, 9);
        OwnFrame small(5, 4);
        PaintPattern(small.handle, 'B');
        // The record alone is pointed at the small frame; the Call still holds its own B in
        // c.host.b.
        c.record.sourceB = small.handle;
        // At Displace's default scale of 10 the shift is 127 / 10 = 12.7 pixels, which goes past
        // the edges of the 5 x 4 frame from any position in it.
        c.a.FillColour(0, 255, 255, 255);  // Displace: the largest shifts right and down
        EXPECT_EQ(c.Execute(5, 10), 0);
        // The handle is put back because small is destroyed before c, and the record would
        // otherwise keep a handle to a frame that is gone.
        c.record.sourceB = c.host.b;
        // Outside the 5 x 4 corner at the top left, nothing was written.
        for (int32_t y = 0; y < 9; ++y)
            for (int32_t x = 0; x < 12; ++x)
                if (x >= 5 || y >= 4) {
                    // A pixel still showing the destination's starting pattern 'C' was not
                    // written. The common corner is not compared, since the seven transitions draw
                    // different things there.
                    ASSERT_TRUE(DestinationOrigin(c, x, y) == ::Origin('C', x, y))
                        << "pixel (" << x << ", " << y << ") was drawn";
                }
    }
}

// ---- Channel Map's dialog ----

TEST(ChannelMapDialog, ShowsTheDefaultsAndFirstOkCreatesTheBlock) {
    LeakCheck leaks;
    const int64_t windows = LiveWindows();
    Call c(RegisterChannelMap, 4, 4);
    const Outcome o = RunSetup(c,
                               "show title\nshow 100\nshow 101\nshow 102\nshow 103\n"
                               "show 104\nshow 1001\nshow 1005\nclick 1\n");
    EXPECT_EQ(o.shown,
              "title: Channel Map Settings\n100: 0\n101: 1\n102: 2\n103: 3\n104: unchecked\n"
              "1001: To Destination Red\n1005: Map\n");
    EXPECT_EQ(o.end, 0);
    EXPECT_EQ(Settings16(c, 4), (std::vector<uint16_t>{0, 1, 2, 3}));
    const int32_t size = SettingsSize(c);
    // A negative size is passed over; otherwise the block must be four 16-bit entries, 8 bytes.
    if (size >= 0) {
        EXPECT_EQ(size, 8);
    }
    EXPECT_EQ(LiveWindows(), windows);
}

TEST(ChannelMapDialog, ListsAndInvertBoxesBecomeTheEntries) {
    LeakCheck leaks;
    Call c(RegisterChannelMap, 4, 4);
    const Outcome o = RunSetup(c,
                               "choose 100 11\nclick 104\nshow 104\n"
                               "choose 101 9\nclick 105\nclick 105\nshow 105\n"
                               "choose 103 5\nclick 107\nclick 1\n");
    EXPECT_EQ(o.shown, "104: checked\n105: unchecked\n");
    // Boxes 104 to 107 belong to lists 100 to 103, and a checked one adds 256 to its list's index.
    // Box 105 is clicked twice and ends unchecked, so red stays a plain 9, and green was not
    // touched and keeps its default 2.
    EXPECT_EQ(Settings16(c, 4), (std::vector<uint16_t>{11 + 256, 9, 2, 5 + 256}));
    EXPECT_EQ(o.beeps, 0);
}

TEST(ChannelMapDialog, ShowsStoredEntriesAndCancelLeavesThem) {
    LeakCheck leaks;
    Call c(RegisterChannelMap, 4, 4);
    // 0x207 has a high byte of 2, and its box must still show as checked.
    SetEntries(c, 5, 6, 0x207, 0x108);
    const Outcome o = RunSetup(c,
                               "show 100\nshow 102\nshow 106\nshow 107\nshow 104\n"
                               "choose 100 1\nclick 104\nclick 2\n");
    EXPECT_EQ(o.shown, "100: 5\n102: 7\n106: checked\n107: checked\n104: unchecked\n");
    EXPECT_EQ(o.end, 1);
    // Cancel must leave 0x207 exactly as stored and not rewrite it as 0x107, the form a checked
    // box produces.
    EXPECT_EQ(Settings16(c, 4), (std::vector<uint16_t>{5, 6, 0x207, 0x108}));
}

TEST(ChannelMapDialog, EveryListOffersTheTwelveSourcesWithRoomForAll) {
    LeakCheck leaks;
    Call c(RegisterChannelMap, 4, 4);
    // Set by the driver at its end; if the dialog never opened, the checks in the driver would be
    // skipped and the test would pass without them.
    bool looked = false;
    ModalDriver previous = HeadlessSetModalDriver([&](HWND dialog) {
        for (int list = 100; list <= 103; ++list) {
            EXPECT_EQ(SendDlgItemMessageW(dialog, list, CB_GETCOUNT, 0, 0), 12) << list;
            char16_t text[64] = {};
            // List positions are the source codes that get stored, so text 4 has to be A's gray
            // and text 11 white. Reordering the list would change what existing settings mean.
            SendDlgItemMessageW(dialog, list, CB_GETLBTEXT, 4, reinterpret_cast<LPARAM>(text));
            EXPECT_EQ(std::u16string(text), u"Source A - Gray") << list;
            SendDlgItemMessageW(dialog, list, CB_GETLBTEXT, 11, reinterpret_cast<LPARAM>(text));
            EXPECT_EQ(std::u16string(text), u"White") << list;
            // Index -1 asks for the height of the selection field, which can differ from that of a
            // list item. The open list must hold the field and 13 items, one more than the twelve
            // sources.
            const LRESULT edit = SendDlgItemMessageW(dialog, list, CB_GETITEMHEIGHT, WPARAM(-1), 0);
            const LRESULT item = SendDlgItemMessageW(dialog, list, CB_GETITEMHEIGHT, 0, 0);
            RECT open{};
            SendDlgItemMessageW(dialog, list, CB_GETDROPPEDCONTROLRECT, 0,
                                reinterpret_cast<LPARAM>(&open));
            EXPECT_EQ(open.bottom - open.top, edit + 13 * item) << list;
        }
        looked = true;
        return false;  // the close box
    });
    EXPECT_EQ(c.entry(0, kSetup, c.Handle()), 0);
    // The driver is global and its lambda refers to a local variable, so it has to be replaced
    // before this test returns.
    HeadlessSetModalDriver(previous);
    EXPECT_TRUE(looked);
    // The close box ends with 0, unlike Cancel's 1, yet it creates no settings, so the end code
    // alone does not tell whether anything was stored.
    EXPECT_EQ(c.record.settings, nullptr);
}

// ---- Displace's dialog ----

TEST(DisplaceDialog, ShowsTheDefaultsAndFirstOkCreatesTheBlock) {
    LeakCheck leaks;
    const int64_t windows = LiveWindows();
    Call c(RegisterDisplace, 4, 4);
    const Outcome o = RunSetup(c,
                               "show title\nshow 1001\nshow 1002\nshow 1003\nshow 1004\n"
                               "show 1007\nclick 1\n");
    EXPECT_EQ(o.shown,
              "title: Displace Settings\n1001: 10\n1002: unchecked\n1003: checked\n"
              "1004: unchecked\n1007: Scale:\n");
    EXPECT_EQ(o.end, 0);
    EXPECT_EQ(o.beeps, 0);
    // One word holds everything: scale 10 in the low bits, with the shading and wrapping flags
    // clear.
    EXPECT_EQ(Settings16(c, 1), std::vector<uint16_t>{10});
    const int32_t size = SettingsSize(c);
    if (size >= 0) {
        EXPECT_EQ(size, 2);
    }
    EXPECT_EQ(LiveWindows(), windows);  // and the "DREFHI" property is gone
}

TEST(DisplaceDialog, LeavingTheScaleOutOfRangeResetsItToTen) {
    LeakCheck leaks;
    Call c(RegisterDisplace, 4, 4);
    // The accepted range is 1 to 128 with both ends included. 0 and 200 each beep and return to
    // 10, not to the nearest limit, while 128 and 1 stay as typed.
    const Outcome o = RunSetup(c,
                               "type 1001 0\nleave 1001\nshow 1001\n"
                               "type 1001 200\nleave 1001\nshow 1001\n"
                               "type 1001 128\nleave 1001\nshow 1001\n"
                               "type 1001 1\nleave 1001\nshow 1001\nclick 2\n");
    EXPECT_EQ(o.shown, "1001: 10\n1001: 10\n1001: 128\n1001: 1\n");
    EXPECT_EQ(o.beeps, 2);
    EXPECT_EQ(o.end, 1);
    EXPECT_EQ(c.record.settings, nullptr);
}

TEST(DisplaceDialog, OkWithZeroStoresTen) {
    LeakCheck leaks;
    Call c(RegisterDisplace, 4, 4);
    c.SetSettings16(0x8000 | 0x4000 | 77);
    // The script has no leave line, so the zero reaches OK uncorrected. It is stored as 10, and
    // both flags from the old settings are kept.
    const Outcome o = RunSetup(c, "type 1001 0\nclick 1\n");
    EXPECT_EQ(o.end, 0);
    EXPECT_EQ(Settings16(c, 1), std::vector<uint16_t>{0x8000 | 0x4000 | 10});
}

TEST(DisplaceDialog, CheckBoxAndRadioButtonsSetTheFlags) {
    LeakCheck leaks;
    Call c(RegisterDisplace, 4, 4);
    Outcome o = RunSetup(c,
                         "click 1002\nclick 1004\nshow 1003\nshow 1004\n"
                         "type 1001 5\nclick 1\n");
    EXPECT_EQ(o.shown, "1003: unchecked\n1004: checked\n");
    // Box 1002 sets 0x8000 and button 1004 sets 0x4000, and choosing 1004 clears 1003.
    EXPECT_EQ(Settings16(c, 1), std::vector<uint16_t>{0x8000 | 0x4000 | 5});
    // Shown again as stored; back to repeating edges without shading.
    o = RunSetup(c, "show 1001\nshow 1002\nshow 1004\nclick 1002\nclick 1003\nclick 1\n");
    EXPECT_EQ(o.shown, "1001: 5\n1002: checked\n1004: checked\n");
    EXPECT_EQ(Settings16(c, 1), std::vector<uint16_t>{5});
}

TEST(DisplaceDialog, WithoutItsHandleTheDialogEditsNothing) {
    LeakCheck leaks;
    const int64_t windows = LiveWindows();
    Call c(RegisterDisplace, 4, 4);
    // With 0 the very next allocation fails. It has to be set after the Call is built, whose own
    // allocations must succeed, and is switched off with -1 straight after the dialog.
    HostFailAllocationAfter(0);  // the handle that carries the record to the dialog
    const Outcome o = RunSetup(c, "show 1001\ntype 1001 50\nleave 1001\nshow 1001\nclick 1\n");
    HostFailAllocationAfter(-1);
    // Without a record to edit, leaving the field always resets it.
    EXPECT_EQ(o.shown, "1001: 10\n1001: 10\n");
    // OK still closes the dialog with 0 although there was nothing to store into, so no settings
    // block appears.
    EXPECT_EQ(o.end, 0);
    EXPECT_EQ(c.record.settings, nullptr);
    EXPECT_EQ(LiveWindows(), windows);
}

TEST(DisplaceDialog, CancelLeavesTheSettings) {
    LeakCheck leaks;
    Call c(RegisterDisplace, 4, 4);
    c.SetSettings16(0x4000 | 20);
    // Both the scale and the shading flag are changed before Cancel, so storing either one early
    // would alter the word 0x4000 | 20.
    const Outcome o = RunSetup(c, "show 1001\nshow 1004\ntype 1001 3\nclick 1002\nclick 2\n");
    EXPECT_EQ(o.shown, "1001: 20\n1004: checked\n");
    EXPECT_EQ(o.end, 1);
    EXPECT_EQ(Settings16(c, 1), std::vector<uint16_t>{0x4000 | 20});
}

}  // namespace
