/*
 * Pairs aligned operator new and delete with one atomic count, raised only on success and lowered
 * only for non-null blocks.
 */
#include "host/renderer_memory.h"

#include <atomic>
#include <new>

namespace renderer {
namespace {
std::atomic<int64_t> g_live{0};
}

void* AllocateBlock(size_t bytes) {
    void* p = ::operator new(bytes, std::align_val_t(16), std::nothrow);
    if (p) ++g_live;
    return p;
}

void FreeBlock(void* block) {
    if (!block) return;
    ::operator delete(block, std::align_val_t(16));
    --g_live;
}

int64_t LiveBlocks() {
    return g_live.load();
}

}  // namespace renderer
