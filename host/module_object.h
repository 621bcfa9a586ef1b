// Inside the stand-in host: the module object of a loaded library, as each platform finds its
// resources (the resource table of the headless build in hvn.cpp; on Windows the resource
// section, windows/host/win32_resources.cpp). HVN::Module::Create hands it out.
#pragma once
#include "contract/host/hvn.h"

// True when `native` is the handle of a loaded library whose resources this host can read.
bool IsLoadedLibrary(HINSTANCE native);
// A new module object over that library's resources (plain new: ObjectPtr deletes it); throws
// std::bad_alloc.
HVN::Module* NewModuleObject(HINSTANCE native);
