// Drawing one-bit masks of the destination frame for the host's tavlOneBitMaskComposite.
#pragma once
#include <cstdint>
#include <vector>

#include "contract/record.h"
#include "contract/shapes/mask.h"
#include "contract/types.h"
#include "framework/owners.h"
#include "framework/shapes/int_point.h"

// A mask being drawn, laid out as contract/shapes/mask.h describes.
struct MaskRaster {
    int32_t width = 0;          // W
    int32_t height = 0;         // H
    int32_t stride = 0;         // MaskStride(W); 0 when the frame is empty
    std::vector<uint8_t> bits;  // exactly stride * H bytes

    bool Bit(int32_t x, int32_t y) const {
        if (x < 0 || y < 0 || x >= BitWidth() || y >= height) return false;
        return (bits[size_t(y) * size_t(stride) + size_t(x >> 3)] >> (7 - (x & 7))) & 1;
    }
    // Pixels a row can hold: W, or fewer when the 16-bit stride cannot hold W bits.
    int32_t BitWidth() const { return width < stride * 8 ? width : stride * 8; }
};

// A raster for the bounds, all bits 0. An empty or inverted rectangle gives an empty raster.
MaskRaster MakeMaskRaster(const Rect& bounds);

// Pixels x in [left, right), y in [top, bottom), clipped to the raster, set to 0.
void MaskClearRect(MaskRaster& mask, const Rect& rect);
// Pixels x in [left, right), y in [top, bottom), clipped to the raster, set to ink.
void MaskFillRect(MaskRaster& mask, const Rect& rect, uint8_t ink = maskInk);
// Pixels whose centre is inside the outline by the even-odd rule, and the one-pixel outline
// (straight lines from each vertex to the next and from the last to the first, end points
// included), set to ink. Any coordinates are accepted; only pixels of the raster are touched.
void MaskFillPolygon(MaskRaster& mask, const IntPoint* points, int32_t count,
                     uint8_t ink = maskInk);
// The ellipse inscribed in x in [left, right), y in [top, bottom): interior and one-pixel
// outline, touching but not passing the rectangle's pixels.
void MaskFillEllipse(MaskRaster& mask, const Rect& rect, uint8_t ink = maskInk);
// One-pixel straight line, both end points included.
void MaskLine(MaskRaster& mask, IntPoint from, IntPoint to, uint8_t ink = maskInk);

// The stride * H block handed to the host, from the record's memoryFuncs; freed by its owner.
// Null (IsNull) when the host cannot allocate it or the raster is empty.
HostBlock HandOutMaskBits(const MaskRaster& mask, const TransitionRecord& record);
