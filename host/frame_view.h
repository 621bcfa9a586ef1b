// The frame-and-row layer of the host's drawing operations: a frame as the operations address it
// (FrameView: bounds, size, format, rows), the picture the warp draws on (PictureView: top row,
// step to the row below), and working rows: a run of a picture's rows fetched in a four-channel
// format the operation can draw on (8-bit, 16-bit or float), drawn on, and written back.
//
// Packed layouts (4:2:2 in pairs, the 10-bit packing in groups of 6 pixels, rows in blocks of 48)
// are handled here and nowhere else: fetching converts the pixel groups the run touches into a
// four-channel working format, writing back converts them again. The image renderer's round trip is
// exact, so pixels that were not drawn on keep their values, except the chroma a pixel shares with
// a drawn neighbour. Four-channel pictures are drawn on in place. A new channel type or packed
// layout is added in the format table (pixel_formats.*), the renderer's layouts and here.
#pragma once
#include <cstdint>
#include <vector>

#include "contract/types.h"
#include "host/pixel_formats.h"

struct PictureView {
    uint8_t* top;  // the top picture row
    int32_t step;  // bytes from one picture row to the row below it (a frame's negated row bytes)
    int32_t width;
    int32_t height;
    uint32_t format;  // four-character code
};

// The picture of a frame, with coordinates taken from the frame's bounds origin.
PictureView PictureOf(TavlHand frame);

// A frame's pixels as the copies, composites, polygons and regions see them: null format when
// the frame is unusable (no pixels, an unknown code, a size past 32 bits).
struct FrameView {
    const PixelFormatInfo* format = nullptr;
    Rect bounds{};
    int32_t width = 0, height = 0;
    int32_t rowBytes = 0;
    uint8_t* bottomRow = nullptr;  // first row in memory

    // Address of picture row y (0 = top), counted from the frame's own top edge.
    uint8_t* Row(int32_t y) const {
        return bottomRow + int64_t(height - 1 - y) * int64_t(rowBytes);
    }
    explicit operator bool() const { return format != nullptr; }
    // A usable frame with at least one pixel.
    bool HasPixels() const { return format && width > 0 && height > 0; }
    PictureView Picture() const {
        return {height > 0 ? Row(0) : bottomRow, -rowBytes, width, height, format->code};
    }
};
FrameView ViewFrame(TavlHand frame);

// The four-channel format a picture is drawn on in: its own for four-channel formats; for the
// packed ones the format with the same colour matrix, 8-bit for the 8-bit packings and float for
// the 10-bit one.
uint32_t WorkingFormatOf(const PixelFormatInfo& format);
// The float working layout of a format: four straight-alpha floats in canonical order (B G R A,
// or V U Y A with the format's colour matrix).
uint32_t FloatWorkingFormatOf(const PixelFormatInfo& format);
// Pixels in one group of a packed layout (1 for four-channel formats), and its bytes.
int32_t GroupPixels(const PixelFormatInfo& format);
int32_t GroupBytes(const PixelFormatInfo& format);
// The first byte of the group holding pixel x of picture row y: packed rows are copied byte for
// byte in whole groups.
uint8_t* GroupAt(const FrameView& frame, int32_t y, int32_t x);

// How a packed picture is fetched: into which four-channel format, and where a run ends.
struct WorkingLayout {
    uint32_t format = 0;  // four-character code; 0: WorkingFormatOf the picture's format
    // A run widened to whole groups (a pair; 6 pixels for the 10-bit packing), the last one
    // fetched and written back whole, including the pixels a packed row holds past its width (its
    // padding); otherwise widened to the row's blocks (a pair; 48 pixels for the 10-bit packing)
    // and ending at the picture's width.
    bool wholeGroups = false;
};

// Rows y0 .. y1 - 1, pixels x0 .. x1 - 1 of a picture in a working format.
class WorkingRows {
public:
    // False when the format is unknown or the renderer refuses it; nothing is changed then.
    bool Fetch(const PictureView& picture, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
               WorkingLayout layout = {});
    // The block to draw on: its pixel (0, 0) is picture pixel (x0 - OffsetX(), y0); packed
    // pictures are fetched from the start of the group holding x0.
    const PictureView& Block() const { return block_; }
    int32_t OffsetX() const { return offsetX_; }
    int32_t PixelBytes() const { return pixelBytes_; }
    // Writes a fetched packed block back; false when the renderer fails.
    bool WriteBack();
    // Writes back only the groups (or blocks) holding block pixels [b0, b1) of every row.
    bool WriteBack(int32_t b0, int32_t b1);

private:
    PictureView picture_{};
    PictureView block_{};
    int32_t offsetX_ = 0, group_ = 1, pixelBytes_ = 0;
    const PixelFormatInfo* info_ = nullptr;
    uint8_t* first_ = nullptr;  // the first packed byte fetched
    uint32_t packedId_ = 0, workingId_ = 0;
    std::vector<uint8_t> buffer_;
};

// Pixels [x0, x1) of picture row y of a frame converted into the four-channel format `to` at
// `out`: four-channel rows directly, packed rows through a working row fetched in that format.
// Non-zero when the renderer refuses.
int32_t FetchRun(const FrameView& frame, int32_t y, int32_t x0, int32_t x1, uint32_t to,
                 uint8_t* out, WorkingRows& scratch);

// The one decoder and encoder of the packed layouts: packed rows to and from float working rows of
// V U Y A (Y 0..1, U and V centred on 0, as the renderer's float YUV). The image renderer converts
// packed rows through these, and so everything above that fetches packed rows. Pixels
// [x0, x0 + n) of the row, x0 a multiple of GroupPixels; the groups they touch are read or written
// whole. Decoding gives both pixels of a pair the pair's chroma and every pixel alpha 1.
void DecodePacked(const PixelFormatInfo& format, const uint8_t* row, int32_t x0, int32_t n,
                  float* vuya);
// Encoding stores each pair's mean chroma, so that decoding and encoding again is exact; alpha is
// not stored. The slots of the last group past pixel n repeat the last pixel's samples; the top two
// bits of each 10-bit word are zero.
void EncodePacked(const PixelFormatInfo& format, const float* vuya, uint8_t* row, int32_t x0,
                  int32_t n);
