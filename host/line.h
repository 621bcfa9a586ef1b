// The host's line drawing (DoLine) beyond the contract: for tests.
#pragma once

// Off: every line is drawn through the generic per-pixel path, which the fast rows (8-bit
// four-channel pictures) must match byte for byte. On by default.
void HostLineUseFastPaths(bool on);
