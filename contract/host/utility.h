// The host's utility library: 16.16 fixed point, rectangles, points, lines, widths, products.
#pragma once
#include <cstdint>

#include "contract/types.h"

struct HostFuncs;
struct ShapeRegion;

int32_t FixedMul(int32_t a, int32_t b);  // (a * b) >> 16, from a 64-bit product
int32_t FixedDiv(int32_t a, int32_t b);  // (a << 16) / b; saturates when b is 0

// Maps in place, proportionally along each axis, from one rectangle to another.
void MapRect(Rect* rect, const Rect* from, const Rect* to);
void MapPoint(QkPoint* point, const Rect* from, const Rect* to);

void qkOffsetRect(Rect* rect, int32_t dx, int32_t dy);
int32_t qkIntersectRect(const Rect* a, const Rect* b, Rect* out);  // non-zero when they overlap
int32_t xEmptyRect(const Rect* rect);                              // non-zero when empty
int32_t EmptyRgn(const ShapeRegion* region);                       // non-zero when empty

// One-pixel line in frame rows counted downward. colour is 0xFF then a grey level in each lower
// byte. Mode 0 writes the colour; mode 1 darkens what it covers (the flap's shadow edge).
void DoLine(TavlHeader* frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour,
            int32_t mode);

// Square-pixel width conversions for the aspect value of tavlGetPixelAspectRatio.
int32_t QkPixelWidthScale(uint32_t aspect, int32_t width);
int32_t QkPixelWidthUnscale(uint32_t aspect, int32_t width);

// 256 rows of 256 bytes: product(r, c) = the rounded 8-bit product r * c / 255.
const uint8_t* GetMultiplyTablePtr();

// The host's colour picker: a modal dialog showing `current` (0x00BBGGRR); writes the chosen colour
// into `result` and answers 1, or, when the user cancels, writes `current` back and answers 0.
// `title` is the caller's parameter block; the picker shows its own title.
int32_t qkColorPicker(const void* title, const uint32_t* current, uint32_t* result);

// Path coding between the stored form kept in settings (a 260-byte field) and the native form
// the file functions take (a 256-byte field). On this host the stored form is the native path
// itself, byte for byte, NUL-terminated. Direction 1 writes the stored form of `native` into
// `stored`; direction 0 the native form of `stored` into `native`. 0 on success; a path that
// does not fit the target field (or a source without a NUL inside its field) gives -1 and leaves
// the target unchanged, so a long path is never cut into the name of another file.
inline constexpr int32_t kStoredPathBytes = 260, kNativePathBytes = 256;
int32_t CodeXPPathName(char* stored, char* native, int32_t direction);

// Places a settings dialog over the host window.
void center_wnd_higher(HWND dialog, HostFuncs* hostFuncs);
