// The frei0r mixer2 plug-in of one transition. This file is compiled once per transition with
// TRANSITION_KEY set to its descriptor key: the id is compiled in rather than read from the file's
// name, so that a renamed or copied plug-in file still renders the transition it was built for.
extern "C" {
#include <frei0r.h>  // declares the plug-in's functions, without C linkage of its own
}

#include <mutex>

#include "frei0r/plugin_instance.h"

#ifndef TRANSITION_KEY
#error "TRANSITION_KEY names the transition this plug-in wraps"
#endif

#define F0R_EXPORT extern "C" __attribute__((visibility("default")))

using frei0r_adapter::PluginInstance;
using frei0r_adapter::PluginType;

namespace {

// Set by f0r_init; the type itself lives as long as the adapter library, so instances and the
// strings handed out stay valid whatever order the host calls f0r_deinit and f0r_destruct in.
std::mutex g_mutex;
const PluginType* g_type = nullptr;

const PluginType* Type() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_type) g_type = frei0r_adapter::FindPluginType(TRANSITION_KEY);
    return g_type;
}

}  // namespace

F0R_EXPORT int f0r_init() {
    return Type() ? 1 : 0;
}

F0R_EXPORT void f0r_deinit() {}  // nothing to give back: the module stays for the library's life

F0R_EXPORT void f0r_get_plugin_info(f0r_plugin_info_t* info) {
    const PluginType* type = Type();
    if (!info) return;
    *info = {};
    info->plugin_type = F0R_PLUGIN_TYPE_MIXER2;
    info->color_model = F0R_COLOR_MODEL_RGBA8888;
    info->frei0r_version = FREI0R_MAJOR_VERSION;
    if (!type) {
        info->name = TRANSITION_KEY;
        info->author = "transitions project";
        info->explanation = "the transitions module could not be loaded";
        return;
    }
    info->name = type->displayName.c_str();
    info->author = type->author.c_str();
    info->major_version = type->majorVersion;
    info->minor_version = type->minorVersion;
    info->num_params = int(type->parameters.size());
    info->explanation = type->description.c_str();
}

F0R_EXPORT void f0r_get_param_info(f0r_param_info_t* info, int index) {
    const PluginType* type = Type();
    if (!info || !type || index < 0 || size_t(index) >= type->parameters.size()) return;
    const auto& p = type->parameters[size_t(index)];
    info->name = p.name.c_str();
    info->type = p.type;
    info->explanation = p.explanation.c_str();
}

F0R_EXPORT f0r_instance_t f0r_construct(unsigned int width, unsigned int height) {
    const PluginType* type = Type();
    if (!type) return nullptr;
    try {
        return new PluginInstance(*type, width, height);
    } catch (...) {
        return nullptr;
    }
}

F0R_EXPORT void f0r_destruct(f0r_instance_t instance) {
    delete static_cast<PluginInstance*>(instance);
}

F0R_EXPORT void f0r_set_param_value(f0r_instance_t instance, f0r_param_t param, int index) {
    if (instance) static_cast<PluginInstance*>(instance)->Set(index, param);
}

F0R_EXPORT void f0r_get_param_value(f0r_instance_t instance, f0r_param_t param, int index) {
    if (instance) static_cast<const PluginInstance*>(instance)->Get(index, param);
}

F0R_EXPORT void f0r_update(f0r_instance_t, double, const uint32_t*, uint32_t*) {}  // mixer2 only

F0R_EXPORT void f0r_update2(f0r_instance_t instance, double, const uint32_t* a, const uint32_t* b,
                            const uint32_t*, uint32_t* out) {
    if (instance) static_cast<const PluginInstance*>(instance)->Update(a, b, out);
}
