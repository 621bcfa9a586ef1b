// The one header for the platform's Win32 subset (windows, dialogs, controls, 2-D drawing):
// everything that calls or answers those services includes this, never a platform header.
// On this system it is the headless declarations that platform/ implements; on Windows, the
// system's own headers (contract/win32_system.h).
#pragma once
#ifdef _WIN32
#include "contract/win32_system.h"
#else
#include "contract/win32_headless.h"
#endif
