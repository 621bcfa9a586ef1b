// Inside the stand-in host: the image reader behind utilityFuncs entry 12 (PNG, JPEG and BMP
// files scaled into a frame) and the still-image filter of entry 32.
#pragma once
#include <memory>
#include <string>

#include "host/bitmap.h"

// Reads and decodes a picture file by its content (not its name): PNG and JPEG when the host was
// built with their libraries, BMP always. False for a missing, unreadable or damaged file.
bool HostDecodeImageFile(const std::string& path, DecodedImage* out);
// The same for a file's bytes already in memory.
bool HostDecodeImageBytes(const uint8_t* bytes, size_t size, DecodedImage* out);

// Keeps an already decoded picture for `path`: until it is forgotten, reading that path (the
// module's reads through entry 12 included) gives this picture without opening the file again,
// so a caller that checked a file decodes it once.
void HostKeepDecodedImage(const std::string& path, std::shared_ptr<const DecodedImage> image);
void HostForgetDecodedImage(const std::string& path);

// Whether the host was built with the PNG and the JPEG library.
bool HostReadsPng();
bool HostReadsJpeg();

// The file specification of entry 12: 8 bytes the reader does not use, then the native path.
struct HostFileSpec {
    char reserved[8];
    char path[256];
};
