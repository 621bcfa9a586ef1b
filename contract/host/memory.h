// The host's memory library.
#pragma once
#include <cstdint>

void QkBlockMove(const void* source, void* destination, int32_t count);  // overlapping allowed
void FillMem(void* destination, int32_t count, uint8_t value);
