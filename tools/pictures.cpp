/*
 * Draws the two built-in pictures in layers, straight into the image: gradient, grid, round
 * figures, letter and arrow, checker strip, corner marks and label. The order matters, because
 * each layer covers or blends with what is already there. Colours are doubles from 0 to 1, y runs
 * downwards, and the curved shapes are measured from pixel centres at half coordinates. Their
 * edges are softened by coverage, the distance inside the edge plus half a pixel, clamped to 0..1.
 * Stroke widths and radii follow the shorter side, while positions follow width and height.
 */
#include "tools/pictures.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/font.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Vec {
    double x, y;
};
struct Segment {
    Vec a, b;
};

double Clamp01(double v) {
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

// Clamping comes before the conversion, so a value slightly out of range cannot wrap: 1.01 gives
// 255. Rounding takes 0.5 to 128. Alpha is set to 255 whatever it was.
void Put(uint8_t* p, double r, double g, double b) {
    p[0] = uint8_t(std::lround(Clamp01(r) * 255));
    p[1] = uint8_t(std::lround(Clamp01(g) * 255));
    p[2] = uint8_t(std::lround(Clamp01(b) * 255));
    p[3] = 255;
}

// Reads the pixel back as the lower layer, so the background must be painted first. Coverage may
// lie outside 0..1: zero or less keeps the colour, one or more replaces it. A quarter of white
// over black gives 64.
void Mix(uint8_t* p, double r, double g, double b, double coverage) {
    const double c = Clamp01(coverage);
    Put(p, p[0] / 255.0 * (1 - c) + r * c, p[1] / 255.0 * (1 - c) + g * c,
        p[2] / 255.0 * (1 - c) + b * c);
}

// Bilinear blend of four corner colours (top-left, top-right, bottom-left, bottom-right).
void Background(Image& img, const double (&c)[4][3]) {
    for (int32_t y = 0; y < img.height; ++y) {
        // Dividing by height - 1 puts the last row exactly on the lower corner colours; a single
        // row would divide by zero and takes the upper ones.
        const double v = img.height > 1 ? double(y) / (img.height - 1) : 0;
        for (int32_t x = 0; x < img.width; ++x) {
            const double u = img.width > 1 ? double(x) / (img.width - 1) : 0;
            double rgb[3];
            for (int k = 0; k < 3; ++k)
                rgb[k] = (c[0][k] * (1 - u) + c[1][k] * u) * (1 - v) +
                         (c[2][k] * (1 - u) + c[3][k] * u) * v;
            Put(img.At(x, y), rgb[0], rgb[1], rgb[2]);
        }
    }
}

double DistanceToSegment(Vec p, const Segment& s) {
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - s.a.x) * dx + (p.y - s.a.y) * dy) / len2 : 0;
    // Clamping the projection measures points beyond an end from that end, which makes the round
    // caps. From (0,0)-(10,0) to (13,4), t falls from 1.3 to 1 and the distance is 5. A segment of
    // zero length has t = 0 and draws as a dot.
    t = Clamp01(t);
    const double ex = s.a.x + t * dx - p.x, ey = s.a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

// Anti-aliased round-capped strokes: a dark outline, then the fill.
void Strokes(Image& img, const std::vector<Segment>& segs, double halfWidth, double outline,
             const double (&fill)[3]) {
    // The bounds start inside out, so an empty list of segments gives an empty box and draws
    // nothing.
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const auto& s : segs) {
        x0 = std::min({x0, s.a.x, s.b.x});
        y0 = std::min({y0, s.a.y, s.b.y});
        x1 = std::max({x1, s.a.x, s.b.x});
        y1 = std::max({y1, s.a.y, s.b.y});
    }
    // Room for the fill, the outline and the soft edge, with some to spare for rounding.
    const double pad = halfWidth + outline + 2;
    const int ix0 = std::max(0, int(std::floor(x0 - pad))),
              iy0 = std::max(0, int(std::floor(y0 - pad)));
    const int ix1 = std::min(img.width - 1, int(std::ceil(x1 + pad)));
    const int iy1 = std::min(img.height - 1, int(std::ceil(y1 + pad)));
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x) {
            double d = 1e9;
            // The nearest segment is found before blending, so a pixel where strokes meet is
            // blended once and the joint shows no seam.
            for (const auto& s : segs) d = std::min(d, DistanceToSegment({x + 0.5, y + 0.5}, s));
            uint8_t* p = img.At(x, y);
            // With halfWidth 10 and outline 3, a pixel at distance 10.5 is fully dark and gets no
            // fill, and one at 13 is half dark. The fill must come second, as the dark layer also
            // covers the stroke's inside.
            Mix(p, 0.05, 0.05, 0.08, halfWidth + outline + 0.5 - d);
            Mix(p, fill[0], fill[1], fill[2], halfWidth + 0.5 - d);
        }
}

// Approximates the arc by 24 chords. As y runs downwards, growing angles turn clockwise on screen:
// -kPi/2 to kPi/2 goes from the top through the right to the bottom.
void Arc(std::vector<Segment>& segs, Vec c, double r, double from, double to) {
    const int n = 24;
    for (int i = 0; i < n; ++i) {
        const double t0 = from + (to - from) * i / n, t1 = from + (to - from) * (i + 1) / n;
        segs.push_back({{c.x + r * std::cos(t0), c.y + r * std::sin(t0)},
                        {c.x + r * std::cos(t1), c.y + r * std::sin(t1)}});
    }
}

// The strokes of a letter in a box of height h with its top-left corner at (x, y).
std::vector<Segment> Letter(char which, double x, double y, double h) {
    std::vector<Segment> s;
    // Both u and v are scaled by the height, so the letter keeps its shape in wide and narrow
    // pictures.
    auto P = [&](double u, double v) { return Vec{x + u * h, y + v * h}; };
    if (which == 'A') {
        s.push_back({P(0.0, 1.0), P(0.36, 0.0)});
        s.push_back({P(0.36, 0.0), P(0.72, 1.0)});
        s.push_back({P(0.15, 0.62), P(0.57, 0.62)});
    } else {
        s.push_back({P(0.0, 0.0), P(0.0, 1.0)});
        s.push_back({P(0.0, 0.0), P(0.38, 0.0)});
        s.push_back({P(0.0, 0.48), P(0.42, 0.48)});
        s.push_back({P(0.0, 1.0), P(0.42, 1.0)});
        // The upper bowl spans 0.24 - 0.24 to 0.24 + 0.24, or 0 to 0.48, and the lower one 0.48 to
        // 1.0. Both meet the bars at those heights, so a change to one number needs the others
        // changed too.
        Arc(s, P(0.38, 0.24), 0.24 * h, -kPi / 2, kPi / 2);
        Arc(s, P(0.42, 0.74), 0.26 * h, -kPi / 2, kPi / 2);
    }
    return s;
}

std::vector<Segment> Arrow(Vec from, Vec to, double head) {
    const double dx = to.x - from.x, dy = to.y - from.y;
    // The lower limit avoids a division by zero when both points coincide.
    const double len = std::max(1e-9, std::sqrt(dx * dx + dy * dy));
    const double ux = dx / len, uy = dy / len;
    // The two barbs run back from the tip at 45 degrees. For an arrow pointing right to (100,50)
    // with head 10 they end at (90,60) and (90,40).
    return {{from, to},
            {to, {to.x - head * (ux + uy), to.y - head * (uy - ux)}},
            {to, {to.x - head * (ux - uy), to.y - head * (uy + ux)}}};
}

// Rings whose frequency rises to one cycle per two pixels at the rim.
void ZonePlate(Image& img, Vec c, double r) {
    // The phase k * d * d grows by 2 * k * d per pixel, which at d = r is kPi, half a cycle. A
    // larger k would pass what the pixels can show before reaching the rim.
    const double k = kPi / (2 * r);
    for (int y = std::max(0, int(c.y - r)); y < std::min(img.height, int(c.y + r) + 1); ++y)
        for (int x = std::max(0, int(c.x - r)); x < std::min(img.width, int(c.x + r) + 1); ++x) {
            const double dx = x + 0.5 - c.x, dy = y + 0.5 - c.y, d2 = dx * dx + dy * dy;
            const double inside = r + 0.5 - std::sqrt(d2);
            if (inside <= 0) continue;
            const double v = 0.5 + 0.5 * std::cos(k * d2);
            Mix(img.At(x, y), v, v, v, inside);
        }
}

// A spoke star (sharp radial edges) in black and white.
void SpokeStar(Image& img, Vec c, double r, int spokes) {
    for (int y = std::max(0, int(c.y - r)); y < std::min(img.height, int(c.y + r) + 1); ++y)
        for (int x = std::max(0, int(c.x - r)); x < std::min(img.width, int(c.x + r) + 1); ++x) {
            const double dx = x + 0.5 - c.x, dy = y + 0.5 - c.y, d = std::sqrt(dx * dx + dy * dy);
            const double inside = r + 0.5 - d;
            if (inside <= 0) continue;
            // One sine period per spoke gives as many white wedges as black. Near an edge s is
            // about spokes times the angle from it, so s * d / spokes below is the distance in
            // pixels. At the centre d goes to 0 and the star fades to grey.
            const double s = std::sin(spokes * std::atan2(dy, dx));
            // Soft over about one pixel across each edge, so the star itself is not aliased.
            const double v = Clamp01(0.5 + s * d / spokes);
            Mix(img.At(x, y), v, v, v, inside);
        }
}

// Hue around the circle, saturation rising outwards.
void ColourWheel(Image& img, Vec c, double r) {
    for (int y = std::max(0, int(c.y - r)); y < std::min(img.height, int(c.y + r) + 1); ++y)
        for (int x = std::max(0, int(c.x - r)); x < std::min(img.width, int(c.x + r) + 1); ++x) {
            const double dx = x + 0.5 - c.x, dy = y + 0.5 - c.y, d = std::sqrt(dx * dx + dy * dy);
            const double inside = r + 0.5 - d;
            if (inside <= 0) continue;
            // Negating dy makes the hue turn anticlockwise on screen. The angle alone gives -0.5
            // to 0.5 turns; adding 1 keeps the value positive for fmod, from 3 to 9.
            const double hue = (std::atan2(-dy, dx) / (2 * kPi) + 1.0) * 6.0;
            const double sat = Clamp01(d / r);
            double rgb[3];
            for (int k = 0; k < 3; ++k) {
                const double h = std::fmod(hue + 4.0 * k, 6.0);  // r, b, g offsets 0, 4, 2
                // A channel is full for h from 5 through 0 to 1, zero from 2 to 4, and linear
                // between. Pointing right, hue is 6: the first channel has h = 0 and is full, the
                // others have 4 and 2 and are zero, so the rim is pure red.
                const double ramp = Clamp01(std::min(std::fabs(h - 3.0) - 1.0, 1.0));
                // Low saturation pulls the channels towards 1, so the centre is white and the rim
                // has the full hue.
                rgb[k] = 1.0 - sat * (1.0 - ramp);
            }
            Mix(img.At(x, y), rgb[0], rgb[2], rgb[1], inside);
        }
}

// The step is a divisor and must not be 0; the caller passes at least 8. A crossing satisfies both
// tests but is blended once, so it is no brighter than the lines.
void Grid(Image& img, int step) {
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x)
            if (x % step == 0 || y % step == 0) Mix(img.At(x, y), 1, 1, 1, 0.28);
}

// One-pixel checkerboard along the bottom edge: filtering blurs it to grey, a shift flips it.
void CheckerStrip(Image& img, int rows) {
    for (int32_t y = std::max(0, img.height - rows); y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x) {
            // Neighbours differ in both directions, so a shift of one pixel either way swaps black
            // and white. Put, not Mix, keeps the values exact over any layer below.
            const double v = (x + y) % 2 ? 1.0 : 0.0;
            Put(img.At(x, y), v, v, v);
        }
}

void CornerMarks(Image& img, int size) {
    // Clockwise from the top left: red, green, blue, white. The four differ, so a flipped or
    // turned picture shows at once.
    const double colours[4][3] = {{1, 0.1, 0.1}, {0.1, 0.9, 0.1}, {0.15, 0.3, 1}, {1, 1, 1}};
    // Starts can be negative when the picture is smaller than a mark; the loops clip them, while
    // the border test still uses the full square.
    const int x0[4] = {0, img.width - size, img.width - size, 0};
    const int y0[4] = {0, 0, img.height - size, img.height - size};
    for (int m = 0; m < 4; ++m)
        for (int y = std::max(0, y0[m]); y < std::min(img.height, y0[m] + size); ++y)
            for (int x = std::max(0, x0[m]); x < std::min(img.width, x0[m] + size); ++x) {
                const bool edge =
                    x == x0[m] || y == y0[m] || x == x0[m] + size - 1 || y == y0[m] + size - 1;
                if (edge)
                    Put(img.At(x, y), 0, 0, 0);
                else
                    Put(img.At(x, y), colours[m][0], colours[m][1], colours[m][2]);
            }
}

}  // namespace

Image MakePicture(char which, int32_t width, int32_t height) {
    Image img(width, height);
    const double w = width, h = height, m = std::min(w, h);
    const bool a = which == 'A';
    if (a) {
        const double corners[4][3] = {
            {0.80, 0.06, 0.14}, {0.98, 0.58, 0.06}, {0.42, 0.05, 0.45}, {0.98, 0.90, 0.22}};
        Background(img, corners);
    } else {
        const double corners[4][3] = {
            {0.06, 0.14, 0.62}, {0.05, 0.72, 0.80}, {0.03, 0.36, 0.18}, {0.56, 0.86, 0.22}};
        Background(img, corners);
    }
    Grid(img, std::max(8, int(m / 20)));
    // Strokes takes this as a half width: at 720x480 it is 21.6, so the letter's lines are about
    // 43 pixels wide inside the outline. The lower limits keep lines visible in tiny pictures.
    const double stroke = std::max(1.0, m * 0.045), outline = std::max(1.0, m * 0.012);
    const double white[3] = {1, 1, 1}, ink[3] = {1.0, 0.95, 0.35};
    if (a) {
        ZonePlate(img, {w * 0.80, h * 0.66}, m * 0.22);
        Strokes(img, Letter('A', w * 0.07, h * 0.22, h * 0.64), stroke, outline, white);
        Strokes(img, Arrow({w * 0.50, h * 0.30}, {w * 0.86, h * 0.30}, m * 0.09), stroke * 0.7,
                outline, ink);
    } else {
        SpokeStar(img, {w * 0.20, h * 0.66}, m * 0.22, 24);
        ColourWheel(img, {w * 0.48, h * 0.30}, m * 0.14);
        Strokes(img, Letter('B', w * 0.64, h * 0.18, h * 0.64), stroke, outline, white);
        Strokes(img, Arrow({w * 0.48, h * 0.86}, {w * 0.48, h * 0.56}, m * 0.09), stroke * 0.7,
                outline, ink);
    }
    // Drawn after the figures so that none of them breaks the pattern, and before the marks, which
    // cover its two ends.
    CheckerStrip(img, std::max(2, int(m / 60)));
    const int mark = std::max(3, int(m / 16));
    CornerMarks(img, mark);
    // At 720x480 the mark is 30 and the scale 2, so the label is placed at (36, 5), to the right
    // of the red corner mark.
    const int scale = std::max(1, int(m / 200));
    const std::string label = std::string(a ? "A" : "B") + " " + std::to_string(width) + "x" +
                              std::to_string(height) + " top-left";
    DrawLabel(img, mark + 3 * scale, 2 * scale + 1, label, {255, 255, 255, 255}, {0, 0, 0, 160},
              scale);
    return img;
}
