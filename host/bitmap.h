// Inside the stand-in host: the device-independent bitmap decoder behind Bmp2Tavl (module bitmap
// resources) and the image reader (.bmp files).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// A decoded picture: width x height pixels, rows top-down, 0xAARRGGBB with alpha 255.
struct DecodedImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
};

// Largest side the decoders accept, so a damaged header cannot ask for gigabytes.
inline constexpr int32_t kMaxDecodedSide = 16384;
// Largest picture the decoders accept, in pixels (4 bytes each once decoded): 64 Mi pixels
// (8192 x 8192, 256 MiB), or the count the environment variable TRANSITIONS_MAX_IMAGE_PIXELS
// gives. Declared sizes are checked against it before anything is allocated.
inline constexpr int64_t kDefaultMaxImagePixels = int64_t(1) << 26;
int64_t HostMaxImagePixels();
// Whether a picture of width x height may be decoded: both sides 1..kMaxDecodedSide and the
// pixels within HostMaxImagePixels().
bool HostImageSizeAccepted(int64_t width, int64_t height);

// Decodes a bitmap that starts with its information header (a bitmap resource, or a .bmp file
// after its 14-byte file header): 1, 4, 8, 24 and 32 bits per pixel uncompressed, 8-bit and
// 4-bit run-length encoded, bottom-up or top-down. False for anything else or damaged data.
bool DecodeDib(const uint8_t* bytes, size_t size, DecodedImage* out);
// The same for a whole .bmp file ("BM" file header first).
bool DecodeBmpFile(const uint8_t* bytes, size_t size, DecodedImage* out);

// A new "bgra" frame with bounds (0, 0, width, height) holding the picture, or null.
struct TavlHeader;
TavlHeader** FrameFromImage(const DecodedImage& image);
