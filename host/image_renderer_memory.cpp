// The image renderer's pixel buffers and transient scratch blocks, counted and gated by failure
// injection like every host allocation.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "contract/host/image_renderer.h"
#include "host/accounting.h"
#include "host/renderer_formats.h"

namespace {

constexpr int64_t kAlign = 16;  // rows and blocks start on 16-byte boundaries (float vectors)
constexpr int64_t kLine = 64;
constexpr int64_t kMaxBlock = INT32_MAX - kLine;

}  // namespace

int32_t IR_AllocatePixelBuffer(uint32_t format, int32_t width, int32_t height, void** block,
                               void** pixels, int32_t* rowBytes, int32_t* size) {
    if (block) *block = nullptr;
    if (pixels) *pixels = nullptr;
    if (rowBytes) *rowBytes = 0;
    if (size) *size = 0;
    renderer::Layout l;
    if (!block || !pixels || !rowBytes || !size || !renderer::DecodeFormat(format, &l)) return -1;
    if (width < 0 || height < 0) return -1;
    const int64_t stride = (renderer::MinRowBytes(l, width) + kAlign - 1) / kAlign * kAlign;
    if (height > 0 && stride > kMaxBlock / height) return -1;
    const int64_t bytes =
        std::max<int64_t>(stride * height, kAlign);  // empty buffers still get a block
    // Pixels start on a cache line, so that vector loads never straddle two lines.
    void* p = HostRawAllocate(size_t(bytes + kLine - kAlign), false);
    if (!p) return -1;
    HostCountUp(HostCounter::kPixelBuffer);
    *block = p;
    *pixels = static_cast<uint8_t*>(p) + (kLine - reinterpret_cast<uintptr_t>(p) % kLine) % kLine;
    *rowBytes = int32_t(stride);
    *size = int32_t(bytes);  // the bytes from *pixels on
    return 0;
}

int32_t IR_FreePixelBuffer(uint32_t /*format*/, void* block, int32_t /*size*/) {
    if (!block) return -1;
    HostRawFree(block);
    HostCountDown(HostCounter::kPixelBuffer);
    return 0;
}

void* IR_AllocateTransientMemoryBlock(int32_t size, void** block, int32_t* actualSize) {
    if (block) *block = nullptr;
    if (actualSize) *actualSize = 0;
    if (size < 1 || size > kMaxBlock || !block) return nullptr;
    const int64_t rounded = (int64_t(size) + kAlign - 1) / kAlign * kAlign;
    void* p = HostRawAllocate(size_t(rounded), false);
    if (!p) return nullptr;
    HostCountUp(HostCounter::kTransientBlock);
    *block = p;
    if (actualSize) *actualSize = int32_t(rounded);
    return p;
}

int32_t IR_FreeTransientMemoryBlock(void* block, int32_t /*size*/) {
    if (!block) return -1;
    HostRawFree(block);
    HostCountDown(HostCounter::kTransientBlock);
    return 0;
}
