// Windows build: this folder comes first on the include path, so the sources' include of the
// headless declarations of the Win32 subset gets the real system headers instead.
#pragma once
#include "windows/win32_shim.h"
