// Integer vertices of mask and region polygons.
#pragma once
#include <cstdint>

// Frame pixels, origin at the top-left corner of the frame, y growing downward.
struct IntPoint {
    int32_t x;
    int32_t y;
};
