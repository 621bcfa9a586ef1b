// The host's image renderer: pixel rows in many layouts, converted and cross-faded.
// Results: 0 means success; an id the renderer cannot handle gives a non-zero result.
#pragma once
#include <cstdint>

#include "contract/types.h"

namespace MF {
// Four-character frame pixel format -> the host's internal format id.
uint32_t SDKToBEPixelFormat(uint32_t fourCC);
}
namespace VF {
// Internal format id -> image renderer format id (0 when there is none).
uint32_t BEToIRPixelFormat(uint32_t beFormat);
}

int32_t IR_CrossDissolve(const void* pixels1, int32_t rowBytes1, uint32_t format1,
                         const void* pixels2, int32_t rowBytes2, uint32_t format2, void* destPixels,
                         int32_t destRowBytes, uint32_t destFormat, int32_t width, int32_t height,
                         float fraction, int32_t quality);
int32_t IR_Convert(const void* sourcePixels, int32_t sourceRowBytes, uint32_t sourceFormat,
                   void* destPixels, int32_t destRowBytes, uint32_t destFormat, int32_t width,
                   int32_t height, int32_t quality);
int32_t IR_AllocatePixelBuffer(uint32_t format, int32_t width, int32_t height, void** block,
                               void** pixels, int32_t* rowBytes, int32_t* size);
int32_t IR_FreePixelBuffer(uint32_t format, void* block, int32_t size);
void* IR_AllocateTransientMemoryBlock(int32_t size, void** block, int32_t* actualSize);
int32_t IR_FreeTransientMemoryBlock(void* block, int32_t size);

// Warps the source quadrilateral of the source pixels onto the destination quadrilateral, writing
// only destination pixels inside it. The trailing constants are passed through unchanged.
int32_t IR_WarpAffineQuad(int32_t sourceWidth, int32_t sourceHeight, const void* sourcePixels,
                          int32_t sourceRowBytes, const Rect* sourceBounds,
                          const WarpQuad* sourceQuad, void* destPixels, int32_t destRowBytes,
                          const Rect* destBounds, const WarpQuad* destQuad, int32_t c1, int32_t c2,
                          int32_t c3, int32_t c4, int32_t c5, int32_t c6, int32_t c7, int32_t c8,
                          float c9);
