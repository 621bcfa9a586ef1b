// The pixel format of the destination frame as the host's frame suite reports it.
#pragma once
#include <cstdint>

#include "contract/host/suites.h"
#include "contract/record.h"
#include "framework/settings.h"

// Asks the "Orsoni Tavl Suite" (version 1) for the destination's four-character format, keeping
// the suite pointer in the calling unit's own static `cache`. Without a suite the record's
// pixelFormat field stands in, so a host that hands out no suite still gets a sensible format.
inline uint32_t DestinationPixelFormat(const TransitionRecord& record, const TavlSuite*& cache) {
    const TavlSuite* suite = CachedSuite(record, kTavlSuiteName, 1, cache);
    uint32_t format = record.pixelFormat;
    if (suite && suite->getPixelFormat) suite->getPixelFormat(record.destination, &format);
    return format;
}
