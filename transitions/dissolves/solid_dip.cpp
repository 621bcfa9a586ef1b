/*
 * Fades a frame to or from one flat colour by cross-dissolving its rows with a single prepared row
 * of that colour. RenderSolidDip turns the position into a source frame and a colour weight, then
 * asks the host for one pixel of the colour in the destination's format. BlendRows finds room for
 * the colour row, and BlendWithRow fills it and blends row by row. An unsupported format, a
 * missing pixel-format suite or a failed allocation leaves the destination as it was.
 */
#include "transitions/dissolves/solid_dip.h"

#include <cstring>
#include <initializer_list>

#include "contract/host/image_renderer.h"
#include "contract/host/tavl.h"
#include "framework/core/settings.h"
#include "transitions/dissolves/dissolve_formats.h"

namespace {

constexpr int32_t kStackRowBytes = 262144;

// Bytes per pixel of the format's group (4, 8 or 16); 0 for a format outside the three groups.
int32_t GroupPixelBytes(uint32_t format) {
    // Letter case matters: vuya has 4 bytes per pixel, Vuya 8 and VUya 16.
    for (uint32_t f : {FourCC("bgra"), FourCC("VUYA"), FourCC("vuya"), FourCC("argb")})
        if (format == f) return 4;
    for (uint32_t f : {FourCC("Bgra"), FourCC("Vuya"), FourCC("Argb")})
        if (format == f) return 8;
    for (uint32_t f : {FourCC("VUya"), FourCC("vUYa"), FourCC("BGra"), FourCC("ARgb")})
        if (format == f) return 16;
    return 0;
}

// A transient block of the image renderer, freed when it ends.
struct TransientBlock {
    // block and size stand before address so that they are initialised first: the allocation in
    // address's initialiser writes both, and defaults applied later would wipe its results.
    void* block = nullptr;
    int32_t size = 0;
    void* address = nullptr;
    explicit TransientBlock(int32_t bytes)
        : address(IR_AllocateTransientMemoryBlock(bytes, &block, &size)) {}
    ~TransientBlock() {
        if (block) IR_FreeTransientMemoryBlock(block, size);
    }
    TransientBlock(const TransientBlock&) = delete;
    TransientBlock& operator=(const TransientBlock&) = delete;
};

// Each row: destination = (1 - t) * source + t * colour, with the colour row built once.
void BlendWithRow(uint8_t* row, int32_t n, TavlHand source, TavlHand destination, int32_t width,
                  int32_t height, uint32_t format, const uint8_t* colour, int32_t pixelBytes,
                  float t) {
    for (int32_t x = 0; x < width; ++x) std::memcpy(row + x * pixelBytes, colour, pixelBytes);
    const uint32_t id = VF::BEToIRPixelFormat(MF::SDKToBEPixelFormat(format));
    const uint8_t* s = static_cast<const uint8_t*>(tavlGetPixels(source));
    uint8_t* d = static_cast<uint8_t*>(tavlGetPixels(destination));
    const int32_t sRowBytes = tavlGetRowbytes(source), dRowBytes = tavlGetRowbytes(destination);
    // Each call blends one row and the loop applies the real row bytes, so the two frames may have
    // different padding.
    for (int32_t y = 0; y < height; ++y, s += sRowBytes, d += dRowBytes)
        IR_CrossDissolve(s, n, id, row, n, id, d, n, id, width, 1, t, 4);  // quality always 4
}

void BlendRows(TavlHand source, TavlHand destination, int32_t width, int32_t height,
               uint32_t format, const uint8_t* colour, int32_t pixelBytes, float t) {
    // Multiplied in 64 bits so that the product cannot wrap before the range checks.
    const int64_t n = int64_t(width) * pixelBytes;
    if (n > 0 && n <= kStackRowBytes) {
        alignas(16) uint8_t row[kStackRowBytes];
        BlendWithRow(row, int32_t(n), source, destination, width, height, format, colour,
                     pixelBytes, t);
        return;
    }
    if (n <= 0 || n > INT32_MAX) return;  // no row can be had
    TransientBlock block{int32_t(n)};
    if (!block.address) return;
    BlendWithRow(static_cast<uint8_t*>(block.address), int32_t(n), source, destination, width,
                 height, format, colour, pixelBytes, t);
}

}  // namespace

int32_t RenderSolidDip(RecordHandle record, DipColour colour, DipSuites& suites) {
    const int32_t part = (*record)->part, total = (*record)->total;
    // The colour's weight rises to 1 at the middle and falls again. With total 10, part 3 gives
    // 0.6 over A, part 6 gives 1.2, turned into 0.8 over B, and part 10 gives 0, which is B alone.
    float t = (float(part) * 2.0f) / float(total);
    TavlHand source = (*record)->sourceA;
    if (part > total / 2) {  // second half: from the colour to B
        source = (*record)->sourceB;
        t = 2.0f - t;
    }
    TavlHand destination = (*record)->destination;

    PixelLocks locks(source, destination);
    Rect bounds;
    tavlGetBounds(destination, &bounds);
    // Size and format come from the destination but are applied to the source too, so the two
    // frames must match.
    const int32_t width = bounds.right - bounds.left;
    const int32_t height = bounds.bottom - bounds.top;
    const uint32_t format = FrameFormatFromSuite(**record, destination, suites.tavl);
    const PixelFormatSuite* pixelSuite =
        CachedSuite(**record, kPixelFormatSuiteName, 1, suites.pixelFormat);
    const int32_t pixelBytes = GroupPixelBytes(format);
    if (!pixelSuite || pixelBytes == 0) return 0;

    alignas(16) uint8_t value[16];
    // If the suite has no getter, the blend goes toward these zero bytes instead of uninitialised
    // ones.
    std::memset(value, 0, size_t(pixelBytes));
    auto get = colour == DipColour::kBlack ? pixelSuite->getBlackForPixelFormat
                                           : pixelSuite->getWhiteForPixelFormat;
    if (get) get(format, value);
    BlendRows(source, destination, width, height, format, value, pixelBytes, t);
    return 0;
}
