// Aligned blocks that both C runtimes can make: std::aligned_alloc where the C library has it,
// _aligned_malloc on Windows (whose free cannot release an aligned block, hence the pair).
#pragma once
#include <cstddef>
#include <cstdlib>
#ifdef _WIN32
#include <malloc.h>
#endif

// `bytes` must be a multiple of `alignment`, a power of two.
inline void* AlignedAllocate(size_t alignment, size_t bytes) {
#ifdef _WIN32
    return _aligned_malloc(bytes, alignment);
#else
    return std::aligned_alloc(alignment, bytes);
#endif
}

inline void AlignedFree(void* block) {
#ifdef _WIN32
    _aligned_free(block);
#else
    std::free(block);
#endif
}
