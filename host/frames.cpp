// Frames: allocation, header access, locking and pixel aspect ratio.
#include <atomic>
#include <cstring>
#include <new>

#include "contract/host/tavl.h"
#include "host/accounting.h"
#include "host/frame_store.h"
#include "host/host_api.h"
#include "host/warp.h"

namespace {}  // namespace

FrameBlock* HostFrameBlock(TavlHand frame) {
    if (!frame) return nullptr;
    auto* block = reinterpret_cast<FrameBlock*>(frame);
    if (*frame != &block->header || block->magic != kFrameMagic) return nullptr;
    return block;
}

FrameView ViewFrame(TavlHand frame) {
    FrameView v;
    if (!frame || !*frame) return v;
    const TavlHeader& h = **frame;
    const int64_t width = int64_t(h.bounds.right) - h.bounds.left;
    const int64_t height = int64_t(h.bounds.bottom) - h.bounds.top;
    if (width < 0 || height < 0 || width > INT32_MAX || height > INT32_MAX) return v;
    v.format = FindPixelFormat(h.pixelFormat);
    v.bounds = h.bounds;
    v.width = int32_t(width);
    v.height = int32_t(height);
    v.rowBytes = h.rowBytes;
    v.bottomRow = static_cast<uint8_t*>(h.pixels);
    if (!v.bottomRow) v.format = nullptr;
    return v;
}

TavlHand HostNewFrame(const Rect& bounds, uint32_t format) {
    const PixelFormatInfo* info = FindPixelFormat(format);
    if (!info) return nullptr;
    const int64_t width = int64_t(bounds.right) - bounds.left;
    const int64_t height = int64_t(bounds.bottom) - bounds.top;
    if (width < 0 || height < 0) return nullptr;
    // Rows 16-byte aligned; every size computed in 64 bits and refused past the host's limit.
    const int64_t rowBytes = (PixelFormatRowBytes(*info, width) + 15) / 16 * 16;
    if (rowBytes > kMaxFrameBytes || (height > 0 && rowBytes > kMaxFrameBytes / height))
        return nullptr;
    const int64_t bytes = rowBytes * height;
    // Frames of one size would otherwise start at the same offset within a page, and row copies
    // between them stall on 4 KB address aliasing: each frame's pixels start one of 16 cache-line
    // steps further in.
    static std::atomic<uint32_t> serial{0};
    const size_t stagger = bytes >= 4096 ? size_t(serial.fetch_add(1) % 16) * 64 : 0;
    auto* block = static_cast<FrameBlock*>(HostRawAllocate(sizeof(FrameBlock), true));
    if (!block) return nullptr;
    block->pixelBlock = HostRawAllocate(size_t(bytes) + stagger, true);
    if (!block->pixelBlock) {
        HostRawFree(block);
        return nullptr;
    }
    block->master = &block->header;
    block->header.bounds = bounds;
    block->header.rowBytes = int32_t(rowBytes);
    block->header.pixelFormat = format;
    block->header.pixels = static_cast<uint8_t*>(block->pixelBlock) + stagger;
    block->aspect = 0x10001;
    block->magic = kFrameMagic;
    // IR_WarpAffineQuad finds frames by their pixel address; a note that cannot be kept is a
    // frame the host cannot make.
    try {
        HostNoteFrame(&block->master);
    } catch (const std::bad_alloc&) {
        HostRawFree(block->pixelBlock);
        HostRawFree(block);
        return nullptr;
    }
    HostCountUp(HostCounter::kFrame);
    return &block->master;
}

uint32_t HostFramePixelFormat(TavlHand frame) {
    return frame && *frame ? (*frame)->pixelFormat : FourCC("badf");
}

void HostSetPixelAspectRatio(TavlHand frame, uint32_t aspect) {
    if (FrameBlock* block = HostFrameBlock(frame)) block->aspect = aspect;
}

TavlHand tavlNew(const Rect* bounds) {
    return bounds ? HostNewFrame(*bounds, FourCC("bgra")) : nullptr;
}

void tavlDispose(TavlHand frame) {
    FrameBlock* block = HostFrameBlock(frame);
    if (!block) return;
    block->magic = 0;
    HostForgetFrame(frame);
    HostRawFree(block->pixelBlock);
    HostRawFree(block);
    HostCountDown(HostCounter::kFrame);
}

void tavlGetBounds(TavlHand frame, Rect* bounds) {
    if (!bounds) return;
    *bounds = frame && *frame ? (*frame)->bounds : Rect{0, 0, 0, 0};
}

void* tavlGetPixels(TavlHand frame) {
    return frame && *frame ? (*frame)->pixels : nullptr;
}

int32_t tavlGetRowbytes(TavlHand frame) {
    return frame && *frame ? (*frame)->rowBytes : 0;
}

void* tavlTopLine(void* pixels, int32_t rowBytes, int32_t height) {
    if (!pixels || height <= 0) return pixels;
    return static_cast<uint8_t*>(pixels) + int64_t(height - 1) * int64_t(rowBytes);
}

// The pixels never move in this host; the count only lets tests see the calls pair up.
void tavlLockPixels(TavlHand frame) {
    if (FrameBlock* block = HostFrameBlock(frame)) ++block->lockCount;
}
void tavlUnlockPixels(TavlHand frame) {
    if (FrameBlock* block = HostFrameBlock(frame)) --block->lockCount;
}

// Frames the host did not make are taken as square.
uint32_t tavlGetPixelAspectRatio(TavlHand frame) {
    const FrameBlock* block = HostFrameBlock(frame);
    return block ? block->aspect : 0x10001;
}
