// What a program that plays the host (the command, the tests, the benchmarks) uses of the stand-in
// host beyond the host libraries the module calls: frames in any format, the record's function
// tables, allocation counters, the language setting and failure injection.
#pragma once
#include <cstdint>

#include "contract/record.h"

// A frame of those bounds in any pixel format the host knows (four-character code, see
// host/pixel_formats.h), zero-filled, or null for an unknown format, inverted bounds or a size the
// host cannot hold. Released with tavlDispose. Empty bounds give a frame without pixels.
TavlHand HostNewFrame(const Rect& bounds, uint32_t pixelFormat);
uint32_t HostFramePixelFormat(TavlHand frame);  // "badf" for a null frame
// Sets a frame's pixel aspect ratio (numerator << 16 | denominator); new frames are square.
void HostSetPixelAspectRatio(TavlHand frame, uint32_t aspect);

// The tables a record points at; they live as long as the host library.
HostFuncs* HostFunctionTables();
DrawProcs* HostDrawProcs();

// Everything the host hands out is counted while it is alive.
struct HostCounts {
    int64_t blocks;     // memoryFuncs blocks, HVN::Allocator cells, transient blocks, pixel buffers
    int64_t handles;    // memoryFuncs handles
    int64_t frames;     // tavlNew, HostNewFrame, offscreen and bitmap frames
    int64_t other;      // regions, resources loaded and not released, ...
    int64_t Total() const { return blocks + handles + frames + other; }
};
HostCounts HostLiveCounts();
// Kept apart from HostLiveCounts because they are held for the life of the library by design:
// suites acquired and not released (transitions cache suite pointers in statics) and persistent
// resources (lookup tables).
int64_t HostSuitesHeld();
int64_t HostPersistentResources();

// Makes the n-th allocation from now on (0 = the next one) fail, as if memory ran out; -1 turns
// failure injection off. Applies to blocks, handles, frames and buffers alike. One allocation
// fails; those after it succeed again.
void HostFailAllocationAfter(int64_t n);

// The user-interface language reported by HVN::GetLanguageID (a Windows-style language id).
void HostSetLanguageID(uint16_t languageId);
// Seeds the calling thread's C-runtime pseudo-random generator (contract/c_runtime.h), the one
// Random Wipe draws from.
void HostSeedRandom(uint32_t seed);
