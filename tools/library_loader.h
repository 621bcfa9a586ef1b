// Loading the module library, the one place where the platforms differ for the command: dlopen on
// Linux, LoadLibrary on Windows. Paths are UTF-8.
#pragma once
#include <string>

namespace loader {

// The module's file name: libtransitions.so, or transitions.dll.
extern const char* const kModuleFileName;
// The folder of the running executable ("." when it cannot be told).
std::string ExecutableDirectory();
bool Exists(const std::string& path);
// The loaded library, or null with `error` set.
void* Open(const std::string& path, std::string* error);
void* Symbol(void* library, const char* name);  // null when the library has no such export
void Close(void* library);

}  // namespace loader
