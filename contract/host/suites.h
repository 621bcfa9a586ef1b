// Suites the host hands out by name through the broker of the record's utility table.
#pragma once
#include <cstdint>

#include "contract/types.h"

inline constexpr const char* kTavlSuiteName = "Orsoni Tavl Suite";
inline constexpr const char* kPixelFormatSuiteName = "Orsoni Pixel Format Suite";
inline constexpr const char* kTavlCreator2SuiteName = "Orsoni Tavl Creator 2 Suite";
inline constexpr const char* kFileRegistrationSuiteName = "Orsoni File Registration Suite";

// "Orsoni Tavl Suite", version 1. Only the entry at byte 20 (32-bit) is used by the module.
struct TavlSuite {
    void* reserved[5];
    int32_t (*getPixelFormat)(TavlHand frame, uint32_t* format);  // 20: the frame's four-character code
};

// "Orsoni Pixel Format Suite", version 1: one pixel of black or white in the format's own
// encoding, written to the first bytes (4, 8 or 16) of the block. Non-zero for an unknown format.
struct PixelFormatSuite {
    int32_t (*getBlackForPixelFormat)(uint32_t format, void* pixel);  // 0
    int32_t (*getWhiteForPixelFormat)(uint32_t format, void* pixel);  // 4
};

// "Orsoni File Registration Suite", version 1: native paths the host keeps under a name for each
// plug-in identifier (the record's pluginId), with the project.
struct FileRegistrationSuite {
    // 0: registers (or replaces) the path under the name; 0 on success.
    int32_t (*registerFile)(uint32_t pluginId, const char* name, const char* nativePath,
                            int32_t zero1, int32_t zero2, int32_t zero3);
    // 4: 0 and the NUL-terminated path in the buffer when one is registered; non-zero otherwise,
    // and when the path does not fit the buffer (the buffer is then left alone).
    int32_t (*lookupFile)(uint32_t pluginId, const char* name, char* buffer, int32_t bufferSize);
    // 8: removes the registration; 0 when there was one.
    int32_t (*removeFile)(uint32_t pluginId, const char* name);
};

// "Orsoni Tavl Creator 2 Suite", version 3.
struct TavlCreator2Suite {
    // 0: a new zero-filled frame (0, 0, width, height) in the four-character pixel format, with
    // the pixel aspect ratio aspectHigh : aspectLow; 0 on success (released with tavlDispose).
    int32_t (*newFrame)(TavlHand* frame, int32_t kind, uint32_t pixelFormat, int32_t width,
                        int32_t height, int32_t zero1, int32_t zero2, int32_t aspectHigh,
                        int32_t aspectLow);
};
