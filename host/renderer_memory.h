// Where the image renderer's buffers and scratch blocks come from: 16-byte aligned blocks counted
// while they are alive.
#pragma once
#include <cstddef>
#include <cstdint>

namespace renderer {

void* AllocateBlock(size_t bytes);  // null when memory runs out
void FreeBlock(void* block);        // null is ignored
int64_t LiveBlocks();               // blocks handed out and not yet freed

}  // namespace renderer
