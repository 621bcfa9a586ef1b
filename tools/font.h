// A small 5 x 7 bitmap font for labels on the built-in pictures and the contact sheet.
#pragma once
#include <cstdint>
#include <string_view>

#include "tools/image_io.h"

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;
inline constexpr int kGlyphAdvance = 6;  // one column of space between characters

struct Rgba {
    uint8_t r, g, b, a;
};

// Width in pixels of the text at that scale (0 for empty text).
int TextWidth(std::string_view text, int scale = 1);
// Draws the text with its top-left corner at (x, y), clipped to the image; characters outside
// printable ASCII are drawn as '?'.
void DrawText(Image& image, int x, int y, std::string_view text, Rgba colour, int scale = 1);
// The text on a dark box one pixel larger on each side, for labels over pictures.
void DrawLabel(Image& image, int x, int y, std::string_view text, Rgba colour, Rgba box,
               int scale = 1);
