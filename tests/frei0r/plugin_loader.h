// A frei0r plug-in file of the build folder (build/frei0r/tx_*.so) loaded as a host loads it, its
// functions looked up by name; and pictures whose pixels say where they came from.
#pragma once
#include <dirent.h>
#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <frei0r.h>
}

#include "tests/tools/command_runner.h"

namespace frei0r_test {

inline std::string PluginFolder() {
    return tooltest::BuildDir() + "/frei0r";
}

struct Plugin {
    void* library = nullptr;
    std::string error;
    decltype(&f0r_init) init = nullptr;
    decltype(&f0r_deinit) deinit = nullptr;
    decltype(&f0r_get_plugin_info) getPluginInfo = nullptr;
    decltype(&f0r_get_param_info) getParamInfo = nullptr;
    decltype(&f0r_construct) construct = nullptr;
    decltype(&f0r_destruct) destruct = nullptr;
    decltype(&f0r_set_param_value) setParamValue = nullptr;
    decltype(&f0r_get_param_value) getParamValue = nullptr;
    decltype(&f0r_update) update = nullptr;
    decltype(&f0r_update2) update2 = nullptr;

    explicit Plugin(const std::string& name) {
        const std::string path = PluginFolder() + "/" + name + ".so";
        library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* why = dlerror();
            error = why ? why : path;
            return;
        }
        Look(init, "f0r_init"), Look(deinit, "f0r_deinit");
        Look(getPluginInfo, "f0r_get_plugin_info"), Look(getParamInfo, "f0r_get_param_info");
        Look(construct, "f0r_construct"), Look(destruct, "f0r_destruct");
        Look(setParamValue, "f0r_set_param_value"), Look(getParamValue, "f0r_get_param_value");
        Look(update, "f0r_update"), Look(update2, "f0r_update2");
    }
    ~Plugin() {
        if (library) dlclose(library);
    }
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    bool ok() const { return library && error.empty(); }

    f0r_plugin_info_t Info() const {
        f0r_plugin_info_t info{};
        getPluginInfo(&info);
        return info;
    }
    // The index of the parameter called `name`, or -1.
    int Param(const std::string& name) const {
        const f0r_plugin_info_t info = Info();
        for (int i = 0; i < info.num_params; ++i) {
            f0r_param_info_t p{};
            getParamInfo(&p, i);
            if (p.name && name == p.name) return i;
        }
        return -1;
    }
    void SetDouble(f0r_instance_t instance, int index, double value) const {
        setParamValue(instance, &value, index);
    }

private:
    template <class F>
    void Look(F& function, const char* name) {
        function = reinterpret_cast<F>(dlsym(library, name));
        if (!function && error.empty()) error = std::string("no ") + name;
    }
};

// "IrisRound" -> "tx_iris_round": the plug-in file of a transition key.
inline std::string PluginFileName(const std::string& key) {
    std::string name = "tx_";
    for (size_t i = 0; i < key.size(); ++i) {
        if (std::isupper(uint8_t(key[i])) && i > 0) name += '_';
        name += char(std::tolower(uint8_t(key[i])));
    }
    return name;
}

// The plug-in file names of the build folder without ".so", sorted.
inline std::vector<std::string> PluginNames() {
    std::vector<std::string> names;
    if (DIR* dir = opendir(PluginFolder().c_str())) {
        while (const dirent* e = readdir(dir)) {
            const std::string name = e->d_name;
            if (name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0)
                names.push_back(name.substr(0, name.size() - 3));
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// RGBA8888 pixels of a position picture (tooltest::PositionPicture), as 32-bit words.
inline std::vector<uint32_t> Words(const tooltest::Picture& p) {
    std::vector<uint32_t> words(p.rgba.size() / 4);
    std::memcpy(words.data(), p.rgba.data(), p.rgba.size());
    return words;
}

// "pixel (x, y) is B at (x, y) where A at (x, y) was expected", or "" when the frames are equal.
inline std::string FirstDifference(const std::vector<uint32_t>& got,
                                   const std::vector<uint32_t>& want, int width) {
    for (size_t i = 0; i < got.size() && i < want.size(); ++i)
        if (got[i] != want[i])
            return "pixel (" + std::to_string(int(i) % width) + ", " +
                   std::to_string(int(i) / width) + ") is " +
                   tooltest::Origin(reinterpret_cast<const uint8_t*>(&got[i])) + " where " +
                   tooltest::Origin(reinterpret_cast<const uint8_t*>(&want[i])) + " was expected";
    return got.size() == want.size() ? "" : "the frames differ in size";
}

}  // namespace frei0r_test
