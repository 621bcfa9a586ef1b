// Frames whose pixels say where they came from: PaintPattern writes (tag, x, y) into every pixel,
// WhereFrom reads it back, so a failing test can say "pixel (12, 7) came from B at (12, 8)".
#pragma once
#include <cstdint>
#include <string>

#include "contract/types.h"
#include "host/host_api.h"

// Coordinates are picture coordinates counted from the frame's top-left pixel (y down), whatever
// the frame's bounds origin. In the 8-bit formats each pixel keeps alpha 255 and stores a tag code
// in 2 bits and x and y in 11 bits each (coordinates wrap at 2048). Tags 'A', 'B' and 'C'.
// 16-bit and float frames hold the same channel values scaled (v * 257, v / 255); packed 4:2:2
// frames get a reproducible texture without positions.
void PaintPattern(TavlHand frame, char tag);

struct PixelOrigin {
    char tag = 0;  // 0: not a pattern pixel
    int32_t x = 0, y = 0;
    uint32_t bgra = 0;  // the pixel as 0xAARRGGBB (canonical channels), for the description

    bool operator==(const PixelOrigin& o) const { return tag == o.tag && x == o.x && y == o.y; }
    std::string Describe() const;  // "B at (12, 8)", or "no pattern (0xff000000)"
};
PixelOrigin Origin(char tag, int32_t x, int32_t y);
PixelOrigin WhereFrom(TavlHand frame, int32_t x, int32_t y);

// The canonical channels of a four-channel frame (B G R A, or V U Y A for YUV) as 0xAARRGGBB,
// at picture coordinates. 16-bit and float channels are brought to 8 bits; 0 outside the frame.
uint32_t ReadPixelBgra(TavlHand frame, int32_t x, int32_t y);
// The inverse; nothing happens outside the frame.
void WritePixelBgra(TavlHand frame, int32_t x, int32_t y, uint32_t bgra);

// Records the host's live objects when made; ExpectNoLeaks() fails the test for every kind of
// object a single call must give back (blocks and buffers, handles, frames, regions, resources).
class LeakGuard {
public:
    LeakGuard() : start_(HostLiveCounts()) {}
    void ExpectNoLeaks() const;
    const HostCounts& start() const { return start_; }

private:
    HostCounts start_;
};
