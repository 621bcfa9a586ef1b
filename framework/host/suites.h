// Suites the host hands out by name through the broker of the record's utility table.
#pragma once
#include <cstdint>

#include "framework/host/types.h"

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
