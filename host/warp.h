// The host's quadrilateral warp: a source rectangle or quadrilateral mapped corner to corner onto
// a destination quadrilateral (top-left, top-right, bottom-right, bottom-left), used by the
// record's drawing callbacks and by IR_WarpAffineQuad.
//
// What callers may rely on:
// - a projective mapping when both quadrilaterals are convex; a quadrilateral that is not (a dart,
//   a bow-tie, a triangle given as four corners) is drawn as two triangles split along a diagonal
//   that lies inside it, each mapped affinely;
// - bilinear sampling, and trilinear sampling from box-filtered levels where the mapping shrinks
//   the source, so minified copies do not alias;
// - destination pixels are blended with the sample by the share of their area inside the quad
//   (anti-aliased edges); pixels wholly outside are never written;
// - nothing is read outside the source rectangle's (or quad's) bounding box within the source
//   picture, nothing written outside the destination picture; quads far outside, inside out,
//   degenerate or with huge coordinates are drawn where they cover pixels, or not at all.
#pragma once
#include <cstdint>

#include "contract/types.h"
#include "host/frame_view.h"

// A picture as the warp reads or writes it.
using WarpImage = PictureView;

struct WarpPoint {
    double x,
        y;  // pixels from the picture's top-left corner; pixel (i, j) covers [i, i+1) x [j, j+1)
};

enum class WarpChannels { kNone, kU8, kU16, kF32 };
// Four channels of 8-bit, 16-bit or float; kNone for the packed layouts (drawn through working
// rows, frame_view.h) and for codes the host does not know.
WarpChannels WarpChannelsOf(uint32_t format);

struct WarpOptions {
    bool generic = false;  // always take the generic float path (tests compare fast paths with it)
    // The 8-bit fast path's span kernels by name ("portable", "sse2"; warp_kernels.h), null for
    // the fastest the build has.
    const char* spanKernels = nullptr;
    // Axis-aligned maps: span steps, and (at level 0) source rows interpolated across, kept for
    // the destination rows below that use them again; off only to compare with working out and
    // drawing each span on its own.
    bool keepRows = true;
};

// Draws the source quad of `source` onto the destination quad of `destination`. When the formats
// differ the source is converted with the image renderer first; packed 4:2:2 frames are read and
// drawn through four-channel working rows. 0 when done (also when nothing was to be drawn); -1
// when a format cannot be handled, in which case nothing is drawn.
int32_t WarpOnto(const WarpImage& source, const WarpPoint (&sourceQuad)[4],
                 const WarpImage& destination, const WarpPoint (&destQuad)[4],
                 const WarpOptions& options = {});

// The picture of a frame, with coordinates taken from the frame's bounds origin.
WarpImage WarpImageOfFrame(TavlHand frame);

// The live host frame whose first pixel row is at `pixels`, or null. IR_WarpAffineQuad, which
// receives raw addresses, learns the frames' formats through it; the frame store notes every
// frame it makes and forgets it when the frame is disposed.
TavlHand HostFrameOfPixels(const void* pixels);
void HostNoteFrame(TavlHand frame);
void HostForgetFrame(TavlHand frame);

// Tests can watch the calls of IR_WarpAffineQuad: the observer sees every call's arguments
// before it is carried out. Null stops watching.
struct WarpAffineCall {
    int32_t sourceWidth, sourceHeight;
    const void* sourcePixels;
    int32_t sourceRowBytes;
    Rect sourceBounds;
    WarpQuad sourceQuad;
    void* destPixels;
    int32_t destRowBytes;
    Rect destBounds;
    WarpQuad destQuad;
    int32_t constants[8];
    float last;
};
using WarpAffineObserver = void (*)(const WarpAffineCall& call, void* context);
void SetWarpAffineObserver(WarpAffineObserver observer, void* context);

// Tests can watch DoLine the same way: every call's arguments, before it is carried out.
struct LineCall {
    int32_t x1, y1, x2, y2;
    uint32_t colour;
    int32_t mode;
};
using LineObserver = void (*)(const LineCall& call, void* context);
void SetLineObserver(LineObserver observer, void* context);
