// Plain value types shared by the host libraries and the module.
#pragma once
#include <cstdint>

// A host rectangle: left and top inclusive, right and bottom exclusive.
// An empty or inverted rectangle (right <= left or bottom <= top) covers no pixels.
struct Rect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// A point of the host utility library (MapPoint), x then y, y growing downward.
struct QkPoint {
    int32_t x;
    int32_t y;
};

// Four-character pixel-format code: the characters in memory order read as a little-endian u32.
constexpr uint32_t FourCC(const char (&s)[5]) {
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
           uint32_t(uint8_t(s[3])) << 24;
}

// Frame header as the host lays it out; a TavlHand points to a pointer to it.
// Bytes 0-15 the bounds, 16-19 the row bytes, 24.. the address of the first (bottom) pixel row.
// Rows are stored bottom-up: the top picture row lies at pixels + (height - 1) * rowBytes.
struct TavlHeader {
    Rect bounds;
    int32_t rowBytes;
    uint32_t pixelFormat;  // the stand-in host keeps the frame's four-character code here
    void* pixels;
};
using TavlHand = TavlHeader**;

// A host memory handle: a pointer to a pointer to the block.
using Handle = char**;

// Quadrilaterals, corners in the order top-left, top-right, bottom-right, bottom-left.
// Each corner is a pair, x then y.
struct IntQuad {
    struct { int32_t x, y; } corner[4];
};
struct FixedQuad {  // 16.16 fixed-point corners (pixel coordinate * 65536)
    struct { int32_t x, y; } corner[4];
};
struct WarpQuad {
    struct { double x, y; } corner[4];
};

// Platform window handle, as the host and the dialog services hand it around.
struct HWND__;
using HWND = HWND__*;
// Native module handle (the library instance), see contract/module_image.h.
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
