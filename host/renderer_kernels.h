// The image renderer's inner loops over plain sample arrays: the cross-fade of each sample type and
// the fast rows between 8-bit RGB and linear-light float. Compiled apart so that they vectorise;
// the generic per-pixel path of image_renderer.cpp gives the same values (the tests compare them).
#pragma once
#include <cstddef>
#include <cstdint>

namespace renderer {

// Rounded quantisation of an already scaled value into [0, max]; NaN gives 0.
inline uint32_t Quantize(float scaled, float max) {
    float v = scaled + 0.5f;
    v = v > 0.f ? v : 0.f;
    v = v < max ? v : max;
    return uint32_t(int32_t(v));
}

// d = (a * (256 - w) + b * w + 128) >> 8 per byte; w in 0..256 (the fraction to 1/256).
void BlendBytes(const uint8_t* a, const uint8_t* b, uint8_t* d, size_t count, uint32_t w256);
// d = (a * (32768 - w) + b * w + 16384) >> 15 per 16-bit sample; w in 0..32768.
void BlendU16(const uint16_t* a, const uint16_t* b, uint16_t* d, size_t count, uint32_t w15);
// d = (1 - f) * a + f * b per float.
void BlendFloats(const float* a, const float* b, float* d, size_t count, float f);
// The three 10-bit fields of each little-endian 32-bit word blended as BlendU16 does; the top
// two bits are written as zero.
void BlendPacked10(const uint8_t* a, const uint8_t* b, uint8_t* d, size_t words, uint32_t w15);

// 8-bit straight RGB (either channel order; alphaIndex 3 for B G R A, 0 for A R G B) to 32-bit
// float linear light in the same order, and back.
void Rgb8ToLinearFloat(const uint8_t* source, float* dest, size_t pixels, int alphaIndex);
void LinearFloatToRgb8(const float* source, uint8_t* dest, size_t pixels, int alphaIndex);

// A colour matrix: Y = G + kr (R - G) + kb (B - G), U = (B - Y) cu, V = (R - Y) cv; back,
// R = Y + rv V, G = Y - gu U - gv V, B = Y + bu U.
struct YuvMatrix {
    float kr, kb;
    float cu, cv;
    float rv, bu;
    float gu, gv;
};
// 8-bit straight RGB (alphaIndex as above) to 32-bit float straight V U Y A, and back: the
// generic path's arithmetic in one pass.
void Rgb8ToYuvFloat(const uint8_t* source, float* dest, size_t pixels, int alphaIndex,
                    const YuvMatrix& m);
void YuvFloatToRgb8(const float* source, uint8_t* dest, size_t pixels, int alphaIndex,
                    const YuvMatrix& m);

// Whether the rows above may take their AVX2 forms where the processor has it (the default);
// tests turn it off to compare the SSE2 and plain forms too.
void UseAvx2Rows(bool allowed);

}  // namespace renderer
