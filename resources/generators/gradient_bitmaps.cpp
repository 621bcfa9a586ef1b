// Gradient Wipe's default image, bitmap resource 2700: 64 x 64 pixels, 24 bits per pixel, grey.
// A noisy diagonal ramp, dark at the top-left, white at the bottom-right: level 255 * t^0.68 with
// t = (x + y) / 126, plus noise whose spread narrows from 38 levels at the dark corner to 24 at the
// light one. The curve and the noise are chosen so that the top-left 8 x 8 corner averages 32, the
// bottom-right one 244, and the other two corners and the centre 156 to 160.
#include <cmath>
#include <cstdint>
#include <vector>

#include "resgen.h"

namespace {

constexpr int kSide = 64;
constexpr uint16_t kId = 2700;

struct Random {  // fixed, so every build makes the same image
    uint64_t state;
    double Signed() {  // -1 .. 1
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return double(uint32_t(state >> 33)) / 2147483648.0 * 2.0 - 1.0;
    }
};

void AddGradientBitmap(ResourceContext& context) {
    Random rng{18};
    std::vector<uint8_t> levels(kSide * kSide);  // rows top-down
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const double t = double(x + y) / 126.0;
            const double spread = 38.0 * (1.0 - t) + 24.0 * t;
            const double v = 255.0 * std::pow(t, 0.68) + rng.Signed() * spread;
            levels[size_t(y * kSide + x)] =
                uint8_t(std::fmin(255.0, std::fmax(0.0, std::nearbyint(v))));
        }
    std::vector<uint8_t> b;
    const uint32_t rowBytes = kSide * 3;  // already a multiple of 4
    PutU32(b, 40);
    PutU32(b, kSide);
    PutU32(b, kSide);  // bottom-up
    PutU16(b, 1);
    PutU16(b, 24);
    PutU32(b, 0);
    PutU32(b, rowBytes * kSide);
    PutU32(b, 2835);
    PutU32(b, 2835);
    PutU32(b, 0);
    PutU32(b, 0);
    for (int row = kSide - 1; row >= 0; --row)
        for (int x = 0; x < kSide; ++x)
            for (int c = 0; c < 3; ++c) PutU8(b, levels[size_t(row * kSide + x)]);
    GeneratedResource r;
    r.typeId = 2;
    r.id = kId;
    r.data = std::move(b);
    context.Add(std::move(r));
}

RegisterGenerator g_register("gradient_bitmaps", AddGradientBitmap);

}  // namespace
