// What the fuzz targets share: the registered transitions found through the module's export,
// and a stop with a one-line reason that libFuzzer records as a finding.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/record.h"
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

// A record as a host fills it (see tests/support/test_host.h), with frames A and B filled by a
// cheap byte texture rather than positions: the fuzz targets want many calls a second.
struct Record {
    Record(int32_t width, int32_t height, uint32_t format, int32_t left, int32_t top);
    ~Record();
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    bool Usable() const { return a && b && dest; }
    void SetSettings(const std::vector<uint8_t>& bytes);
    int32_t Run(TransitionEntry entry, int32_t selector = kExecute);

    TransitionRecord rec{};
    TavlHand a = nullptr, b = nullptr, dest = nullptr;

private:
    TransitionRecord* pointer_ = &rec;
};

[[noreturn]] inline void Finding(const std::string& what) {
    std::fprintf(stderr, "FINDING: %s\n", what.c_str());
    std::abort();
}

inline bool SameCounts(const HostCounts& a, const HostCounts& b) {
    return a.blocks == b.blocks && a.handles == b.handles && a.frames == b.frames &&
           a.other == b.other;
}

}  // namespace fuzz
