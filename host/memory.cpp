// The memory library.
#include "contract/host/memory.h"

#include <cstring>

// Source and destination may overlap, since memmove copies as if through a temporary; a null
// pointer or non-positive count copies nothing.
void QkBlockMove(const void* source, void* destination, int32_t count) {
    if (count <= 0 || !source || !destination) return;
    std::memmove(destination, source, size_t(count));
}

void FillMem(void* destination, int32_t count, uint8_t value) {
    if (count <= 0 || !destination) return;
    std::memset(destination, value, size_t(count));
}
