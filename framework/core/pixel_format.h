// The pixel format of a frame, asked of the host's frame suite in one place, and what the
// transitions that move pixels in the frames' memory need to know of it.
#pragma once
#include <cstdint>

#include "contract/host/suites.h"
#include "contract/record.h"
#include "framework/core/settings.h"

// Asks the "Orsoni Tavl Suite" (version 1, its pointer kept in the calling unit's own static
// `cache`) for the frame's four-character format, into *format. Without a suite *format is left
// as it is and the result is -1; else the suite's result.
inline int32_t AskFrameFormat(const TransitionRecord& record, TavlHand frame,
                              const TavlSuite*& cache, uint32_t* format) {
    const TavlSuite* suite = CachedSuite(record, kTavlSuiteName, 1, cache);
    if (!suite || !suite->getPixelFormat) return -1;
    return suite->getPixelFormat(frame, format);
}

// The destination's format; without a suite the record's pixelFormat field stands in, so a host
// that hands out no suite still gets a sensible format.
inline uint32_t DestinationPixelFormat(const TransitionRecord& record, const TavlSuite*& cache) {
    uint32_t format = record.pixelFormat;
    AskFrameFormat(record, record.destination, cache, &format);
    return format;
}

// Bytes per pixel of the four-channel formats (8-bit 4, 16-bit 8, float 16). Any other code gets
// 4, the width the in-memory copies were made for; callers bound every copy by the frame's rows.
inline int32_t PixelBytesOf(uint32_t format) {
    for (uint32_t f : {FourCC("Bgra"), FourCC("Argb"), FourCC("Vuya")})
        if (format == f) return 8;
    for (uint32_t f : {FourCC("BGra"), FourCC("ARgb"), FourCC("VUya"), FourCC("vUYa")})
        if (format == f) return 16;
    return 4;
}

// Bytes per pixel of the frame, from the format the frame suite reports; 4 when it reports none.
inline int32_t FramePixelBytes(const TransitionRecord& r, TavlHand frame, const TavlSuite*& cache) {
    uint32_t format = 0;
    return AskFrameFormat(r, frame, cache, &format) == 0 ? PixelBytesOf(format) : 4;
}
