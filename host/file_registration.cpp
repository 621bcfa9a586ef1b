// The file registrations the host keeps with its project ("Orsoni File Registration Suite",
// version 1) and the path coding of the utility library (CodeXPPathName).
#include "host/file_registration.h"

#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "contract/host/suites.h"
#include "contract/host/utility.h"
#include "host/suite_broker.h"

namespace {

struct Registrations {
    std::mutex mutex;
    std::map<std::pair<uint32_t, std::string>, std::string> paths;
};
Registrations& Table() {
    static Registrations table;
    return table;
}

int32_t RegisterFile(uint32_t pluginId, const char* name, const char* nativePath, int32_t, int32_t,
                     int32_t) {
    if (!name || !nativePath) return -1;
    HostRegisterFile(pluginId, name, nativePath);
    return 0;
}

int32_t LookupFile(uint32_t pluginId, const char* name, char* buffer, int32_t bufferSize) {
    if (!name || !buffer || bufferSize <= 0) return -1;
    Registrations& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    const auto it = t.paths.find({pluginId, name});
    if (it == t.paths.end() || it->second.size() >= size_t(bufferSize)) return -1;
    std::memcpy(buffer, it->second.c_str(), it->second.size() + 1);
    return 0;
}

int32_t RemoveFile(uint32_t pluginId, const char* name) {
    if (!name) return -1;
    Registrations& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    return t.paths.erase({pluginId, name}) ? 0 : -1;
}

const FileRegistrationSuite g_suite = {RegisterFile, LookupFile, RemoveFile};
const bool g_registered = HostRegisterSuite(kFileRegistrationSuiteName, 1, &g_suite);

// The length of a NUL-terminated string inside a field of `size` bytes, or -1 without a NUL.
int32_t FieldLength(const char* field, int32_t size) {
    const void* nul = std::memchr(field, 0, size_t(size));
    return nul ? int32_t(static_cast<const char*>(nul) - field) : -1;
}

}  // namespace

void HostRegisterFile(uint32_t pluginId, const std::string& name, const std::string& nativePath) {
    Registrations& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.paths[{pluginId, name}] = nativePath;
}

std::string HostRegisteredFile(uint32_t pluginId, const std::string& name) {
    Registrations& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    const auto it = t.paths.find({pluginId, name});
    return it == t.paths.end() ? std::string() : it->second;
}

bool HostIsFileRegistered(uint32_t pluginId, const std::string& name) {
    Registrations& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    return t.paths.count({pluginId, name}) != 0;
}

void HostRemoveFile(uint32_t pluginId, const std::string& name) {
    RemoveFile(pluginId, name.c_str());
}

int32_t CodeXPPathName(char* stored, char* native, int32_t direction) {
    if (!stored || !native) return -1;
    const bool toStored = direction == 1;
    const char* from = toStored ? native : stored;
    char* to = toStored ? stored : native;
    const int32_t length = FieldLength(from, toStored ? kNativePathBytes : kStoredPathBytes);
    const int32_t room = toStored ? kStoredPathBytes : kNativePathBytes;
    if (length < 0 || length >= room) return -1;
    std::memmove(to, from, size_t(length) + 1);
    return 0;
}
