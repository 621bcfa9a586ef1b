// The built-in pictures A and B, generated at any size. They differ in colour, letter and layout,
// and carry orientation marks (a large letter, an arrow, coloured corners, a text line), smooth
// gradients and fine detail (a zone plate, a spoke star, a one-pixel checker strip and grid), so a
// mirrored, flipped, shifted or badly filtered result shows at a glance.
#pragma once
#include <cstdint>

#include "tools/image_io.h"

inline constexpr int32_t kPictureWidth = 720;
inline constexpr int32_t kPictureHeight = 480;

// which: 'A' or 'B'.
Image MakePicture(char which, int32_t width, int32_t height);
