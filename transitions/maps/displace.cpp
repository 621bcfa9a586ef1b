// Displace: every output pixel is B sampled (bilinearly) at a position shifted by A's red and green
// channels; optionally A's blue channel darkens or lightens the result.
#include <algorithm>

#include "framework/arith.h"
#include "framework/host/utility.h"
#include "framework/protocol.h"
#include "framework/registry.h"
#include "framework/settings.h"

namespace {

// ---- settings: one 16-bit value; bits 0-13 the scale, bit 14 wrap, bit 15 blue shading ----
constexpr uint16_t kDefaultValue = 10;
constexpr uint16_t kScaleMask = 0x3FFF, kWrapBit = 0x4000, kShadeBit = 0x8000;
constexpr int32_t kMinScale = 1, kMaxScale = 128, kDefaultScale = 10;

uint16_t ReadValue(const TransitionRecord& r) {
    const uint8_t* bytes = SettingsBytes(r);
    return bytes ? uint16_t(SettingsI16(bytes, 0)) : kDefaultValue;
}

// ---- render ----

// A frame read through its header: rows bottom-up, picture row y at top - y * rowBytes.
struct PictureRows {
    uint8_t* top;
    int32_t rowBytes;  // the header's low 16 bits, signed
    int32_t width, height;

    uint8_t* At(int32_t x, int32_t y) const {
        return top - intptr_t(y) * rowBytes + intptr_t(x) * 4;
    }
};

PictureRows ReadHeader(TavlHand frame) {
    const TavlHeader& h = **frame;
    PictureRows rows;
    rows.rowBytes = hold16(int64_t(h.rowBytes));
    rows.width = hold16(int64_t(h.bounds.right) - h.bounds.left);
    rows.height = hold16(int64_t(h.bounds.bottom) - h.bounds.top);
    rows.top = static_cast<uint8_t*>(h.pixels) + intptr_t(rows.height - 1) * rows.rowBytes;
    return rows;
}

struct Pixel {
    uint8_t c[4];
};

inline Pixel Load(const PictureRows& f, int32_t x, int32_t y) {
    const uint8_t* p = f.At(x, y);
    return {{p[0], p[1], p[2], p[3]}};
}

// p + floor((q - p) * f / 256) per byte.
inline Pixel Mix(Pixel p, Pixel q, int32_t f) {
    if (f == 0) return p;
    for (int i = 0; i < 4; ++i) p.c[i] = uint8_t(p.c[i] + ((q.c[i] - p.c[i]) * f >> 8));  // floor
    return p;
}

// Blue below 128 darkens toward black, above it lightens toward white; 128 changes nothing.
inline Pixel Shaded(Pixel p, uint8_t blue, const uint8_t* product) {
    for (int i = 0; i < 3; ++i) {
        if (blue <= 127) {
            p.c[i] = product[(2u * blue) * 256 + p.c[i]];
        } else {
            const uint32_t r = 255u - 2u * (blue - 128u);
            p.c[i] = uint8_t(255 - product[r * 256 + (255u - p.c[i])]);
        }
    }
    return p;
}

// Brings a coordinate into 0 .. size - 1, by whole turns (wrap) or by clamping (repeat edges).
inline int32_t IntoRange(int32_t v, int32_t size, bool wrap) {
    if (wrap) return ((v % size) + size) % size;
    return std::clamp(v, 0, size - 1);
}

int32_t Render(RecordHandle record) {
    const TransitionRecord& r = **record;
    const uint16_t v = ReadValue(r);
    int32_t s = v & kScaleMask;
    if (s == 0) s = kDefaultScale;
    const bool wrap = (v & kWrapBit) != 0;
    const uint8_t* product = (v & kShadeBit) ? GetMultiplyTablePtr() : nullptr;
    const int32_t k = 65536 / s;  // 16.16 pixels per channel step

    const PictureRows a = ReadHeader(r.sourceA), b = ReadHeader(r.sourceB),
                      d = ReadHeader(r.destination);
    if (!a.top || !b.top || !d.top) return 0;
    // The destination's size, kept within the sources so that no sample leaves a frame.
    const int32_t width = std::min({a.width, b.width, d.width});
    const int32_t height = std::min({a.height, b.height, d.height});
    if (width <= 0 || height <= 0) return 0;

    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* ap = a.At(x, y);
            const int32_t dx = (ap[2] - 128) * k, dy = (ap[1] - 128) * k;
            Pixel out;
            if (dx == 0 && dy == 0) {
                out = Load(b, x, y);
            } else {
                const int32_t ix = IntoRange(hold16(int64_t(x) + (dx >> 16)), width, wrap);
                const int32_t iy = IntoRange(hold16(int64_t(y) + (dy >> 16)), height, wrap);
                const int32_t ix1 = ix + 1 > width - 1 ? (wrap ? ix + 1 - width : width - 1) : ix + 1;
                const int32_t iy1 =
                    iy + 1 > height - 1 ? (wrap ? iy + 1 - height : height - 1) : iy + 1;
                const int32_t fx = (dx >> 8) & 255, fy = (dy >> 8) & 255;
                const Pixel top = Mix(Load(b, ix, iy), Load(b, ix1, iy), fx);
                const Pixel bottom = Mix(Load(b, ix, iy1), Load(b, ix1, iy1), fx);
                out = Mix(top, bottom, fy);
            }
            if (product) out = Shaded(out, ap[0], product);
            uint8_t* dp = d.At(x, y);
            for (int i = 0; i < 4; ++i) dp[i] = out.c[i];
        }
    }
    return 0;
}

int32_t Entry(int32_t, int32_t selector, RecordHandle record) {
    return DispatchSelector(selector, record, Render, nullptr, nullptr);
}

}  // namespace

void RegisterDisplace(Ykt::PluginRegistry* registry, uint32_t index) {
    registry->AddEntry(index, Entry, 16019);
}
