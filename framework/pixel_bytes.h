// The width in bytes of one pixel, for the transitions that move pixels in the frames' memory.
#pragma once
#include <cstdint>

#include "contract/host/suites.h"
#include "contract/record.h"
#include "framework/settings.h"

// Bytes per pixel of the four-channel formats (8-bit 4, 16-bit 8, float 16). Any other code gets
// 4, the width the in-memory copies were made for; callers bound every copy by the frame's rows.
inline int32_t PixelBytesOf(uint32_t format) {
    for (uint32_t f : {FourCC("Bgra"), FourCC("Argb"), FourCC("Vuya")})
        if (format == f) return 8;
    for (uint32_t f : {FourCC("BGra"), FourCC("ARgb"), FourCC("VUya"), FourCC("vUYa")})
        if (format == f) return 16;
    return 4;
}

// Bytes per pixel of the frame, from the format the host's frame suite ("Orsoni Tavl Suite",
// version 1, kept in the calling unit's `cache`) reports for it; 4 when there is no suite.
inline int32_t FramePixelBytes(const TransitionRecord& r, TavlHand frame, const TavlSuite*& cache) {
    const TavlSuite* suite = CachedSuite(r, kTavlSuiteName, 1, cache);
    uint32_t format = 0;
    if (!suite || !suite->getPixelFormat || suite->getPixelFormat(frame, &format) != 0) return 4;
    return PixelBytesOf(format);
}
