// Inside the stand-in host: the table of suites the broker hands out. A host component that
// provides a suite adds it once, e.g. from a static initialiser:
//   static const bool registered = HostRegisterSuite(kFileRegistrationSuiteName, 1, &suite);
#pragma once
#include <cstdint>

// Makes the suite available under (name, version); a later registration of the same pair wins.
bool HostRegisterSuite(const char* name, int32_t version, const void* suite);
