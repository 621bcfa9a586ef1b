// Inside the stand-in host: how a frame is held (the view every frame operation works on is
// frame_view.h's FrameView).
#pragma once
#include <cstdint>

#include "contract/types.h"
#include "host/frame_view.h"

// A frame as one block: the master pointer a TavlHand points to, then the header.
struct FrameBlock {
    TavlHeader* master;  // == &header
    TavlHeader header;
    uint32_t magic;   // kFrameMagic while the frame is alive
    uint32_t aspect;  // pixel aspect ratio, numerator << 16 | denominator
    int32_t lockCount;
    void* pixelBlock;  // the 16-byte aligned rows
};

inline constexpr uint32_t kFrameMagic = 0x4c564154;  // "TAVL"

// The block of a frame this host made, or null for any other header (hand-made frames of tests
// and other hosts work with every operation that reads only the header).
FrameBlock* HostFrameBlock(TavlHand frame);

// Largest pixel block a frame may have: beyond it the host refuses the frame.
inline constexpr int64_t kMaxFrameBytes = INT32_MAX;
