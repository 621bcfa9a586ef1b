// The host's image reader: PNG, JPEG and BMP files decoded by content and scaled into a frame.
#include "host/image_reader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "contract/host/tavl.h"
#include "contract/host/utility.h"
#include "contract/record.h"
#include "host/host_api.h"
#include "tests/support/patterns.h"
#include "tests/support/picture_files.h"
#include "tests/support/replaced_operator_new.h"

// This program's operator new notes the largest request while a decode is watched, to show
// that a picture's declared size is checked before its memory is asked for.
namespace {
// Both values are atomic because operator new may be called from any thread of the program,
// including ones a library starts.
std::atomic<bool> g_watching{false};
std::atomic<size_t> g_largest{0};
}  // namespace
// Requests made while nobody is watching leave the maximum alone, so a test can limit the
// measurement to a single call.
bool OnOperatorNew(size_t size, const void*) {
    if (g_watching.load() && size > g_largest.load()) g_largest.store(size);
    return true;
}

namespace {

using namespace test_pictures;

// Red grows with the column and green with the row, so a flipped, mirrored or shifted picture does
// not compare equal. Each channel stays within its byte up to column 12 (240) and row 8 (240),
// which covers the 7 x 5 pictures whose pixels are compared.
uint32_t Colour(int32_t x, int32_t y) {
    return uint32_t(x * 20) << 16 | uint32_t(y * 30) << 8 | 77;
}

std::string Temp(const char* name) {
    return test_pictures::TempPath(name);
}

TEST(ImageReader, DecodesPngAndBmpByContent) {
    // The second entry holds PNG bytes under a .bmp name, so a reader that trusted the extension
    // would fail on it.
    for (const auto& [name, bytes] : {std::pair{"reader.png", Png(7, 5, Colour)},
                                      std::pair{"reader_png.bmp", Png(7, 5, Colour)},
                                      std::pair{"reader.bmp", Bmp24(7, 5, Colour)}}) {
        DecodedImage image;
        const std::string path = Write(Temp(name), bytes);
        // The skip also looks at the content: 0x89 is the first byte of the PNG signature, so the
        // misnamed file is skipped along with the real one.
        if (bytes[0] == 0x89 && !HostReadsPng()) continue;  // a host built without the library
        ASSERT_TRUE(HostDecodeImageFile(path, &image)) << name;
        ASSERT_EQ(image.width, 7);
        ASSERT_EQ(image.height, 5);
        // Decoded pixels are packed without padding, top row first, so pixel (x, y) is at y * 7 +
        // x. The expected alpha is always 0xff, as the colours carry none.
        for (int32_t y = 0; y < 5; ++y)
            for (int32_t x = 0; x < 7; ++x)
                ASSERT_EQ(image.pixels[size_t(y * 7 + x)], 0xff000000u | Colour(x, y))
                    << name << " (" << x << ", " << y << ")";
    }
}

// A 16 x 8 baseline JPEG made once with the system's encoder at quality 100: the left 8 x 8
// block black, the right one white.
const uint8_t kBlackWhiteJpeg[] = {
    0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01,
    0x00, 0x01, 0x00, 0x00, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0xff, 0xdb, 0x00, 0x43, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0xff, 0xc0,
    0x00, 0x11, 0x08, 0x00, 0x08, 0x00, 0x10, 0x03, 0x01, 0x11, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11,
    0x01, 0xff, 0xc4, 0x00, 0x14, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0b, 0xff, 0xc4, 0x00, 0x14, 0x10, 0x01, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xc4, 0x00,
    0x14, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0xff, 0xc4, 0x00, 0x14, 0x11, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xda, 0x00, 0x0c, 0x03, 0x01, 0x00,
    0x02, 0x11, 0x03, 0x11, 0x00, 0x3f, 0x00, 0x3f, 0xf0, 0x3f, 0xc0, 0x3f, 0xff, 0xd9};

TEST(ImageReader, DecodesJpeg) {
    if (!HostReadsJpeg()) GTEST_SKIP() << "host built without the JPEG library";
    DecodedImage image;
    const std::vector<uint8_t> bytes(std::begin(kBlackWhiteJpeg), std::end(kBlackWhiteJpeg));
    ASSERT_TRUE(HostDecodeImageFile(Write(Temp("black_white.jpg"), bytes), &image));
    ASSERT_EQ(image.width, 16);
    ASSERT_EQ(image.height, 8);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 16; ++x) {
            const uint32_t v = image.pixels[size_t(y * 16 + x)];
            // Looking at one channel is enough for black and white. JPEG is lossy, so a margin of
            // 8 levels is allowed at either end.
            const int level = int(v & 0xff);
            EXPECT_EQ(v >> 24, 0xffu);
            if (x < 8) {
                EXPECT_LE(level, 8) << x << ", " << y;
            } else {
                EXPECT_GE(level, 247) << x << ", " << y;
            }
        }
    // Cut short, it is refused without a crash.
    const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 200);
    // The first 200 bytes include the frame header with the picture's size but end among the
    // Huffman tables, before any scan data.
    EXPECT_FALSE(HostDecodeImageFile(Write(Temp("cut.jpg"), cut), &image));
}

TEST(ImageReader, MissingDamagedAndTruncatedFilesAreRefused) {
    DecodedImage image;
    EXPECT_FALSE(HostDecodeImageFile(Temp("does_not_exist.png"), &image));
    EXPECT_FALSE(HostDecodeImageFile(testing::TempDir(), &image));  // a directory
    const auto png = Png(16, 16, Colour), bmp = Bmp24(16, 16, Colour);
    // These 11 bytes are only the beginning of a JPEG header, so this one is incomplete even
    // before it is cut.
    const std::vector<uint8_t> jpeg = {0xff, 0xd8, 0xff, 0xe0, 0, 16, 'J', 'F', 'I', 'F', 0};
    // Nine bytes is one more than the PNG signature, so the type can be recognised but nothing
    // after it can be read. Dropping 30 bytes from the bitmap leaves its last row of 48 bytes
    // incomplete.
    for (const auto* whole : {&png, &bmp, &jpeg})
        for (size_t cut : {size_t(1), size_t(9), whole->size() / 2, whole->size() - 30}) {
            // For the 11-byte JPEG, size - 30 wraps round to a huge unsigned value; this test
            // skips it before it is used as an iterator offset.
            if (cut >= whole->size() || cut == 0) continue;
            std::vector<uint8_t> part(whole->begin(), whole->begin() + long(cut));
            EXPECT_FALSE(HostDecodeImageFile(Write(Temp("cut.img"), part), &image)) << cut;
        }
    std::vector<uint8_t> noise(4000);
    // The pattern is the same on every run and starts with 7 and 138, which is not the signature
    // of a PNG, JPEG or BMP file.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = uint8_t(i * 131 + 7);
    EXPECT_FALSE(HostDecodeImageFile(Write(Temp("noise.img"), noise), &image));
}

// Small files declaring huge pictures: refused, and no allocation on the way is larger than the
// file could justify. Each is within the side limit, and all but the first within the pixel
// limit too, so only the check against the file's size stands between them and the memory.
TEST(ImageReader, SmallFilesClaimingHugePicturesAreRefusedBeforeAllocating) {
    // The loop below decides from the first letter of the name whether PNG support is needed, so
    // PNG entries must keep a name starting with p.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> bombs;
    {
        auto png = Png(1, 1, Colour);  // the header alone, claiming 16384 x 16384, then 8192 x 8192
        // The kept part is the 8-byte signature and the 25-byte IHDR chunk: 4 bytes of length, 4
        // of type, 13 of data and 4 of checksum. Only the signature is copied into the files built
        // below.
        png.resize(8 + 25);
        for (uint32_t side : {16384u, 8192u}) {
            std::vector<uint8_t> header;
            PutBe32(header, side), PutBe32(header, side);
            // After width and height come bit depth 8, colour type 2 (RGB), and zeros for
            // compression, filter and interlace, so the header is valid apart from the size it
            // claims.
            header.insert(header.end(), {8, 2, 0, 0, 0});
            std::vector<uint8_t> file(png.begin(), png.begin() + 8);
            Chunk(file, "IHDR", header);
            // The data is a zlib header followed by an empty stored block, so the stream starts
            // properly but delivers no pixels.
            Chunk(file, "IDAT", {0x78, 0x01, 0x00, 0x00, 0x00, 0xff, 0xff});
            bombs.emplace_back("png " + std::to_string(side), file);
        }
    }
    if (HostReadsJpeg()) {  // the 16 x 8 picture's frame header claiming 8000 x 8000
        std::vector<uint8_t> jpeg(std::begin(kBlackWhiteJpeg), std::end(kBlackWhiteJpeg));
        // The frame header marker is followed by two bytes of length and one of precision, which
        // puts the height at + 5 and the width at + 7, high byte first. 8000 is stored as 0x1f,
        // 0x40. The loop bound keeps the last patched byte, i + 8, inside the file.
        for (size_t i = 0; i + 8 < jpeg.size(); ++i)
            if (jpeg[i] == 0xff && jpeg[i + 1] == 0xc0) {
                jpeg[i + 5] = 8000 >> 8, jpeg[i + 6] = 8000 & 255;
                jpeg[i + 7] = 8000 >> 8, jpeg[i + 8] = 8000 & 255;
            }
        bombs.emplace_back("jpeg", jpeg);
    }
    for (const auto& [name, bytes] : bombs) {
        if (name[0] == 'p' && !HostReadsPng()) continue;
        const std::string path = Write(Temp("bomb.img"), bytes);
        DecodedImage image;
        // The maximum is reset before watching begins, and watching ends before the checks, so
        // that neither writing the file nor building a failure message is counted.
        g_largest = 0;
        g_watching = true;
        const bool read = HostDecodeImageFile(path, &image);
        g_watching = false;
        EXPECT_FALSE(read) << name;
        // One megabyte leaves room for the library's working memory, yet is far below the 256 MB
        // that 8192 x 8192 pixels of 4 bytes would take.
        EXPECT_LT(g_largest.load(), size_t(1) << 20) << name << ": " << g_largest.load();
    }
}

TEST(ImageReader, JpegDataEndingBeforeThePictureIsRefused) {
    if (!HostReadsJpeg()) GTEST_SKIP() << "host built without the JPEG library";
    std::vector<uint8_t> jpeg(std::begin(kBlackWhiteJpeg), std::end(kBlackWhiteJpeg));
    DecodedImage image;
    // The whole file must decode first, so that the refusal below can be blamed on the missing
    // bytes alone.
    ASSERT_TRUE(HostDecodeImageFile(Write(Temp("whole.jpg"), jpeg), &image));
    // The four bytes are the last two of the scan and the two-byte end marker. Headers and tables
    // stay intact, unlike in the 200-byte cut above, so the fault appears only while pixels are
    // being decoded.
    jpeg.resize(jpeg.size() - 4);  // the scan cut short, and no end marker
    EXPECT_FALSE(HostDecodeImageFile(Write(Temp("short.jpg"), jpeg), &image));
}

TEST(ImageReader, AKeptPictureIsReadWithoutTheFile) {
    const std::string path = Write(Temp("kept.bmp"), Bmp24(3, 2, Colour));
    auto kept = std::make_shared<DecodedImage>();
    ASSERT_TRUE(HostDecodeImageFile(path, kept.get()));
    HostKeepDecodedImage(path, kept);
    // With the file gone, the second decode can succeed only from the kept picture. Once that is
    // forgotten, the same path has to fail.
    std::remove(path.c_str());
    DecodedImage again;
    ASSERT_TRUE(HostDecodeImageFile(path, &again));
    EXPECT_EQ(again.pixels, kept->pixels);
    HostForgetDecodedImage(path);
    EXPECT_FALSE(HostDecodeImageFile(path, &again));
}

TEST(ImageReader, EntryTwelveScalesIntoTheFrameInItsFormat) {
    const std::string path =
        Write(Temp("scale.bmp"),
              Bmp24(4, 2, [](int32_t x, int32_t) { return x < 2 ? 0x000000u : 0xffffffu; }));
    // The snapshot comes before the frame is made and is compared after it is disposed, so memory
    // kept by the successful read or by either failed one would show.
    const HostCounts before = HostLiveCounts();
    TavlHand frame = HostNewFrame(Rect{0, 0, 8, 4}, FourCC("bgra"));
    HostFileSpec spec{};
    std::strcpy(spec.path, path.c_str());
    UtilityFuncs* utility = HostFunctionTables()->utilityFuncs;
    Rect bounds{0, 0, 8, 4};
    ASSERT_EQ(utility->readImageFile(&spec, 0, frame, &bounds, 0), 0);
    // The 4 x 2 picture is doubled to 8 x 4. Opposite corners are checked because they lie far
    // from the black and white edge, where scaling may blend the two. The mask leaves alpha out of
    // the comparison.
    EXPECT_EQ(ReadPixelBgra(frame, 0, 0) & 0xffffff, 0x000000u);
    EXPECT_EQ(ReadPixelBgra(frame, 7, 3) & 0xffffff, 0xffffffu);
    HostFileSpec missing{};
    std::strcpy(missing.path, "/no/such/picture.png");
    EXPECT_NE(utility->readImageFile(&missing, 0, frame, &bounds, 0), 0);
    HostFileSpec empty{};
    EXPECT_NE(utility->readImageFile(&empty, 0, frame, &bounds, 0), 0);
    tavlDispose(frame);
    EXPECT_EQ(HostLiveCounts().Total(), before.Total());
}

TEST(ImageReader, StillImageFilter) {
    UtilityFuncs* utility = HostFunctionTables()->utilityFuncs;
    char16_t buffer[4096];
    // The buffer size is passed in bytes: 4096 UTF-16 units make 8192.
    ASSERT_EQ(utility->getFileFilter(1, buffer, int32_t(sizeof buffer)), 0);
    const std::u16string description(buffer);
    // The filter is two strings in a row, each closed by a NUL. The pattern starts one unit after
    // the description's NUL.
    const std::u16string pattern(buffer + description.size() + 1);
    EXPECT_NE(pattern.find(u"*.png"), std::u16string::npos);
    EXPECT_NE(pattern.find(u"*.jpg"), std::u16string::npos);
    EXPECT_NE(pattern.find(u"*.bmp"), std::u16string::npos);
    EXPECT_NE(utility->getFileFilter(2, buffer, int32_t(sizeof buffer)), 0);
    // Eight bytes hold only four UTF-16 units, too few for the filter, so the call must fail
    // rather than cut the text short.
    EXPECT_NE(utility->getFileFilter(1, buffer, 8), 0);
}

}  // namespace

namespace {

// The stored form is the native path itself; a path that does not fit is refused and the target
// keeps what it held, never a cut-off name of some other file.
TEST(CodeXPPathName, CopiesFittingPathsAndRefusesLongOnes) {
    char stored[260], native[256];
    std::strcpy(native, "/pictures/ramp.png");
    // Filling the target first means the call has to write the NUL itself for the string
    // comparison to succeed.
    std::memset(stored, 'x', sizeof stored);
    // A last argument of 1 copies the native path into the stored form, and 0 copies the other
    // way.
    ASSERT_EQ(CodeXPPathName(stored, native, 1), 0);
    EXPECT_STREQ(stored, "/pictures/ramp.png");
    std::memset(native, 'y', sizeof native);
    ASSERT_EQ(CodeXPPathName(stored, native, 0), 0);
    EXPECT_STREQ(native, "/pictures/ramp.png");

    // The native buffer has 256 bytes including the NUL, so 255 characters just fit and 256 do
    // not. Both fit the 260-byte stored field, so the limit comes from the target.
    const std::string fits(255, 'a'), tooLong(256, 'b');
    std::strcpy(stored, fits.c_str());
    EXPECT_EQ(CodeXPPathName(stored, native, 0), 0);
    EXPECT_EQ(std::string(native), fits);
    std::strcpy(stored, tooLong.c_str());
    EXPECT_EQ(CodeXPPathName(stored, native, 0), -1);
    EXPECT_EQ(std::string(native), fits);     // unchanged
    std::memset(stored, 'c', sizeof stored);  // no NUL in the field
    EXPECT_EQ(CodeXPPathName(stored, native, 0), -1);
    // The same rule holds in the other direction: a native path with no NUL in its 256 bytes is
    // refused and the stored name survives.
    std::memset(native, 'd', sizeof native);
    std::strcpy(stored, "keep");
    EXPECT_EQ(CodeXPPathName(stored, native, 1), -1);
    EXPECT_STREQ(stored, "keep");
}

}  // namespace
