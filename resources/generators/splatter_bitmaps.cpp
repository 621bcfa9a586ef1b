// Paint Splatter's nine images, bitmap resources 2980-2988: 320 x 240, 8 bits per pixel, a grey
// palette, 8-bit run-length encoded, every pixel 0 (paint) or 255 (bare). They are cut from one
// "arrival time" field of splats that grow from their centres, drips that run down from them and
// spatter thrown around them: image k is black where paint has arrived by a time chosen so that
// its black share is the k-th one below. Each image's black therefore contains the previous one's.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

#include "resgen.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;
constexpr uint16_t kFirstId = 2980;
constexpr double kBlackShares[9] = {0.066, 0.193, 0.339, 0.532, 0.640, 0.751, 0.826, 0.954, 0.980};

// A small fixed generator, so the images are the same on every build machine.
struct Random {
    uint64_t state;
    uint32_t Next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t(state >> 33);
    }
    double Uniform(double lo, double hi) { return lo + (hi - lo) * (Next() / 2147483648.0); }
};

struct Splat {
    double x, y, radius, time;
    double lobe[3], phase[3];  // the blob's ragged rim: three harmonics of its radius
};
struct Drip {  // a run of paint down from a splat, ending in a rounder drop
    double x, y0, y1, width, time;
};
struct Drop {  // spatter: a small round drop landing at one time
    double x, y, radius, time;
};

constexpr double kGrowth = 0.25;  // time for paint to spread one radius

struct Artwork {
    std::vector<Splat> splats;
    std::vector<Drip> drips;
    std::vector<Drop> drops;
};

Artwork Compose() {
    Random rng{0x5eed5eedull};
    Artwork art;
    for (int i = 0; i < 44; ++i) {
        Splat s;
        s.x = rng.Uniform(-20, kWidth + 20);
        s.y = rng.Uniform(-20, kHeight + 10);
        s.radius = rng.Uniform(9, 46);
        s.time = rng.Uniform(0, 1.6);
        for (int h = 0; h < 3; ++h) {
            s.lobe[h] = rng.Uniform(0.04, 0.16) / (h + 1);
            s.phase[h] = rng.Uniform(0, 6.2831853);
        }
        art.splats.push_back(s);
        const int drips = int(rng.Next() % 4);
        for (int d = 0; d < drips; ++d) {
            Drip r;
            r.x = s.x + rng.Uniform(-0.7, 0.7) * s.radius;
            r.y0 = s.y;
            r.y1 = s.y + s.radius * rng.Uniform(1.3, 3.2);
            r.width = rng.Uniform(1.5, 4.0);
            r.time = s.time + rng.Uniform(0.1, 0.4);
            art.drips.push_back(r);
        }
        const int drops = 4 + int(rng.Next() % 10);
        for (int d = 0; d < drops; ++d) {
            const double angle = rng.Uniform(0, 6.2831853);
            const double reach = s.radius * rng.Uniform(1.15, 2.6);
            Drop p;
            p.x = s.x + std::cos(angle) * reach;
            p.y = s.y + std::sin(angle) * reach;
            p.radius = rng.Uniform(0.8, 3.5);
            p.time = s.time + rng.Uniform(0.05, 0.6);
            art.drops.push_back(p);
        }
    }
    return art;
}

// When paint reaches (x, y): the earliest of every splat, drip and drop.
double Arrival(const Artwork& art, double x, double y) {
    double best = 1e9;
    for (const Splat& s : art.splats) {
        const double dx = x - s.x, dy = y - s.y;
        const double angle = std::atan2(dy, dx);
        double rim = 1.0;
        for (int h = 0; h < 3; ++h) rim += s.lobe[h] * std::sin((3 + 4 * h) * angle + s.phase[h]);
        best = std::min(best, s.time + kGrowth * std::sqrt(dx * dx + dy * dy) / (s.radius * rim));
    }
    for (const Drip& d : art.drips) {
        const double along = std::clamp((y - d.y0) / (d.y1 - d.y0), 0.0, 1.0);
        const double cy = d.y0 + along * (d.y1 - d.y0);
        // Thinner towards the end, with a bulb at the very end.
        const double width = d.width * (1.0 - 0.4 * along) + (along > 0.97 ? d.width * 0.6 : 0.0);
        const double dist = std::hypot(x - d.x, y - cy) / width;
        best = std::min(best, d.time + kGrowth * (0.5 * along * 3.0 + dist));
    }
    for (const Drop& p : art.drops) {
        const double dist = std::hypot(x - p.x, y - p.y) / p.radius;
        best = std::min(best, p.time + kGrowth * dist);
    }
    return best;
}

std::vector<uint8_t> RunLength8(const std::vector<uint8_t>& picture) {
    std::vector<uint8_t> out;
    for (int row = 0; row < kHeight; ++row) {  // stored bottom-up
        const uint8_t* line = &picture[size_t(kHeight - 1 - row) * kWidth];
        for (int x = 0; x < kWidth;) {
            int n = 1;
            while (x + n < kWidth && n < 255 && line[x + n] == line[x]) ++n;
            PutU8(out, uint32_t(n));
            PutU8(out, line[x]);
            x += n;
        }
        PutU8(out, 0);
        PutU8(out, row + 1 < kHeight ? 0 : 1);  // end of line, then end of bitmap
    }
    return out;
}

std::vector<uint8_t> Bitmap(const std::vector<uint8_t>& picture) {
    const std::vector<uint8_t> pixels = RunLength8(picture);
    std::vector<uint8_t> b;
    PutU32(b, 40);
    PutU32(b, kWidth);
    PutU32(b, kHeight);
    PutU16(b, 1);
    PutU16(b, 8);
    PutU32(b, 1);  // 8-bit run-length encoding
    PutU32(b, uint32_t(pixels.size()));
    PutU32(b, 2835);
    PutU32(b, 2835);
    PutU32(b, 256);
    PutU32(b, 0);
    for (uint32_t i = 0; i < 256; ++i) PutU32(b, i | i << 8 | i << 16);
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

void AddSplatterBitmaps(ResourceContext& context) {
    const Artwork art = Compose();
    const size_t count = size_t(kWidth) * kHeight;
    std::vector<double> arrival(count);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) arrival[size_t(y) * kWidth + x] = Arrival(art, x, y);
    // Ties are broken by position, so the order (and with it the nesting) is total.
    std::vector<uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b) { return arrival[a] < arrival[b]; });
    for (int k = 0; k < 9; ++k) {
        std::vector<uint8_t> picture(count, 255);
        const size_t black = size_t(std::lround(kBlackShares[k] * double(count)));
        for (size_t i = 0; i < black; ++i) picture[order[i]] = 0;
        GeneratedResource r;
        r.typeId = 2;
        r.id = uint16_t(kFirstId + k);
        r.data = Bitmap(picture);
        context.Add(std::move(r));
    }
}

RegisterGenerator g_register("splatter_bitmaps", AddSplatterBitmaps);

}  // namespace
