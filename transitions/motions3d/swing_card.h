// The card geometry Swing In and Swing Out share: image B hinged on one edge of the frame, its
// free edge swung across the frame. The two differ only in the fraction of the extent by which
// the free edge is inset (Swing In, 1/4) or reaches out (Swing Out, 9/20).
#pragma once
#include <cstdint>

#include "contract/record.h"
#include "framework/core/arith.h"
#include "framework/core/frame_extent.h"

enum class SwingHinge { kTop, kRight, kBottom, kLeft };

struct SwingCard {
    SwingHinge hinge;
    int16_t W, H;  // frame extents held in 16 bits
    int16_t n;     // columns (rows) the card covers from the hinge; 0 draws nothing
    int16_t e;     // offset of the free edge at column (row) n - 1
};

// The hinge by direction: 1 top, 2 right, 4 bottom, every other value left.
inline SwingHinge SwingHingeOf(uint8_t direction) {
    switch (direction) {
        case kTop:
            return SwingHinge::kTop;
        case kRight:
            return SwingHinge::kRight;
        case kBottom:
            return SwingHinge::kBottom;
        default:
            return SwingHinge::kLeft;
    }
}

// n and e for the record's progress; the fraction is numerator / denominator of the extent.
inline SwingCard ComputeSwingCard(const TransitionRecord& r, int32_t numerator,
                                  int32_t denominator) {
    const Rect f = (*r.destination)->bounds;
    SwingCard card{};
    card.hinge = SwingHingeOf(r.direction);
    card.W = HeldWidth(f);
    card.H = HeldHeight(f);
    const double p = ProgressD(r);
    // wP and hP are kept as unsigned 16-bit values and read as signed where a count is needed.
    const uint16_t wP = uint16_t(hold16(double(card.W) * p));
    const uint16_t hP = uint16_t(hold16(double(card.H) * p));
    const bool sideHinge = card.hinge == SwingHinge::kLeft || card.hinge == SwingHinge::kRight;
    card.n = int16_t(sideHinge ? wP : hP);
    const int32_t ext = sideHinge ? card.H : card.W;
    const int32_t other = sideHinge ? card.W : card.H;
    if (card.n == 0 || other == 0) {
        card.n = 0;
        return card;
    }
    const int32_t q = (numerator * ext) / denominator;
    const int32_t k = hold32(int64_t(numerator) * hP * wP / other) / denominator;
    card.e = hold16(int64_t(int32_t(hold16(int64_t(q) - k)) * (card.n - 1) / card.n));
    return card;
}
