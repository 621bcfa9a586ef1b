// What the fuzz targets share: the registered transitions found through the module's export,
// and a stop with a one-line reason that libFuzzer records as a finding.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "contract/record.h"
#include "host/host_api.h"

namespace fuzz {

struct Transition {
    TransitionEntry entry = nullptr;
    std::string key;                // the descriptor's key ("BandWipe")
    uint32_t parameterBytes = 0;    // the settings block the descriptor describes
    std::vector<uint32_t> formats;  // the pixel formats it lists (bgra when it lists none)
};

// Every entry of the registry, in registry order (registered once through QKMetaPlugin).
const std::vector<Transition>& Registered();

// Fills a frame with a cheap byte texture (the fuzz targets want many calls a second).
void FillTexture(TavlHand frame, uint8_t seed);

[[noreturn]] inline void Finding(const std::string& what) {
    std::fprintf(stderr, "FINDING: %s\n", what.c_str());
    std::abort();
}

inline bool SameCounts(const HostCounts& a, const HostCounts& b) {
    return a.blocks == b.blocks && a.handles == b.handles && a.frames == b.frames &&
           a.other == b.other;
}

}  // namespace fuzz
