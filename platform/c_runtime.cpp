/*
 * Produces 15-bit pseudo-random numbers from per-thread state, so seeding one thread leaves the
 * others alone.
 */
#include "contract/c_runtime.h"

#include <cstdint>

namespace crt {
namespace {

thread_local uint32_t t_state = 1;

}  // namespace

int rand() {
    t_state = t_state * 214013u + 2531011u;
    return int((t_state >> 16) & 0x7fff);
}

void srand(unsigned int seed) {
    t_state = seed;
}

}  // namespace crt
