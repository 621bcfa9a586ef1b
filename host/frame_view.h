// The frame-and-row layer of the host's drawing operations: a picture as the operations address
// it (top row, step to the row below, size, format), and working rows: a block of a picture's
// rows fetched in a four-channel format the operation can draw on (8-bit, 16-bit or float),
// drawn on, and written back.
//
// Packed layouts (4:2:2 in pairs, the 10-bit packing in blocks of 48 pixels) are handled here
// and nowhere else: fetching converts the pixel groups the block touches into a four-channel
// format with the same colour matrix, writing back converts them again. The image renderer's
// round trip is exact, so pixels that were not drawn on keep their values, except the chroma a
// pixel shares with a drawn neighbour. Four-channel pictures are drawn on in place. A new
// channel type or packed layout is added in the format table (pixel_formats.*), the renderer's
// layouts and here.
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

// The four-channel format a picture is drawn on in: its own for four-channel formats; for the
// packed ones the format with the same colour matrix, 8-bit for the 8-bit packings and float for
// the 10-bit one.
uint32_t WorkingFormatOf(const PixelFormatInfo& format);

// Rows y0 .. y1 - 1, pixels x0 .. x1 - 1 of a picture in its working format.
class WorkingRows {
public:
    // False when the format is unknown or the renderer refuses it; nothing is changed then.
    bool Fetch(const PictureView& picture, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    // The block to draw on: its pixel (0, 0) is picture pixel (x0 - OffsetX(), y0); packed
    // pictures are fetched from the start of the group holding x0.
    const PictureView& Block() const { return block_; }
    int32_t OffsetX() const { return offsetX_; }
    // Writes a fetched packed block back; false when the renderer fails.
    bool WriteBack();

private:
    PictureView picture_{};
    PictureView block_{};
    int32_t offsetX_ = 0;
    uint8_t* first_ = nullptr;  // the first packed byte fetched
    uint32_t packedId_ = 0, workingId_ = 0;
    std::vector<uint8_t> buffer_;
};
