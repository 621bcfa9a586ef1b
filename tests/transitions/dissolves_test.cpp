// Cross, Film and Additive Dissolve, Dip to Black and Dip to White through their entry functions
// with host frames: negotiation, the ends and midpoints, the -100 paths, the saturating add, the
// dips' phase switch, and that every render releases all it took.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "contract/host/image_renderer.h"
#include "contract/host/tavl.h"
#include "framework/core/registry.h"
#include "host/host_api.h"
#include "tests/support/patterns.h"
#include "tests/support/test_host.h"

// These stay outside the unnamed namespace: declared inside it, they would name different
// functions with internal linkage and would not link to the transitions' own definitions.
void RegisterCrossDissolve(Ykt::PluginRegistry* registry, uint32_t index);
void RegisterFilmDissolve(Ykt::PluginRegistry* registry, uint32_t index);
void RegisterAdditiveDissolve(Ykt::PluginRegistry* registry, uint32_t index);
void RegisterDipToBlack(Ykt::PluginRegistry* registry, uint32_t index);
void RegisterDipToWhite(Ykt::PluginRegistry* registry, uint32_t index);

namespace {

// A registry that only remembers what it was given. A second AddEntry would overwrite the first,
// so one object serves one registration.
struct Captured : Ykt::PluginRegistry {
    TransitionEntry entry = nullptr;
    uint16_t descriptor = 0;
    int32_t AddEntry(uint32_t, TransitionEntry e, uint16_t id) override {
        entry = e;
        descriptor = id;
        return 0;
    }
};

// The unit's entry through its registration function (which also links the unit into the test).
TransitionEntry EntryOf(RegistrationFunction registration, uint16_t expectedDescriptor) {
    // The registry lives only for this call, so the entry is copied out before it goes. If nothing
    // was registered, the descriptor stays 0 and the check below fails.
    Captured c;
    registration(&c, 0);
    EXPECT_EQ(expectedDescriptor, c.descriptor);
    return c.entry;
}
// Lambdas and not plain values, so that registration and its descriptor check run inside the test
// that asks for the entry, not during static initialisation.
const auto kCross = [] { return EntryOf(RegisterCrossDissolve, 16012); };
const auto kFilm = [] { return EntryOf(RegisterFilmDissolve, 16076); };
const auto kAdditive = [] { return EntryOf(RegisterAdditiveDissolve, 16001); };
const auto kBlack = [] { return EntryOf(RegisterDipToBlack, 16017); };
const auto kWhite = [] { return EntryOf(RegisterDipToWhite, 16075); };

// Copies the four characters in memory order, so the integer's bytes read back as the same text.
// The text must have at least four characters.
uint32_t Code(const char* text) {
    uint32_t code;
    std::memcpy(&code, text, 4);
    return code;
}
uint32_t RendererId(uint32_t code) {
    return VF::BEToIRPixelFormat(MF::SDKToBEPixelFormat(code));
}

// A view of a host frame as a "bgra" picture, top row first, converted by the renderer.
struct Picture {
    // Only the handle is held and nothing is released here, so a Picture must not outlive its
    // frame. Copies refer to the same pixels.
    TavlHand frame;
    int32_t width, height;
    uint32_t code;

    uint8_t* TopRow(int32_t y) const {
        auto* top = static_cast<uint8_t*>(
            tavlTopLine(tavlGetPixels(frame), tavlGetRowbytes(frame), height));
        // Rows are stored bottom up, so going down the picture means going back in memory: with 16
        // bytes per row, row 2 starts 32 bytes before the top line. The signed type keeps the
        // product from wrapping.
        return top - ptrdiff_t(tavlGetRowbytes(frame)) * y;
    }
    // Converts row by row, so the frame's padding and row direction never reach the packed input,
    // which must hold width * height * 4 bytes. A failed ASSERT leaves only this function; the
    // calling test carries on.
    void Put(const std::vector<uint8_t>& bgra) const {
        for (int32_t y = 0; y < height; ++y)
            ASSERT_EQ(0, IR_Convert(bgra.data() + size_t(y) * width * 4, 0, 0x0004, TopRow(y), 0,
                                    RendererId(code), width, 1, 4));
    }
    // Uses EXPECT because ASSERT cannot return from a function that gives back a value. Bytes of a
    // row that could not be converted stay at their initial zero unless the converter wrote them.
    std::vector<uint8_t> Get() const {
        std::vector<uint8_t> out(size_t(width) * height * 4);
        for (int32_t y = 0; y < height; ++y)
            EXPECT_EQ(0, IR_Convert(TopRow(y), 0, RendererId(code),
                                    out.data() + size_t(y) * width * 4, 0, 0x0004, width, 1, 4));
        return out;
    }
};

// Channel 0 encodes the column and channel 1 the row, so a shifted or flipped picture is noticed,
// and the tag tells the two sources apart. Values wrap at 256: column 29 gives 261 - 256 = 5.
std::vector<uint8_t> Tagged(int32_t w, int32_t h, uint8_t tag) {
    std::vector<uint8_t> p(size_t(w) * h * 4);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint8_t* q = &p[(size_t(y) * w + x) * 4];
            q[0] = uint8_t(x * 9);
            q[1] = uint8_t(y * 13);
            q[2] = tag;
            q[3] = 255;
        }
    return p;
}
// The arguments follow the byte order in memory, blue first and alpha last.
std::vector<uint8_t> Solid(int32_t w, int32_t h, uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
    std::vector<uint8_t> p(size_t(w) * h * 4);
    for (size_t i = 0; i < p.size(); i += 4) {
        p[i] = b;
        p[i + 1] = g;
        p[i + 2] = r;
        p[i + 3] = a;
    }
    return p;
}

// "pixel (x, y) channel c: got G, wanted W" for the first difference beyond the tolerance.
std::string FirstDifference(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want,
                            int32_t width, int tolerance = 0) {
    // The size check comes first because the loop indexes both vectors by the length of got.
    if (got.size() != want.size()) return "sizes differ";
    for (size_t i = 0; i < got.size(); ++i)
        if (std::abs(got[i] - want[i]) > tolerance) {
            // Turns a byte index into a position: with width 13, byte 70 belongs to pixel 17,
            // which is (4, 1), channel 2.
            const size_t px = i / 4;
            return "pixel (" + std::to_string(px % width) + ", " + std::to_string(px / width) +
                   ") channel " + std::to_string(i % 4) + ": got " + std::to_string(got[i]) +
                   ", wanted " + std::to_string(want[i]);
        }
    // An empty string means a match, so comparing against "" makes a failing test print the pixel
    // itself.
    return "";
}

// The host's record with three frames of one format, their pictures, and a render that checks
// that nothing is left behind.
struct Scene {
    // Must be declared before the pictures: members are initialised in declaration order, and the
    // pictures copy their handles from this record.
    TestRecord t;
    Picture a, b, d;
    Scene(int32_t w, int32_t h, uint32_t format)
        : t(w, h, format), a{t.a, w, h, format}, b{t.b, w, h, format}, d{t.dest, w, h, format} {}
    bool Made() const { return t.a && t.b && t.dest; }
    int32_t Run(TransitionEntry entry, int32_t part, int32_t total) {
        t.rec.part = part;
        t.rec.total = total;
        // Created after the scene's frames exist, so the guard brackets the entry call alone and
        // the frames themselves are not what it watches.
        LeakGuard guard;
        const int32_t result = t.Run(entry);
        guard.ExpectNoLeaks();
        return result;
    }
};

// ---- negotiation ----

TEST(DissolveFormats, IndexBoundsOfBothRendererTablesAndTheTwelveEntryList) {
    // Each list is probed at its first or last valid index and just beyond: Cross answers up to
    // 29, Film up to 35 and the dips up to 10. A refused index returns 1 and still writes "badf"
    // as the format.
    const TransitionEntry cross = kCross(), film = kFilm(), black = kBlack(), white = kWhite(),
                          additive = kAdditive();
    const struct {
        TransitionEntry entry;
        int32_t index;
        const char* code;
        int32_t result;
    } rows[] = {
        {cross, 0, "bgra", 0},  {cross, 12, "BGra", 0}, {cross, 13, "VUya", 0},
        {cross, 29, "v211", 0}, {cross, 30, "badf", 1}, {cross, 31, "badf", 1},
        {cross, -1, "badf", 1}, {film, 13, "BGaL", 0},  {film, 29, "XRgL", 0},
        {film, 35, "v211", 0},  {film, 36, "badf", 1},  {film, -1, "badf", 1},
        {black, 0, "VUya", 0},  {black, 10, "bgra", 0}, {black, 11, "badf", 1},
        {white, 4, "Vuya", 0},  {white, 11, "badf", 1},
    };
    for (const auto& row : rows) {
        // A fresh zeroed record per row, so the code found afterwards must have been written by
        // this very call.
        TransitionRecord r{};
        TransitionRecord* p = &r;
        r.formatIndex = row.index;
        EXPECT_EQ(row.result, row.entry(0, kGetPixelFormat, &p)) << row.code << " " << row.index;
        EXPECT_EQ(Code(row.code), r.pixelFormat) << row.index;
    }
    // Additive Dissolve publishes no list; no transition here answers other selectors.
    TransitionRecord r{};
    TransitionRecord* p = &r;
    // A recognisable value that must survive the call, which shows that Additive Dissolve returns
    // 0 without touching the field.
    r.pixelFormat = 0x12345678;
    EXPECT_EQ(0, additive(0, kGetPixelFormat, &p));
    EXPECT_EQ(0x12345678u, r.pixelFormat);
    for (TransitionEntry e : {cross, film, black, white, additive})
        for (int32_t selector : {1, 3, 5, -1}) EXPECT_EQ(0, e(0, selector, &p));
}

// ---- Cross and Film Dissolve ----

TEST(CrossAndFilmDissolve, EndsGiveTheSourcesInEveryFamily) {
    const TransitionEntry cross = kCross(), film = kFilm();
    const struct {
        const char* code;
        int filmTolerance;  // Film goes through linear float RGB and back
    } rows[] = {{"bgra", 0}, {"argb", 0}, {"bgrx", 0}, {"BGra", 0}, {"ARgb", 0}, {"VUya", 0},
                {"vuya", 2}, {"yuy2", 2}, {"uyvy", 2}, {"v210", 2}, {"v211", 2}};
    for (const auto& row : rows) {
        // 13 is a multiple of neither 2 nor 6, so formats that pack pixels in pairs or sixes end
        // each row with an incomplete group.
        Scene s(13, 5, Code(row.code));
        ASSERT_TRUE(s.Made()) << row.code;
        s.a.Put(Tagged(13, 5, 0x40));
        s.b.Put(Tagged(13, 5, 0xC0));
        // The expected pictures are read back from the frames, not taken from Tagged. Whatever the
        // conversion into the format loses, such as shared chroma in "yuy2", is then on both sides
        // of the comparison.
        const std::vector<uint8_t> a = s.a.Get(), b = s.b.Get();
        ASSERT_EQ(0, s.Run(cross, 0, 100)) << row.code;
        EXPECT_EQ("", FirstDifference(s.d.Get(), a, 13)) << "Cross at 0, " << row.code;
        ASSERT_EQ(0, s.Run(cross, 100, 100)) << row.code;
        EXPECT_EQ("", FirstDifference(s.d.Get(), b, 13)) << "Cross at 1, " << row.code;
        ASSERT_EQ(0, s.Run(film, 0, 100)) << row.code;
        EXPECT_EQ("", FirstDifference(s.d.Get(), a, 13, row.filmTolerance))
            << "Film at 0, " << row.code;
        ASSERT_EQ(0, s.Run(film, 100, 100)) << row.code;
        EXPECT_EQ("", FirstDifference(s.d.Get(), b, 13, row.filmTolerance))
            << "Film at 1, " << row.code;
    }
}

TEST(CrossAndFilmDissolve, MidpointIsTheMeanOfStoredOrOfLinearValues) {
    const TransitionEntry cross = kCross(), film = kFilm();
    Scene s(6, 3, Code("bgra"));
    s.a.Put(Solid(6, 3, 0, 100, 255, 255));
    s.b.Put(Solid(6, 3, 255, 201, 255, 55));
    ASSERT_EQ(0, s.Run(cross, 50, 100));
    // Halves round up: 127.5 becomes 128 and 150.5 becomes 151, while alpha is exactly (255 + 55)
    // / 2 = 155.
    EXPECT_EQ("", FirstDifference(s.d.Get(), Solid(6, 3, 128, 151, 255, 155), 6));
    // Linear light: sqrt((a^2 + b^2) / 2); alpha is not linearised.
    ASSERT_EQ(0, s.Run(film, 50, 100));
    // Squares stand for linear light here. Stored 0 and 255 give 180, and 100 and 201 give 159,
    // both brighter than the plain means of 128 and 151.
    const auto mix = [](double a, double b) {
        return uint8_t(std::lround(255 * std::sqrt((a * a + b * b) / 2 / 255 / 255)));
    };
    EXPECT_EQ("", FirstDifference(s.d.Get(), Solid(6, 3, mix(0, 255), mix(100, 201), 255, 155), 6));
}

TEST(CrossAndFilmDissolve, DestinationOutsideTheTableGivesMinus100AndDrawsNothing) {
    const TransitionEntry cross = kCross(), film = kFilm();
    for (const char* code : {"Bgra", "Vuya", "Argb"}) {
        Scene s(4, 4, Code(code));
        ASSERT_TRUE(s.Made()) << code;
        s.a.Put(Tagged(4, 4, 1));
        s.b.Put(Tagged(4, 4, 2));
        // The destination gets its own tag, so drawing from either source would be visible after
        // the two refused renders.
        s.d.Put(Tagged(4, 4, 3));
        EXPECT_EQ(-100, s.Run(cross, 50, 100)) << code;
        EXPECT_EQ(-100, s.Run(film, 50, 100)) << code;
        EXPECT_EQ("", FirstDifference(s.d.Get(), Tagged(4, 4, 3), 4)) << code;
    }
    // "BGaL" is Film Dissolve's only.
    Scene s(4, 4, Code("BGaL"));
    // The sources are never filled, since only the two return values matter here.
    EXPECT_EQ(-100, s.Run(cross, 50, 100));
    EXPECT_EQ(0, s.Run(film, 50, 100));
}

TEST(FilmDissolve, AFailedRowBufferGivesMinus100AndReleasesEverything) {
    const TransitionEntry film = kFilm();
    // Moves the failure from the first allocation to the third, so that Film has zero, one or two
    // buffers in hand when it must give up. The leak check in Run covers what it already held.
    for (int64_t failing = 0; failing < 3; ++failing) {
        Scene s(5, 2, Code("bgra"));
        s.a.Put(Tagged(5, 2, 1));
        s.b.Put(Tagged(5, 2, 2));
        s.d.Put(Tagged(5, 2, 3));
        // Armed only after the scene is built and filled, so that the failure hits the render and
        // not the frames.
        HostFailAllocationAfter(failing);
        const int32_t result = s.Run(film, 30, 100);
        // Switched off before any check, so that reading the destination back and building the
        // next scene are not affected.
        HostFailAllocationAfter(-1);
        EXPECT_EQ(-100, result) << "buffer " << failing;
        EXPECT_EQ("", FirstDifference(s.d.Get(), Tagged(5, 2, 3), 5)) << "buffer " << failing;
    }
}

// ---- Additive Dissolve ----

TEST(AdditiveDissolve, HalvesSaturateAndSwitchAtV256) {
    const TransitionEntry additive = kAdditive();
    Scene s(4, 3, Code("bgra"));
    const std::vector<uint8_t> a = Solid(4, 3, 200, 10, 0, 255), b = Solid(4, 3, 100, 20, 90, 255);
    s.a.Put(a);
    s.b.Put(b);
    // The expected rows fit v = 511 * part / total, truncated: 1/2 gives 255, 257/512 gives 256
    // and 600/1021 gives 300. The two fractions around the middle therefore land on either side of
    // the switch.
    const struct {
        int32_t part, total;
        std::vector<uint8_t> expected;
        // Only the row at v = 300 needs slack, because its weight is fractional: 20 + 10 * 211 /
        // 255 = 28.27. In channel 0, 100 + 200 * 211 / 255 is about 265 and saturates.
        int tolerance;
    } rows[] = {
        {0, 100, a, 0},                                 // v = 0: A plus nothing
        {1, 2, Solid(4, 3, 255, 30, 90, 255), 0},       // v = 255: A + B, saturated
        {257, 512, Solid(4, 3, 255, 30, 90, 255), 0},   // v = 256: B + A at weight 255
        {600, 1021, Solid(4, 3, 255, 28, 90, 255), 1},  // v = 300: B + A * 211 / 255
        {100, 100, b, 0},                               // v = 511: B alone
    };
    for (const auto& row : rows) {
        ASSERT_EQ(0, s.Run(additive, row.part, row.total));
        EXPECT_EQ("", FirstDifference(s.d.Get(), row.expected, 4, row.tolerance))
            << row.part << "/" << row.total;
    }
}

TEST(AdditiveDissolve, WithoutATemporaryFrameTheDestinationIsUntouched) {
    const TransitionEntry additive = kAdditive();
    Scene s(4, 3, Code("bgra"));
    s.a.Put(Tagged(4, 3, 1));
    s.b.Put(Tagged(4, 3, 2));
    s.d.Put(Tagged(4, 3, 3));
    // The very first allocation of the render fails. Unlike Film Dissolve, which reports -100,
    // this transition returns 0, so only the unchanged destination shows that nothing was drawn.
    HostFailAllocationAfter(0);
    const int32_t result = s.Run(additive, 30, 100);
    HostFailAllocationAfter(-1);
    EXPECT_EQ(0, result);
    EXPECT_EQ("", FirstDifference(s.d.Get(), Tagged(4, 3, 3), 4));
}

// ---- the dips ----

TEST(Dips, PhasesSwitchAtHalfTheTotal) {
    const TransitionEntry black = kBlack(), white = kWhite();
    Scene s(5, 3, Code("bgra"));
    const std::vector<uint8_t> a = Tagged(5, 3, 0x40), b = Tagged(5, 3, 0xC0);
    s.a.Put(a);
    s.b.Put(b);
    const std::vector<uint8_t> blackFrame = Solid(5, 3, 0, 0, 0, 255);
    const std::vector<uint8_t> whiteFrame = Solid(5, 3, 255, 255, 255, 255);
    // part 51 of 100: B with t = 2 - 1.02 = 0.98, so 2 % of B over the colour.
    std::vector<uint8_t> nearBlack(b.size()), nearWhite(b.size());
    for (size_t i = 0; i < b.size(); ++i) {
        // A channel of 192 gives 3.84, so 4 over black; over white it gives 3.84 + 249.9, so 254.
        // Alpha stays 255 in both, as the colour frames are opaque.
        nearBlack[i] = uint8_t(std::lround(0.02 * b[i] + 0.98 * blackFrame[i]));
        nearWhite[i] = uint8_t(std::lround(0.02 * b[i] + 0.98 * whiteFrame[i]));
    }
    const struct {
        TransitionEntry entry;
        int32_t part, total;
        // A reference, so the vectors above must outlive the table.
        const std::vector<uint8_t>& expected;
        int tolerance;
        const char* name;
    } rows[] = {
        {black, 0, 100, a, 0, "black 0"},           {black, 50, 100, blackFrame, 0, "black mid"},
        {black, 51, 100, nearBlack, 1, "black 51"}, {black, 100, 100, b, 0, "black end"},
        {black, 0, 1, a, 0, "black 0/1"},           {black, 1, 1, b, 0, "black 1/1"},
        {white, 0, 100, a, 0, "white 0"},           {white, 50, 100, whiteFrame, 0, "white mid"},
        {white, 51, 100, nearWhite, 1, "white 51"}, {white, 100, 100, b, 0, "white end"},
        {white, 0, 1, a, 0, "white 0/1"},           {white, 1, 1, b, 0, "white 1/1"},
    };
    // All rows share one destination, and neighbouring rows expect different pictures, so a render
    // that draws nothing is caught by the previous result still being there. The 0/1 and 1/1 rows
    // check a total that has no whole midpoint.
    for (const auto& row : rows) {
        EXPECT_EQ(0, s.Run(row.entry, row.part, row.total));
        EXPECT_EQ("", FirstDifference(s.d.Get(), row.expected, 5, row.tolerance)) << row.name;
    }
}

TEST(Dips, MidpointIsTheSuitesColourInEachFormat) {
    const TransitionEntry black = kBlack(), white = kWhite();
    for (const char* code : {"vuya", "VUYA", "Bgra", "Vuya", "VUya", "ARgb"}) {
        // One scene serves both dips: white is rendered over the black result, so it has to
        // replace every pixel, alpha included.
        Scene s(3, 2, Code(code));
        ASSERT_TRUE(s.Made()) << code;
        s.a.Put(Tagged(3, 2, 9));
        s.b.Put(Tagged(3, 2, 99));
        EXPECT_EQ(0, s.Run(black, 50, 100));
        EXPECT_EQ("", FirstDifference(s.d.Get(), Solid(3, 2, 0, 0, 0, 255), 3)) << code;
        EXPECT_EQ(0, s.Run(white, 50, 100));
        EXPECT_EQ("", FirstDifference(s.d.Get(), Solid(3, 2, 255, 255, 255, 255), 3)) << code;
    }
}

TEST(Dips, FormatOutsideTheTwelveLeavesTheDestination) {
    const TransitionEntry black = kBlack();
    Scene s(6, 2, Code("v210"));
    s.a.Put(Tagged(6, 2, 1));
    s.d.Put(Tagged(6, 2, 3));
    // Taken from the frame after Put, because the conversion to "v210" and back need not return
    // the Tagged bytes exactly.
    const std::vector<uint8_t> before = s.d.Get();
    // An unlisted format is not reported as an error: the dip returns 0, where Cross and Film
    // return -100.
    EXPECT_EQ(0, s.Run(black, 50, 100));
    EXPECT_EQ("", FirstDifference(s.d.Get(), before, 6));
}

TEST(Dips, WideFramesTakeTheColourRowFromATransientBlock) {
    // 70000 pixels of 4 bytes need more than the 262144-byte stack row.
    const TransitionEntry white = kWhite();
    // One row is enough, as the size of the colour row depends on the width alone; 65536 pixels
    // would still fit the stack row. The leak check in Run also covers the block taken here.
    Scene s(70000, 1, Code("bgra"));
    ASSERT_TRUE(s.Made());
    s.a.Put(Tagged(70000, 1, 5));
    EXPECT_EQ(0, s.Run(white, 50, 100));
    EXPECT_EQ("", FirstDifference(s.d.Get(), Solid(70000, 1, 255, 255, 255, 255), 70000));
}

}  // namespace
