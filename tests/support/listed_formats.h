// The pixel formats a transition lists through its getPixelFormat selector, as a host asks for
// them: index 0, 1, ... until the entry answers 1 (the end) or gives no format.
#pragma once
#include <cstdint>
#include <vector>

#include "contract/record.h"
#include "host/host_api.h"

inline std::vector<uint32_t> ListedFormats(TransitionEntry entry) {
    std::vector<uint32_t> formats;
    TransitionRecord record{};
    TransitionRecord* pointer = &record;
    record.hostFuncs = HostFunctionTables();
    for (int32_t index = 0; index < 64; ++index) {  // the bound guards against an endless list
        record.formatIndex = index;
        record.pixelFormat = 0;
        if (entry(0, kGetPixelFormat, &pointer) == 1 || record.pixelFormat == 0) break;
        formats.push_back(record.pixelFormat);
    }
    return formats;
}
