// Gradient Wipe: the mask's level against the softness window, the registered picture taking
// precedence, field rows, and the default image whenever the picture cannot be used.
#include <algorithm>
#include <cstring>
#include <vector>

#include "contract/host/tavl.h"
#include "framework/dialog/dialog.h"
#include "host/file_registration.h"
#include "tests/support/picture_files.h"
#include "tests/transitions/grid_test_util.h"

namespace {

using namespace test_pictures;

// The file registration is shared state of the host, so the tests that register, look up or remove
// the mask picture do it under this one name with first argument 0.
constexpr const char* kName = "Gradient Mask";
// Renders in this format can be checked against fractional mixes. Floats reads four floats per
// pixel, so it is valid only for frames made with it.
const uint32_t kFloat = FourCC("VUya");

std::string Temp(const std::string& name) {
    return test_pictures::TempPath(name);
}

// Builds the 262-byte settings block: the softness in bytes 0 and 1, then the path with its
// closing zero from byte 2. That leaves 260 bytes for the path, so it may have at most 259
// characters; nothing here checks the length. An empty path leaves byte 2 at zero.
std::vector<uint8_t> Settings(int16_t softness, const std::string& path) {
    std::vector<uint8_t> b(262, 0);
    std::memcpy(b.data(), &softness, 2);
    std::memcpy(b.data() + 2, path.c_str(), path.size() + 1);
    return b;
}

// Sets the progress and runs the transition once. A failed assertion here returns from this helper
// only, so the calling test goes on with its next line.
void Render(TestRecord& t, int32_t part, int32_t total = 100) {
    t.rec.part = part;
    t.rec.total = total;
    ASSERT_EQ(t.Run(EntryForKey("GradientWipe")), 0);
}

// Picture x of a 64-column ramp: level 4 x in every row.
std::string Ramp(int32_t w, int32_t h) {
    // Multiplying by 0x010101 copies the level into all three colour bytes: x = 63 gives 252, or
    // 0xfcfcfc. The width must not pass 64, because 4 * 64 = 256 would carry into the neighbouring
    // byte. Each call writes the same file name again.
    return Write(Temp("ramp.bmp"),
                 Bmp24(w, h, [](int32_t x, int32_t) { return uint32_t(4 * x) * 0x010101u; }));
}

// The destination's four floats at picture (x, y).
std::vector<float> Floats(TavlHand frame, int32_t x, int32_t y) {
    Rect b;
    tavlGetBounds(frame, &b);
    const int32_t rb = tavlGetRowbytes(frame);
    // Picture row 0 is the last row in memory order, so row y lies y * rb bytes before the top
    // line. The 64-bit product keeps that offset from overflowing.
    auto* top = static_cast<uint8_t*>(tavlTopLine(tavlGetPixels(frame), rb, b.bottom - b.top));
    const auto* p = reinterpret_cast<const float*>(top - int64_t(y) * rb) + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

// A registration outlives the test that made it and wins over a stored path, so it is removed
// after each test; otherwise the next one would render with a leftover picture.
struct GradientWipe : testing::Test {
    void TearDown() override { HostRemoveFile(0, kName); }
};

TEST_F(GradientWipe, SoftnessZeroSwitchesAtTheProgress) {
    // The frame has the size of the ramp picture, so frame column x gets mask level 4 * x / 255.
    TestRecord t(64, 4, kFloat);
    HostRegisterFile(0, kName, Ramp(64, 4));
    t.SetSettings(Settings(0, ""));
    LeakGuard guard;
    // Taken before the render, so that the check below shows that the call gave back the suites it
    // acquired.
    const int64_t suites = HostSuitesHeld();
    Render(t, 50);
    // Levels below 0.5 (x < 32, level 124 at most) show B; 128 / 255 > 0.5001 shows A.
    ExpectSources(
        t, [](int32_t x, int32_t) { return x < 32 ? 'B' : 'A'; }, "softness 0");
    guard.ExpectNoLeaks();
    EXPECT_EQ(HostSuitesHeld(), suites);
    // A picture that could be used keeps its registration;
    // AMissingFileFallsBackAndLosesItsRegistration covers the opposite case.
    EXPECT_TRUE(HostIsFileRegistered(0, kName));
    // p = 0: only level 0 already shows B.
    Render(t, 0);
    // A level equal to the lower end of the window counts as B. Column 1 has 4 / 255 = 0.0157,
    // which is already above the window.
    ExpectSources(
        t, [](int32_t x, int32_t) { return x == 0 ? 'B' : 'A'; }, "p = 0");
    // p = 1 with softness 0: low = high = 1; every level, 1.0 included, shows B.
    Render(t, 100);
    ExpectSources(
        t, [](int32_t, int32_t) { return 'B'; }, "p = 1");
}

TEST_F(GradientWipe, SoftnessWidensTheMixedBand) {
    TestRecord t(64, 4, kFloat);
    HostRegisterFile(0, kName, Ramp(64, 4));
    t.SetSettings(Settings(127, ""));
    // The window runs from about 0.002 to 0.998. Column 1 at 0.0157 and column 63 at 252 / 255 =
    // 0.988 both fall inside it. The expectation returns 0 for these columns because they have no
    // single source.
    Render(t, 50);
    // low = 0.5 - 127/255, high = 0.5 + 127/255: only level 0 is below; every other is mixed.
    ExpectSources(
        t, [](int32_t x, int32_t) { return x == 0 ? 'B' : 0; }, "softness 127");
    const float low = 0.5f - 127.0f / 255.0f, high = 0.5f + 127.0f / 255.0f;
    for (int32_t x : {1, 20, 32, 63}) {
        const auto a = Floats(t.a, x, 0), b = Floats(t.b, x, 0), d = Floats(t.dest, x, 0);
        const float level = float(4 * x) / 255.0f;
        // The weight of A: 0 at the lower end of the window, where B shows alone, and 1 at the
        // upper end. For x = 20 the level is 80 / 255 = 0.314 and the weight 0.313, so the pixel
        // is about 31 % A and 69 % B.
        const float tt = (level - low) / (high - low);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(d[size_t(c)], a[size_t(c)] * tt + b[size_t(c)] * (1 - tt), 2e-3f)
                << x << " channel " << c;
        EXPECT_NEAR(d[3], a[3] * tt + b[3] * (1 - tt), 1e-4f);
    }
}

TEST_F(GradientWipe, PartPastTotalIsClampedInTheRecord) {
    TestRecord t(16, 8, kFloat);
    Render(t, 150);
    // Render itself stored 150, so the 100 can only have been written back by the transition.
    EXPECT_EQ(t.rec.part, 100);
}

// The mask is read at twice the height in field rendering; bit 0x0100 takes rows 1, 3, 5, ...
// (white here: A), bit 0x0200 alone rows 0, 2, 4, ... (black: B).
TEST_F(GradientWipe, FieldRenderingUsesEverySecondMaskRow) {
    // The picture is 16 rows high, twice the frame's 8, so mask rows and picture rows match one to
    // one. Odd rows are white and even rows black, which makes a whole frame of A or of B tell
    // which set of rows was read.
    HostRegisterFile(0, kName, Write(Temp("fields.bmp"), Bmp24(16, 16, [](int32_t, int32_t y) {
                                         return y % 2 ? 0xffffffu : 0u;
                                     })));
    struct Case {
        uint16_t flags;
        char tag;
    };
    // The second case sets both bits and shows that 0x0100 decides when they meet.
    for (const Case c : {Case{0x0100, 'A'}, {0x0300, 'A'}, {0x0200, 'B'}}) {
        TestRecord t(16, 8, kFloat);
        t.SetSettings(Settings(0, ""));
        t.rec.sizeFlags = c.flags;
        Render(t, 50);
        ExpectSources(
            t, [&](int32_t, int32_t) { return c.tag; }, "size flags " + std::to_string(c.flags));
    }
}

// What the frame looks like with the default image, to compare other renders against.
std::vector<uint32_t> DefaultFrame(int32_t part, uint32_t format) {
    // This drops any registration, so a test has to call DefaultFrame before it registers its own
    // picture. With no settings either, only the default image is left to use.
    HostRemoveFile(0, kName);
    TestRecord t(48, 32, format);
    // Only the part is set. Comparing with a frame from Render, which uses a total of 100, relies
    // on the record starting with that same total.
    t.rec.part = part;
    EXPECT_EQ(t.Run(EntryForKey("GradientWipe")), 0);
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 48; ++x) pixels.push_back(ReadPixelBgra(t.dest, x, y));
    return pixels;
}
// Reads the same 48 x 32 area in the same order as DefaultFrame, so the two vectors compare pixel
// by pixel. The record's frame must be at least that large.
std::vector<uint32_t> Pixels(TestRecord& t) {
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 48; ++x) pixels.push_back(ReadPixelBgra(t.dest, x, y));
    return pixels;
}

TEST_F(GradientWipe, NullSettingsUseSoftnessTenAndTheDefaultImage) {
    // This render has no settings at all; the one below spells out softness 10 and an empty path.
    // Equal pixels show that these are the values used for null settings.
    const auto expected = DefaultFrame(40, kFloat);
    TestRecord t(48, 32, kFloat);
    t.SetSettings(Settings(10, ""));
    Render(t, 40);
    EXPECT_EQ(Pixels(t), expected);
    // The default image is a ramp: the dark top-left shows B, the light bottom-right A.
    EXPECT_EQ(WhereFrom(t.dest, 0, 0), Origin('B', 0, 0));
    EXPECT_EQ(WhereFrom(t.dest, 47, 31), Origin('A', 47, 31));
}

TEST_F(GradientWipe, TheRegisteredFileTakesPrecedenceOverTheStoredPath) {
    const std::string black =
        Write(Temp("black.bmp"), Bmp24(4, 4, [](int32_t, int32_t) { return 0u; }));
    const std::string white =
        Write(Temp("white.bmp"), Bmp24(4, 4, [](int32_t, int32_t) { return 0xffffffu; }));
    // One record serves both renders and its stored path stays white, so the change from A to B
    // can come only from the registration. At p = 0.5 the white level 1 lies above the window and
    // the black level 0 below it.
    TestRecord t(48, 32, kFloat);
    t.SetSettings(Settings(0, white));
    Render(t, 50);
    ExpectSources(
        t, [](int32_t, int32_t) { return 'A'; }, "stored white picture");
    HostRegisterFile(0, kName, black);
    Render(t, 50);
    ExpectSources(
        t, [](int32_t, int32_t) { return 'B'; }, "registered black picture");
}

TEST_F(GradientWipe, AMissingFileFallsBackAndLosesItsRegistration) {
    const auto expected = DefaultFrame(40, kFloat);
    TestRecord t(48, 32, kFloat);
    // Neither this file nor the registered one below is written, so both sources fail. The
    // softness is 10 to match the null settings behind the expected frame.
    t.SetSettings(Settings(10, Temp("gone.bmp")));
    HostRegisterFile(0, kName, Temp("gone_too.bmp"));
    LeakGuard guard;
    Render(t, 40);
    guard.ExpectNoLeaks();
    EXPECT_EQ(Pixels(t), expected);
    // The two sources are treated differently: the registration goes, the path in the record
    // stays. The dialog clears both, as DialogDropsAFileThatIsGone shows.
    EXPECT_FALSE(HostIsFileRegistered(0, kName));
    // The settings keep the old path.
    EXPECT_EQ(std::string(*t.rec.settings + 2), Temp("gone.bmp"));
}

TEST_F(GradientWipe, DamagedPicturesGiveTheDefaultImage) {
    const auto expected = DefaultFrame(40, kFloat);
    // The damaged pictures are black on purpose. Using one after all would give level 0 everywhere
    // and a frame of B alone, while the default image still shows A at the bottom right at part
    // 40.
    auto bmp = Bmp24(32, 32, [](int32_t, int32_t) { return 0u; });
    bmp.resize(bmp.size() / 2);
    std::vector<uint8_t> png = Png(32, 32, [](int32_t, int32_t) { return 0u; });
    // The PNG signature and the IHDR chunk take 8 + 25 = 33 bytes, so offset 40 falls in the chunk
    // that follows them.
    png[40] ^= 0x55;
    for (const auto& bytes :
         {bmp, png, std::vector<uint8_t>{'G', 'I', 'F', '8'}, std::vector<uint8_t>{}}) {
        const std::string path = Write(Temp("damaged.img"), bytes);
        TestRecord t(48, 32, kFloat);
        t.SetSettings(Settings(10, path));
        LeakGuard guard;
        Render(t, 40);
        guard.ExpectNoLeaks();
        EXPECT_EQ(Pixels(t), expected) << bytes.size() << " bytes";
    }
}

TEST_F(GradientWipe, EightBitFramesAndFailedAllocationsLeakNothing) {
    HostRegisterFile(0, kName, Ramp(64, 4));
    for (uint32_t format : {FourCC("bgra"), FourCC("VUYA"), FourCC("argb")}) {
        TestRecord t(2000, 3, format);  // rows too long for the stack scratch
        LeakGuard guard;
        Render(t, 0);
        Render(t, 60);
        guard.ExpectNoLeaks();
    }
    // The record is made before any failure is armed, so the countdown below covers only what the
    // render allocates.
    TestRecord t(40, 20, FourCC("bgra"));
    for (int64_t n = 0; n < 12; ++n) {
        LeakGuard guard;
        // Lets n allocations succeed before one fails, so the loop moves the failure through the
        // first twelve. Render still expects the answer 0 for each.
        HostFailAllocationAfter(n);
        Render(t, 30);
        // Switches the failure off before the next round. This line runs even when the assertion
        // inside Render fails, because that assertion leaves Render only.
        HostFailAllocationAfter(-1);
        guard.ExpectNoLeaks();
    }
}

// ---- the dialog ----

std::string StoredPath(TestRecord& t) {
    return std::string(*t.rec.settings + 2);
}

TEST_F(GradientWipe, DialogStoresTheSoftnessCappedAt127) {
    TestRecord t(16, 8);
    HeadlessMainWindow();  // made on first use, and kept
    // Counted after the main window exists, so that window is not taken for one the dialog left
    // behind.
    const int64_t windows = HeadlessLiveWindows(), gdi = HeadlessLiveGdiObjects();
    const HostCounts before = HostLiveCounts();
    std::string shown;
    // The record has no settings, so both controls start at 10. Moving the slider (12) updates the
    // edit field (11), and typing updates the slider: 500 leaves it at its upper limit of 127.
    // Item 1 is the OK button and gives the result 0.
    const int32_t code = RunSetupScript(t, EntryForKey("GradientWipe"),
                                        "show title\nshow 14\nshow 11\nshow 12\n"
                                        "slide 12 40\nshow 11\ntype 11 500\nshow 12\nclick 1\n",
                                        &shown);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(shown,
              "title: Gradient Wipe Settings\n14: Softness:\n11: 10\n12: 10\n"
              "11: 40\n12: 127\n");
    ASSERT_NE(t.rec.settings, nullptr);
    EXPECT_EQ(HostFunctionTables()->memoryFuncs->getHandleSize(t.rec.settings), 262);
    EXPECT_EQ(SettingsField(t, 0), 127);
    EXPECT_EQ(StoredPath(t), "");
    // Only the settings handle outlives the dialog.
    const HostCounts after = HostLiveCounts();
    // The extra handle is the settings block that OK created, which now belongs to the record.
    EXPECT_EQ(after.handles, before.handles + 1);
    EXPECT_EQ(after.blocks, before.blocks);
    EXPECT_EQ(after.frames, before.frames);
    EXPECT_EQ(HeadlessLiveWindows(), windows);
    EXPECT_EQ(HeadlessLiveGdiObjects(), gdi);
}

TEST_F(GradientWipe, DialogPicksAFileAndRegistersIt) {
    const std::string picture = Ramp(64, 4);
    TestRecord t(16, 8);
    t.SetSettings(Settings(33, ""));
    // The beep count is shared between tests, so it is reset to count only the refused pick.
    HeadlessResetBeeps();
    // With the leading slash this makes 301 characters, more than the 260 bytes of the path field
    // can hold.
    const std::string longPath(300, 'q');
    const int32_t code = RunSetupScript(t, EntryForKey("GradientWipe"),
                                        "file " + picture +
                                            "\nclick 10\n"
                                            "file cancel\nclick 10\n"  // keeps the pick
                                            "file /" +
                                            longPath +
                                            "\nclick 10\n"  // refused: beep
                                            "paint\nclick 1\n");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(HeadlessBeepCount(), 1);
    // The script never touches the softness, so OK must write back the stored 33 rather than the
    // default 10.
    EXPECT_EQ(SettingsField(t, 0), 33);
    EXPECT_EQ(StoredPath(t), picture);
    EXPECT_EQ(HostRegisteredFile(0, kName), picture);
}

TEST_F(GradientWipe, CancelLeavesSettingsAndRegistrationAlone) {
    const std::string first = Ramp(64, 4);
    const std::string second =
        Write(Temp("second.bmp"), Bmp24(2, 2, [](int32_t, int32_t) { return 0u; }));
    TestRecord t(16, 8);
    const auto bytes = Settings(20, first);
    t.SetSettings(bytes);
    HostRegisterFile(0, kName, first);
    // Both the softness and the picture are changed before item 2, Cancel, is clicked. Its result
    // is 1, where OK gives 0.
    const int32_t code = RunSetupScript(t, EntryForKey("GradientWipe"),
                                        "type 11 90\nfile " + second + "\nclick 10\nclick 2\n");
    EXPECT_EQ(code, 1);
    // Compares the whole block, so a change in the unused bytes after the path would show as well.
    EXPECT_EQ(std::vector<uint8_t>(*t.rec.settings, *t.rec.settings + 262), bytes);
    EXPECT_EQ(HostRegisteredFile(0, kName), first);
}

TEST_F(GradientWipe, DialogDropsAFileThatIsGone) {
    TestRecord t(16, 8);
    t.SetSettings(Settings(20, Temp("vanished.bmp")));
    HostRegisterFile(0, kName, Temp("vanished.bmp"));
    // OK is clicked with nothing else touched, so the dialog itself has to notice that the file is
    // missing.
    EXPECT_EQ(RunSetupScript(t, EntryForKey("GradientWipe"), "click 1\n"), 0);
    EXPECT_EQ(StoredPath(t), "");
    EXPECT_FALSE(HostIsFileRegistered(0, kName));
}

// The preview box shows the picked picture, else the default image.
TEST_F(GradientWipe, PreviewShowsThePictureOrTheDefaultImage) {
    const std::string white =
        Write(Temp("preview_white.bmp"), Bmp24(4, 4, [](int32_t, int32_t) { return 0xffffffu; }));
    for (const bool picked : {true, false}) {
        TestRecord t(16, 8);
        t.SetSettings(Settings(10, picked ? white : ""));
        COLORREF topLeft = 0, bottomRight = 0;
        // The dialog exists only while the setup call runs, so its pixels are read in here and
        // kept in the outer variables. The driver must also close the dialog; it uses Cancel,
        // hence the expected result of 1.
        ModalDriver previous = HeadlessSetModalDriver([&](HWND dialog) {
            HeadlessPaint(dialog);
            EXPECT_EQ(Utf16ToUtf8(HeadlessWindowText(GetDlgItem(dialog, 10))), "Select Image...");
            // The samples lie three pixels in from each edge, clear of the border. A rectangle's
            // right and bottom are exclusive, so the last column is right - 1 and the sample is at
            // right - 4.
            const RECT box = ControlRectInDialog(dialog, 13);
            topLeft = HeadlessClientPixel(dialog, box.left + 3, box.top + 3);
            bottomRight = HeadlessClientPixel(dialog, box.right - 4, box.bottom - 4);
            HeadlessClick(dialog, 2);
            return false;
        });
        EXPECT_EQ(t.Run(EntryForKey("GradientWipe"), kSetup), 1);
        // The driver refers to this test's local variables, so it must not stay installed after
        // they are gone.
        HeadlessSetModalDriver(previous);
        if (picked) {
            EXPECT_EQ(topLeft, RGB(255, 255, 255));
            EXPECT_EQ(bottomRight, RGB(255, 255, 255));
        } else {  // the ramp: dark at the top-left, light at the bottom-right
            EXPECT_LT(GetRValue(topLeft), 100) << std::hex << topLeft;
            EXPECT_GT(GetRValue(bottomRight), 200) << std::hex << bottomRight;
        }
    }
}

// Without the default image (its frame cannot be made) the box gets thin diagonal lines: rows
// EE, DD, BB, 77, 1-bits in the window colour, 0-bits black.
TEST_F(GradientWipe, PreviewFallsBackToTheHatch) {
    TestRecord t(16, 8);
    std::vector<std::string> rows;
    ModalDriver previous = HeadlessSetModalDriver([&](HWND dialog) {
        // Armed only around the paint, so that creating the dialog and closing it are not
        // affected.
        HostFailAllocationAfter(0);  // the default image's frame
        HeadlessPaint(dialog);
        HostFailAllocationAfter(-1);
        const RECT box = ControlRectInDialog(dialog, 13);
        const COLORREF window = GetSysColor(COLOR_WINDOW);
        // The hatch repeats every 4 rows and every 4 columns, so this block covers the full
        // pattern.
        for (int y = 0; y < 4; ++y) {
            std::string row;
            for (int x = 0; x < 8; ++x) {
                const COLORREF c = HeadlessClientPixel(dialog, box.left + 2 + x, box.top + 2 + y);
                // Any other colour becomes a question mark, which makes the counts of 2 and 6
                // below fail.
                row += c == window ? '1' : c == RGB(0, 0, 0) ? '0' : '?';
            }
            rows.push_back(row);
        }
        HeadlessClick(dialog, 2);
        return false;
    });
    EXPECT_EQ(t.Run(EntryForKey("GradientWipe"), kSetup), 1);
    HeadlessSetModalDriver(previous);
    // Stops here if the driver never ran, before the loop indexes rows that are not there.
    ASSERT_EQ(rows.size(), 4u);
    // Two black pixels in every 8, one step further left on each row down, wherever the
    // brush's origin lies.
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(std::count(rows[size_t(y)].begin(), rows[size_t(y)].end(), '0'), 2)
            << rows[size_t(y)];
        EXPECT_EQ(std::count(rows[size_t(y)].begin(), rows[size_t(y)].end(), '1'), 6)
            << rows[size_t(y)];
        if (y == 0) continue;
        // EE has its zero bits at positions 3 and 7, DD at 2 and 6: each pixel equals the one up
        // and to the right. The wrap at 8 holds for any brush origin because the pattern has a
        // period of 4.
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(rows[size_t(y)][size_t(x)], rows[size_t(y - 1)][size_t((x + 1) % 8)])
                << "row " << y;
    }
}

TEST_F(GradientWipe, AnswersTheTwelveFormats) {
    TestRecord t(8, 8);
    // The query takes its list position from formatIndex and puts its answer in pixelFormat;
    // position 8 is the 8-bit VUYA.
    t.rec.formatIndex = 8;
    EXPECT_EQ(t.Run(EntryForKey("GradientWipe"), kGetPixelFormat), 0);
    EXPECT_EQ(t.rec.pixelFormat, FourCC("VUYA"));
}

}  // namespace
