// Inside the stand-in host: how a frame is held, and the checked view of it that every frame
// operation works on.
#pragma once
#include <cstdint>

#include "contract/types.h"
#include "host/pixel_formats.h"

// A frame as one block: the master pointer a TavlHand points to, then the header.
struct FrameBlock {
    TavlHeader* master;  // == &header
    TavlHeader header;
    uint32_t magic;      // kFrameMagic while the frame is alive
    uint32_t aspect;     // pixel aspect ratio, numerator << 16 | denominator
    int32_t lockCount;
    void* pixelBlock;    // the 16-byte aligned rows
};

inline constexpr uint32_t kFrameMagic = 0x4c564154;  // "TAVL"

// The block of a frame this host made, or null for any other header (hand-made frames of tests
// and other hosts work with every operation that reads only the header).
FrameBlock* HostFrameBlock(TavlHand frame);

// The frame's pixels as the operations see them: null format when the frame is unusable.
struct FrameView {
    const PixelFormatInfo* format = nullptr;
    Rect bounds{};
    int32_t width = 0, height = 0;
    int32_t rowBytes = 0;
    uint8_t* bottomRow = nullptr;  // first row in memory

    // Address of picture row y (0 = top), counted from the frame's own top edge.
    uint8_t* Row(int32_t y) const {
        return bottomRow + int64_t(height - 1 - y) * int64_t(rowBytes);
    }
    explicit operator bool() const { return format != nullptr; }
};
FrameView ViewFrame(TavlHand frame);

// Largest pixel block a frame may have: beyond it the host refuses the frame.
inline constexpr int64_t kMaxFrameBytes = INT32_MAX;
