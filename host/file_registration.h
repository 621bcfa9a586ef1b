// What a program playing the host sees of the file registrations ("Orsoni File Registration
// Suite"): the command registers a picked gradient image for a call, tests inspect what a
// transition left registered.
#pragma once
#include <cstdint>
#include <string>

// Registers (or replaces) a path as the suite's entry 0 does.
void HostRegisterFile(uint32_t pluginId, const std::string& name, const std::string& nativePath);
// The registered path, or empty when there is none.
std::string HostRegisteredFile(uint32_t pluginId, const std::string& name);
bool HostIsFileRegistered(uint32_t pluginId, const std::string& name);
void HostRemoveFile(uint32_t pluginId, const std::string& name);
