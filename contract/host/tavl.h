// The host's frame-buffer library. Every operation clips to the bounds of every frame it touches:
// rectangles may be unclipped, empty or inverted, and an empty or inverted rectangle draws nothing.
// Frames may hold any pixel format of the host (see pixel_formats.h); copies between frames convert.
#pragma once
#include <cstdint>

#include "contract/types.h"

struct ShapeRegion;
struct VertexList;

void tavlGetBounds(TavlHand frame, Rect* bounds);
void* tavlGetPixels(TavlHand frame);     // first pixel row in memory (the bottom picture row)
int32_t tavlGetRowbytes(TavlHand frame);  // signed distance in bytes between rows
// Address of the top picture row; the rows below it lie at that address minus multiples of rowBytes.
void* tavlTopLine(void* pixels, int32_t rowBytes, int32_t height);
void tavlLockPixels(TavlHand frame);
void tavlUnlockPixels(TavlHand frame);

// A new frame of those bounds in the host's working format ("bgra"), or null. Counted.
TavlHand tavlNew(const Rect* bounds);
void tavlDispose(TavlHand frame);

// Fills the rectangle (clipped) with colour 0xAARRGGBB, converted into the frame's format.
void tavlFillRect(TavlHand frame, const Rect* rect, uint32_t colour);

// Copies the source rectangle onto the destination rectangle, scaling it when the sizes differ.
// Same-size copies are exact translations; scaled copies are filtered (bit 14, 0x4000, asks for the
// higher-quality filter). Bit 15 blends the source's colour channels over the destination with
// opacity (mode & 0xFF) / 255 and gives the destination the source's alpha.
// Mirrored rectangles (left > right or top > bottom) copy nothing.
int32_t tavlCopy(TavlHand source, TavlHand destination, const Rect* sourceRect, const Rect* destRect,
                 int32_t mode);
int32_t tavlStraightCopy(TavlHand source, TavlHand destination);
// The block of the destination rectangle's size taken from the source at (sourceLeft, sourceTop).
int32_t tavlStraightCopyRect(TavlHand source, int32_t sourceLeft, int32_t sourceTop,
                             TavlHand destination, int32_t left, int32_t top, int32_t right,
                             int32_t bottom);
// Whole source scaled into the whole destination.
int32_t tavlStraightScale(TavlHand source, TavlHand destination);

// A drawing port on a window, for showing frames on screen; made with pwNew, released with
// pwDispose (both counted by the host).
struct HostPort;
HostPort* pwNew(HWND window);
void pwDispose(HostPort* port);
// Shows the frame scaled into the rectangle (client coordinates of the port's window); 0 on
// success. Pixels outside the window are not drawn.
int32_t tavlToScreen(TavlHand frame, HostPort* port, const Rect* destination);

// A "bgra" frame with bounds (0, 0, width, height) made from bitmap resource `resourceId` of the
// module (8-bit run-length, 24-bit and the other common bitmap forms; alpha 255), or null when
// the resource is missing or cannot be decoded. Released with tavlDispose.
TavlHand Bmp2Tavl(uint16_t resourceId, HINSTANCE instance);

// As tavlCopy of same-size rectangles, writing only destination pixels inside the region.
int32_t tavlCopyRgn(TavlHand source, TavlHand destination, const Rect* sourceRect,
                    const Rect* destRect, int32_t zero, const ShapeRegion* region);
// Per destination pixel: inside where the mask bit is 1, else outside. The mask has one bit per
// pixel, rows top-down, stride ((W - 1) >> 4) * 2 + 2 bytes, leftmost pixel in the high bit.
int32_t tavlOneBitMaskComposite(TavlHand inside, TavlHand outside, TavlHand destination,
                                const uint8_t* mask);
int32_t tavlOneBitMaskRegionComposite(TavlHand inside, TavlHand outside, TavlHand destination,
                                      const ShapeRegion* region);

// Pixel aspect ratio: numerator in the high 16 bits, denominator in the low; 0x10001 is square.
uint32_t tavlGetPixelAspectRatio(TavlHand frame);

// Fills the pixels of source inside the polygon (x from the frame's left edge, y measured up from
// its bottom edge, whatever the origin of the bounds) into the destination, edges anti-aliased by
// exact area coverage (non-zero winding); pixels wholly outside keep their values, and edges on
// whole pixels give exactly a rectangle copy. Vertices may lie anywhere; fewer than three, no
// area or a non-finite coordinate draw nothing. The frames' own formats are used (pixelFormat is
// not needed); packed 4:2:2 frames are blended through the image renderer. Non-zero when the
// frames cannot be drawn (unknown layout, packed source of another format).
int32_t DoRenderPolygon(TavlHand destination, TavlHand source, const VertexList& vertices,
                        uint32_t pixelFormat);
// The same for a closed path: a start vertex, then groups of (control, control, end).
int32_t DoRenderPolyBezier(TavlHand destination, TavlHand source, const VertexList& vertices,
                           uint32_t pixelFormat);
