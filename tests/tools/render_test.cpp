// `transitions render` and `sheet` as a host: images in, one frame out, byte for byte where the
// transition copies a source, with the host's counts back where they were after each call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "tests/support/picture_files.h"
#include "tests/tools/command_runner.h"

namespace {

using tooltest::Picture;
using tooltest::RunCommand;

std::string Path(const std::string& name) {
    return tooltest::TempDir() + "/" + name;
}

// Transitions whose frame at part 0 is image A exactly, whichever is registered first.
std::string TransitionShowingAAtZero() {
    return tooltest::FirstRegistered({"Wipe", "Slide", "Push", "Iris Box", "Barn Doors",
                                      "Clock Wipe", "Band Wipe", "Cross Dissolve"});
}

using tooltest::FirstDifference;

TEST(RenderCommand, PamRoundTripAtPartZeroGivesAExactly) {
    const std::string name = TransitionShowingAAtZero();
    if (name.empty()) GTEST_SKIP() << "no transition that shows A at part 0 is registered yet";
    // Odd sizes and more than 256 columns, so row order, stride and the high position bits count.
    const Picture a = tooltest::PositionPicture(301, 37, 0),
                  b = tooltest::PositionPicture(301, 37, 1);
    tooltest::WriteFile(Path("pos_a.pam"), tooltest::PamBytes(a));
    tooltest::WriteFile(Path("pos_b.pam"), tooltest::PamBytes(b));
    const auto r = RunCommand({"render", name, "-a", Path("pos_a.pam"), "-b", Path("pos_b.pam"),
                               "--part", "0", "--check-leaks", "-o", Path("pos_out.pam")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(FirstDifference(tooltest::ReadPam(Path("pos_out.pam")), a), "") << name;
}

TEST(RenderCommand, PngAndPpmInputsReadAsTheSamePixels) {
    const std::string name = TransitionShowingAAtZero();
    if (name.empty()) GTEST_SKIP() << "no transition that shows A at part 0 is registered yet";
    // The built-in picture written as PNG and as PAM; read back through render at part 0.
    ASSERT_EQ(RunCommand({"picture", "A", "--size", "64x40", "-o", Path("pic.png")}).status, 0);
    ASSERT_EQ(RunCommand({"picture", "A", "--size", "64x40", "-o", Path("pic.pam")}).status, 0);
    const Picture want = tooltest::ReadPam(Path("pic.pam"));
    ASSERT_EQ(want.width, 64);
    const auto r = RunCommand(
        {"render", name, "-a", Path("pic.png"), "--part", "0", "-o", Path("from_png.pam")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(tooltest::ReadPam(Path("from_png.pam")).rgba, want.rgba);

    // PPM P6 with a 16-bit maxval: no alpha (opaque), samples scaled to 8 bits.
    std::string ppm = "P6\n# comment\n3 2\n65535\n";
    for (int i = 0; i < 6; ++i)
        for (int c = 0; c < 3; ++c) ppm.append({char(i * 40 + c * 10), char(0x55)});
    tooltest::WriteFile(Path("wide.ppm"), ppm);
    const auto p = RunCommand(
        {"render", name, "-a", Path("wide.ppm"), "--part", "0", "-o", Path("from_ppm.pam")});
    ASSERT_EQ(p.status, 0) << p.err;
    const Picture got = tooltest::ReadPam(Path("from_ppm.pam"));
    ASSERT_EQ(got.width, 3);
    ASSERT_EQ(got.height, 2);
    for (int i = 0; i < 6; ++i)
        for (int c = 0; c < 3; ++c) {
            const int sample = (i * 40 + c * 10) << 8 | 0x55;
            EXPECT_EQ(got.rgba[size_t(i) * 4 + size_t(c)], (sample * 255 + 32767) / 65535) << i;
        }
    EXPECT_EQ(got.rgba[3], 255);
}

std::string FromHex(const std::string& hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(char(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

TEST(RenderCommand, PngVariantsReadAsRgba) {
    // Tiny PNGs of the other colour types, bit depths and interlacing, each read through
    // libpng's transforms into 8-bit RGBA.
    const std::string name = TransitionShowingAAtZero();
    if (name.empty()) GTEST_SKIP() << "no transition that shows A at part 0 is registered yet";
    const struct {
        const char* label;
        const char* hex;
        std::vector<int> rgba;
    } cases[] = {
        {"gray 8-bit",
         "89504e470d0a1a0a0000000d4948445200000002000000010800000000d14920560000000b49444154789c63"
         "e03a010000df00d34b21a5490000000049454e44ae426082",
         {10, 10, 10, 255, 200, 200, 200, 255}},
        {"gray 1-bit",
         "89504e470d0a1a0a0000000d4948445200000008000000010100000000cb7bd2ee0000000a49444154789c63"
         "58000000a200a1dc8db1cc0000000049454e44ae426082",
         {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255,
          0,   0,   0,   255, 0, 0, 0, 255, 0,   0,   0,   255, 0, 0, 0, 255}},
        {"gray and alpha 16-bit",
         "89504e470d0a1a0a0000000d4948445200000001000000011004000000e58cd0410000000d49444154789c63"
         "6860f8ff1f000502027f165ec4650000000049454e44ae426082",
         {128, 128, 128, 255}},
        {"palette with transparency",
         "89504e470d0a1a0a0000000d4948445200000002000000010803000000c3fc8fb800000006504c5445ff0000"
         "0000ff6ca1fd8e0000000174524e5380ad5e5b460000000b49444154789c636060040000040002bf7a3f4a00"
         "00000049454e44ae426082",
         {255, 0, 0, 128, 0, 0, 255, 255}},
        {"RGB 16-bit",
         "89504e470d0a1a0a0000000d4948445200000001000000011002000000c0e78f9d0000000f49444154789c63"
         "f8cfc0c850df000007830200c47947950000000049454e44ae426082",
         {255, 1, 127, 255}},
        {"interlaced RGBA",
         "89504e470d0a1a0a0000000d4948445200000003000000030806000001212f85290000002549444154789c15"
         "c7411100000cc2b0ca410e1271cac6233d0054b210350fef790bab7e790732ce1000099d9dea000000004945"
         "4e44ae426082",
         {0,  0,   40,  255, 80, 0,   40, 255, 160, 0,   40, 255, 0,  80,  40,  255, 80, 80,
          40, 255, 160, 80,  40, 255, 0,  160, 40,  255, 80, 160, 40, 255, 160, 160, 40, 255}},
    };
    for (const auto& c : cases) {
        tooltest::WriteFile(Path("variant.png"), FromHex(c.hex));
        const auto r = RunCommand(
            {"render", name, "-a", Path("variant.png"), "--part", "0", "-o", Path("variant.pam")});
        ASSERT_EQ(r.status, 0) << c.label << ": " << r.err;
        const Picture got = tooltest::ReadPam(Path("variant.pam"));
        EXPECT_EQ(std::vector<int>(got.rgba.begin(), got.rgba.end()), c.rgba) << c.label;
    }
}

TEST(RenderCommand, SizeScalesInputsAndDefaultsToA) {
    const std::string name = TransitionShowingAAtZero();
    if (name.empty()) GTEST_SKIP() << "no transition registered yet";
    tooltest::WriteFile(Path("small_a.pam"),
                        tooltest::PamBytes(tooltest::PositionPicture(20, 10, 0)));
    auto r = RunCommand({"render", name, "-a", Path("small_a.pam"), "-o", Path("s1.pam")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(tooltest::ReadPam(Path("s1.pam")).width, 20);
    r = RunCommand(
        {"render", name, "-a", Path("small_a.pam"), "--size", "33x17", "-o", Path("s2.pam")});
    ASSERT_EQ(r.status, 0) << r.err;
    const Picture scaled = tooltest::ReadPam(Path("s2.pam"));
    EXPECT_EQ(scaled.width, 33);
    EXPECT_EQ(scaled.height, 17);
    r = RunCommand({"render", name, "-o", Path("builtin.png")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(tooltest::ReadFile(Path("builtin.png")).substr(1, 3), "PNG");
}

TEST(RenderCommand, PictureOrientationReachesTheTransitionUnchanged) {
    // Wipe shows B first at the corner the direction names; picture (x, y), y down from the top,
    // must be the image's (x, y) on the way in and on the way out.
    if (tooltest::FirstRegistered({"Wipe"}).empty()) GTEST_SKIP() << "Wipe is not registered yet";
    const int w = 40, h = 30;
    tooltest::WriteFile(Path("o_a.pam"), tooltest::PamBytes(tooltest::PositionPicture(w, h, 0)));
    tooltest::WriteFile(Path("o_b.pam"), tooltest::PamBytes(tooltest::PositionPicture(w, h, 1)));
    const struct {
        const char* direction;
        int x, y;  // the corner where B shows
    } cases[] = {{"top-left", 0, 0},
                 {"top-right", w - 1, 0},
                 {"bottom-right", w - 1, h - 1},
                 {"bottom-left", 0, h - 1}};
    for (const auto& c : cases) {
        const auto r =
            RunCommand({"render", "Wipe", "-a", Path("o_a.pam"), "-b", Path("o_b.pam"),
                        "--direction", c.direction, "--part", "30", "-o", Path("o.pam")});
        ASSERT_EQ(r.status, 0) << r.err;
        const Picture out = tooltest::ReadPam(Path("o.pam"));
        ASSERT_EQ(out.width, w);
        for (int cx : {0, w - 1})
            for (int cy : {0, h - 1}) {
                const bool fromB = cx == c.x && cy == c.y;
                const std::string want = std::string(fromB ? "B" : "A") + " at (" +
                                         std::to_string(cx) + ", " + std::to_string(cy) + ")";
                EXPECT_EQ(tooltest::Origin(out.At(cx, cy)), want)
                    << c.direction << ": pixel (" << cx << ", " << cy << ")";
            }
    }
}

TEST(RenderCommand, FormatConversionRoundTripsRgbExactly) {
    // A and B go into the frames' format and the destination comes back to "bgra": for the RGB
    // codes of 8, 16 and 32 bits a frame that is A is A again, byte for byte.
    const std::string name = TransitionShowingAAtZero();
    if (name.empty()) GTEST_SKIP() << "no transition that shows A at part 0 is registered yet";
    const Picture a = tooltest::PositionPicture(37, 11, 0);
    tooltest::WriteFile(Path("f_a.pam"), tooltest::PamBytes(a));
    for (const char* format : {"bgra", "argb", "Bgra", "BGra"}) {
        const auto r = RunCommand({"render", name, "-a", Path("f_a.pam"), "--part", "0", "--format",
                                   format, "-o", Path("f_out.pam")});
        ASSERT_TRUE(r.status == 0 || r.status == 3) << format << ": " << r.err;
        if (r.status == 3) continue;  // the transition does not render in this format
        EXPECT_EQ(FirstDifference(tooltest::ReadPam(Path("f_out.pam")), a), "") << format;
    }
}

TEST(RenderCommand, FormatConversionThroughYuvStaysClose) {
    // YUV frames: the pictures go through the colour matrices and back, within a few code values.
    const std::string name = TransitionShowingAAtZero();
    if (name.empty()) GTEST_SKIP() << "no transition that shows A at part 0 is registered yet";
    const Picture a = tooltest::PositionPicture(37, 11, 0);
    tooltest::WriteFile(Path("y_a.pam"), tooltest::PamBytes(a));
    const struct {
        const char* format;
        int tolerance;
    } cases[] = {{"VUya", 1}, {"vUYa", 1}, {"vuya", 3}, {"VUYA", 3}, {"Vuya", 1}};
    for (const auto& c : cases) {
        const auto r = RunCommand({"render", name, "-a", Path("y_a.pam"), "--part", "0", "--format",
                                   c.format, "-o", Path("y_out.pam")});
        ASSERT_TRUE(r.status == 0 || r.status == 3) << c.format << ": " << r.err;
        if (r.status == 3) continue;
        const Picture got = tooltest::ReadPam(Path("y_out.pam"));
        ASSERT_EQ(got.rgba.size(), a.rgba.size()) << c.format;
        int worst = 0;
        for (size_t i = 0; i < a.rgba.size(); ++i)
            worst = std::max(worst, std::abs(int(got.rgba[i]) - int(a.rgba[i])));
        EXPECT_LE(worst, c.tolerance) << c.format;
    }
}

TEST(RenderCommand, NonZeroResultExitsThreeAndStillWritesTheFrame) {
    if (tooltest::FirstRegistered({"Cross Dissolve"}).empty())
        GTEST_SKIP() << "Cross Dissolve is not registered yet";
    // Cross Dissolve answers -100 for a 16-bit destination.
    const auto r = RunCommand(
        {"render", "Cross Dissolve", "--size", "16x8", "--format", "Bgra", "-o", Path("cd.pam")});
    if (r.status == 2) GTEST_SKIP() << "the host cannot make 16-bit frames yet: " << r.err;
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_NE(r.err.find("returned -100"), std::string::npos) << r.err;
    EXPECT_EQ(tooltest::ReadPam(Path("cd.pam")).width, 16);
}

TEST(SheetCommand, EveryRegisteredTransitionRendersWithoutLeaks) {
    // Every registered transition, three progress points, small cells; a cell whose entry
    // returns non-zero is marked (exit 3), a leak fails (exit 4), and nothing crashes.
    const auto r =
        RunCommand({"sheet", "--size", "24x16", "--check-leaks", "-o", Path("sheet.png")});
    EXPECT_TRUE(r.status == 0 || r.status == 3) << "status " << r.status << "\n" << r.err;
    EXPECT_EQ(r.err.find("left host objects alive"), std::string::npos) << r.err;
    EXPECT_EQ(tooltest::ReadFile(Path("sheet.png")).substr(1, 3), "PNG");
}

TEST(RenderCommand, FailedAllocationsLeaveNothingBehind) {
    // Each registered transition with one host allocation of the call failing: it may give up
    // (exit 3) but must release what it made and never crash.
    const auto lines = tooltest::Lines(RunCommand({"list"}).out);
    if (lines.empty()) GTEST_SKIP() << "no transition registered yet";
    for (const std::string& line : lines) {
        const std::string name = line.substr(line.rfind('\t') + 1);
        for (const char* n : {"0", "1", "3"}) {
            const auto r = RunCommand({"render", name, "--size", "24x16", "--fail-allocation", n,
                                       "--check-leaks", "-o", Path("fail.pam")});
            EXPECT_TRUE(r.status == 0 || r.status == 3)
                << name << " with allocation " << n << " failing: status " << r.status << "\n"
                << r.err;
        }
    }
}

TEST(SheetCommand, CellsOfAFailingEntryAreMarked) {
    if (tooltest::FirstRegistered({"Cross Dissolve"}).empty())
        GTEST_SKIP() << "Cross Dissolve is not registered yet";
    // Cross Dissolve answers -100 in a 16-bit format: the sheet is still written, exit 3.
    const auto r = RunCommand({"sheet", "--only", "Cross Dissolve", "--format", "Bgra", "--size",
                               "24x16", "-o", Path("marked.pam")});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(tooltest::Lines(r.err).size(), 3u) << r.err;
    EXPECT_NE(r.err.find("Cross Dissolve at 50% returned -100"), std::string::npos) << r.err;
    const Picture sheet = tooltest::ReadPam(Path("marked.pam"));
    ASSERT_GT(sheet.width, 0);
    // The red frame around the first cell (3 pixels outside its top-left corner).
    const int x = 8 + 4 - 2, y = 8 + 7 + 5 + 8 + 7 + 5 - 2;
    const uint8_t* px = sheet.At(x, y);
    EXPECT_TRUE(px[0] > 200 && px[1] < 80 && px[2] < 80)
        << "pixel (" << x << ", " << y << ") is " << int(px[0]) << "," << int(px[1]) << ","
        << int(px[2]);
}

TEST(SheetCommand, OnlyPicksTheNamedTransitions) {
    const std::string name = TransitionShowingAAtZero();
    if (name.empty()) GTEST_SKIP() << "no transition registered yet";
    const auto r = RunCommand({"sheet", "--only", name, "--size", "30x20", "-o", Path("one.pam")});
    ASSERT_EQ(r.status, 0) << r.err;
    const Picture one = tooltest::ReadPam(Path("one.pam"));
    // One block of three 30-pixel cells with the gaps around them.
    EXPECT_EQ(one.width, 3 * 30 + 2 * 8 + 2 * 8 + 8);
}

}  // namespace

namespace {

// --depth 16 writes what a float frame holds at 16 bits a sample: at part 0 that is A with every
// 8-bit value v as v * 257, in a PAM with maxval 65535 and in a 16-bit PNG.
TEST(RenderCommand, DepthSixteenKeepsTheFloatFrame) {
    const Picture a = tooltest::PositionPicture(21, 13, 0);
    tooltest::WriteFile(Path("d_a.pam"), tooltest::PamBytes(a));
    for (const char* out : {"d16.pam", "d16.png"}) {
        const auto r = RunCommand({"render", "Cross Dissolve", "-a", Path("d_a.pam"), "--part", "0",
                                   "--format", "BGra", "--depth", "16", "-o", Path(out)});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    const std::string pam = tooltest::ReadFile(Path("d16.pam"));
    const size_t end = pam.find("ENDHDR\n");
    ASSERT_NE(pam.find("MAXVAL 65535\n"), std::string::npos);
    ASSERT_EQ(pam.size() - end - 7, a.rgba.size() * 2);
    for (size_t i = 0; i < a.rgba.size(); ++i) {
        const unsigned v =
            unsigned(uint8_t(pam[end + 7 + 2 * i])) << 8 | uint8_t(pam[end + 8 + 2 * i]);
        ASSERT_EQ(v, a.rgba[i] * 257u) << "sample " << i;
    }
    const std::string png = tooltest::ReadFile(Path("d16.png"));
    ASSERT_GT(png.size(), 26u);
    EXPECT_EQ(int(png[24]), 16);  // bit depth in IHDR
    EXPECT_EQ(int(png[25]), 6);   // RGB with alpha
    EXPECT_EQ(RunCommand({"render", "Wipe", "--depth", "12", "-o", Path("d12.png")}).status, 2);
}

}  // namespace

namespace {

// BMP and JPEG inputs read as the same pictures the host's reader makes of them: a BMP exactly,
// a JPEG of flat colour within the codec's rounding.
TEST(RenderCommand, BmpAndJpegInputs) {
    const std::string name = TransitionShowingAAtZero();
    if (name.empty()) GTEST_SKIP() << "no transition that shows A at part 0 is registered yet";
    const auto colour = [](int32_t x, int32_t y) {
        return uint32_t(x * 9) << 16 | uint32_t(y * 7) << 8 | 0x40;
    };
    const std::string bmp =
        test_pictures::Write(Path("in.bmp"), test_pictures::Bmp24(23, 11, colour));
    auto r = RunCommand({"render", name, "-a", bmp, "--part", "0", "-o", Path("bmp_out.pam")});
    ASSERT_EQ(r.status, 0) << r.err;
    const Picture fromBmp = tooltest::ReadPam(Path("bmp_out.pam"));
    ASSERT_EQ(fromBmp.width, 23);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 23; ++x) {
            const uint32_t want = colour(x, y);
            const uint8_t* px = fromBmp.At(x, y);
            ASSERT_EQ(px[0], want >> 16) << x << "," << y;
            ASSERT_EQ(px[1], uint8_t(want >> 8)) << x << "," << y;
            ASSERT_EQ(px[2], uint8_t(want)) << x << "," << y;
        }
    // A flat grey JPEG made by ffmpeg from a PAM of ours.
    Picture grey{16, 16, std::vector<uint8_t>(16 * 16 * 4, 128)};
    for (size_t i = 3; i < grey.rgba.size(); i += 4) grey.rgba[i] = 255;
    tooltest::WriteFile(Path("grey.pam"), tooltest::PamBytes(grey));
    ASSERT_EQ(std::system(("ffmpeg -v error -y -i " + tooltest::Quote(Path("grey.pam")) + " " +
                           tooltest::Quote(Path("grey.jpg")))
                              .c_str()),
              0);
    r = RunCommand(
        {"render", name, "-a", Path("grey.jpg"), "--part", "0", "-o", Path("jpg_out.pam")});
    ASSERT_EQ(r.status, 0) << r.err;
    const Picture fromJpeg = tooltest::ReadPam(Path("jpg_out.pam"));
    ASSERT_EQ(fromJpeg.width, 16);
    EXPECT_NEAR(fromJpeg.At(8, 8)[0], 128, 3);
    EXPECT_EQ(fromJpeg.At(8, 8)[3], 255);
}

}  // namespace
