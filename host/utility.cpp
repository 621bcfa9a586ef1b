// The utility library: 16.16 fixed point, rectangles and points, pixel widths, the product table.
#include "contract/host/utility.h"

#include <algorithm>

namespace {

int32_t Saturate(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// v mapped from [from0, from1) onto [to0, to1) with a 64-bit product, truncating toward zero.
// An empty source span cannot be scaled: the value is only translated.
int32_t MapCoordinate(int32_t v, int32_t from0, int32_t from1, int32_t to0, int32_t to1) {
    const int64_t fromSpan = int64_t(from1) - from0;
    const int64_t offset = int64_t(v) - from0;
    if (fromSpan == 0) return Saturate(to0 + offset);
    return Saturate(to0 + offset * (int64_t(to1) - to0) / fromSpan);
}

struct MultiplyTable {
    uint8_t product[256 * 256];
    MultiplyTable() {
        for (int r = 0; r < 256; ++r)
            for (int c = 0; c < 256; ++c)
                product[r * 256 + c] = uint8_t((2 * r * c + 255) / 510);  // r*c/255 rounded
    }
};

}  // namespace

int32_t FixedMul(int32_t a, int32_t b) {
    return int32_t((int64_t(a) * int64_t(b)) >> 16);  // floor of the 16.16 product, low 32 bits
}

int32_t FixedDiv(int32_t a, int32_t b) {
    if (b == 0) return a < 0 ? INT32_MIN : INT32_MAX;
    return Saturate(int64_t(a) * 65536 / b);
}

void MapRect(Rect* rect, const Rect* from, const Rect* to) {
    if (!rect || !from || !to) return;
    rect->left = MapCoordinate(rect->left, from->left, from->right, to->left, to->right);
    rect->right = MapCoordinate(rect->right, from->left, from->right, to->left, to->right);
    rect->top = MapCoordinate(rect->top, from->top, from->bottom, to->top, to->bottom);
    rect->bottom = MapCoordinate(rect->bottom, from->top, from->bottom, to->top, to->bottom);
}

void MapPoint(QkPoint* point, const Rect* from, const Rect* to) {
    if (!point || !from || !to) return;
    point->x = MapCoordinate(point->x, from->left, from->right, to->left, to->right);
    point->y = MapCoordinate(point->y, from->top, from->bottom, to->top, to->bottom);
}

void qkOffsetRect(Rect* rect, int32_t dx, int32_t dy) {
    if (!rect) return;
    rect->left = Saturate(int64_t(rect->left) + dx);
    rect->right = Saturate(int64_t(rect->right) + dx);
    rect->top = Saturate(int64_t(rect->top) + dy);
    rect->bottom = Saturate(int64_t(rect->bottom) + dy);
}

// Without overlap the result is the empty rectangle (0, 0, 0, 0). `out` may be `a` or `b`.
int32_t qkIntersectRect(const Rect* a, const Rect* b, Rect* out) {
    if (!a || !b) {
        if (out) *out = Rect{0, 0, 0, 0};
        return 0;
    }
    const Rect r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                 std::min(a->bottom, b->bottom)};
    const bool overlap = r.left < r.right && r.top < r.bottom;
    if (out) *out = overlap ? r : Rect{0, 0, 0, 0};
    return overlap ? 1 : 0;
}

int32_t xEmptyRect(const Rect* rect) {
    return !rect || rect->right <= rect->left || rect->bottom <= rect->top ? 1 : 0;
}

// Frame pixels to square pixels: width * numerator / denominator, truncated. A zero term in the
// aspect value is not a ratio; the width is returned unchanged.
int32_t QkPixelWidthScale(uint32_t aspect, int32_t width) {
    const int64_t numerator = aspect >> 16, denominator = aspect & 0xffff;
    if (numerator == 0 || denominator == 0) return width;
    return Saturate(int64_t(width) * numerator / denominator);
}

int32_t QkPixelWidthUnscale(uint32_t aspect, int32_t width) {
    const int64_t numerator = aspect >> 16, denominator = aspect & 0xffff;
    if (numerator == 0 || denominator == 0) return width;
    return Saturate(int64_t(width) * denominator / numerator);
}

const uint8_t* GetMultiplyTablePtr() {
    static const MultiplyTable table;
    return table.product;
}
