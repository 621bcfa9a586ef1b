// Loading the module library, the one place where the platforms differ for the command: dlopen on
// Linux, LoadLibrary on Windows. Paths are UTF-8.
#pragma once
#include <string>

namespace loader {

// The module's file name beside the executable: libtransitions.so, or transitions.dll.
std::string DefaultModulePath();
// The loaded library, or null with `error` set.
void* Open(const std::string& path, std::string* error);
void* Symbol(void* library, const char* name);  // null when the library has no such export
void Close(void* library);

}  // namespace loader
