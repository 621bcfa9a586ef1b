// The C runtime's pseudo-random generator as the module calls it. The platform's runtime keeps
// its state per thread, starting at seed 1 in every thread, and the module never seeds it: the
// host does, before a call. On this system the headless platform stands in with the runtime's
// own sequence, so both builds draw the same numbers from the same seed.
#pragma once

#if defined(_WIN32)
#include <stdlib.h>

namespace crt {
using ::rand;
using ::srand;
}  // namespace crt
#else
namespace crt {

// 0 .. 32767 from the calling thread's state: x = x * 214013 + 2531011 (modulo 2^32), then
// bits 16 to 30 of x.
int rand();
// Sets the calling thread's state.
void srand(unsigned int seed);

}  // namespace crt
#endif
