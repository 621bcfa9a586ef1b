// Images as the command reads and writes them: 8-bit RGBA, rows top-down. Files read are PNG
// (through libpng), JPEG and BMP (through the host's image reader), PAM (RGB_ALPHA or RGB tuples,
// maxval up to 65535) and PPM P6, told apart by their content and read once, up to a bound; every
// damaged, truncated or oversized file gives a cli::Error naming the file and what is wrong.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Image {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, row by row from the top

    Image() = default;
    Image(int32_t w, int32_t h) : width(w), height(h), rgba(size_t(w) * size_t(h) * 4, 0) {}
    uint8_t* At(int32_t x, int32_t y) { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    const uint8_t* At(int32_t x, int32_t y) const {
        return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    }
};

// 16-bit RGBA, for frames of 16-bit and float pixel formats written at full depth.
struct Image16 {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint16_t> rgba;  // width * height * 4 samples, 0..65535, rows from the top
};

Image ReadImageFile(const std::string& path);
// PNG or PAM by the file's extension (.png, .pam; any case), written under a temporary name in
// the same folder and renamed when complete.
void WriteImageFile(const std::string& path, const Image& image);
// The same with 16 bits a sample (PNG bit depth 16, PAM maxval 65535).
void WriteImageFile16(const std::string& path, const Image16& image);
// Throws cli::Error unless the path ends in .png or .pam.
void CheckOutputName(const std::string& path);

// Decoders of bytes already in memory; `name` appears in error messages.
Image DecodePng(const std::vector<uint8_t>& bytes, const std::string& name);
Image DecodePam(const std::vector<uint8_t>& bytes, const std::string& name);  // P7
Image DecodePpm(const std::vector<uint8_t>& bytes, const std::string& name);  // P6
