// Row kernels of the per-pixel maps. Each has a portable row, the reference, and may have a fast
// row (AVX2) computing the same integers, chosen once per render; tests turn the fast rows off to
// compare the two byte for byte.
#pragma once
#include <cstdint>

// Whether renders may use the fast rows (on by default): the rows the compiler vectorises need
// only this, the AVX2 rows also a processor that has it.
void MapRowsUseFast(bool on);
bool MapRowsFastAllowed();
bool MapRowsFast();

// ---- Displace ----

// B read through its picture rows: pixel (x, y) at top - y * rowBytes + 4 x.
struct DisplaceSource {
    const uint8_t* top;
    int32_t rowBytes;
    int32_t width, height;  // the area sampled; shifted positions are brought into it
    int32_t k;              // 16.16 pixels per channel step of A
    bool wrap;              // whole turns at the edges, else the edge pixels repeat
};

// Picture row y of the unshaded output, pixels x0 .. width - 1: B sampled bilinearly at the shift
// A's red (across) and green (down) give. `a` and `out` point at pixel 0 of their rows.
using DisplaceRowFn = void (*)(const DisplaceSource& b, const uint8_t* a, uint8_t* out, int32_t y,
                               int32_t x0);
void DisplaceRowPortable(const DisplaceSource& b, const uint8_t* a, uint8_t* out, int32_t y,
                         int32_t x0);
// The row for this source: the fast one where it applies.
DisplaceRowFn ChooseDisplaceRow(const DisplaceSource& b);

// ---- gray values and products by arithmetic ----

// Whether a 768-byte gray table is the weighted one the module ships (entry i = i * 299 / 1000,
// 256 + i: i * 587 / 1000, 512 + i: i * 114 / 1000, truncated): the rows below compute its sums
// without reading it. Other tables take the lookup rows.
bool IsWeightedGray(const uint8_t* gray);
// Whether the host's product table is (2 r c + 255) / 510, which the texture row computes.
// Checked once per table.
bool IsRoundedProduct(const uint8_t* product);

// The weighted gray value of each of `width` pixels.
void WeightedGrayRow(const uint8_t* p, uint8_t* out, int32_t width);
// Three-D: B's gray in blue, A's in red, green 0, alpha 255.
void ThreeDRow(const uint8_t* a, const uint8_t* b, uint8_t* out, int32_t width);
// Luminance Map: B's colour bytes times A's gray, >> 8; B's alpha.
void LuminanceRow(const uint8_t* a, const uint8_t* b, uint8_t* out, int32_t width);
// Texturize: each colour byte of B through A's byte (product(b, 2a) up to 127, the inverse
// above); B's alpha.
void TextureRow(const uint8_t* a, const uint8_t* b, uint8_t* out, int32_t width);
