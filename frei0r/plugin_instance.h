// One frei0r instance of a transition: the parameter values, and the renders. Setting a parameter
// turns it into what the record needs (part, direction, points, settings bytes) once; Update only
// reads the instance, so several threads may render with it at once (MLT's slices do).
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "frei0r/plugin_type.h"

namespace frei0r_adapter {

class PluginInstance {
public:
    PluginInstance(const PluginType& type, uint32_t width, uint32_t height);
    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    // `value` points at the frei0r type of the parameter (double, f0r_param_color, char*).
    // Unknown indexes and null values are ignored.
    void Set(int index, const void* value);
    void Get(int index, void* value) const;

    // Renders B over A at the current parameters: frames of width * height RGBA8888 pixels, rows
    // from the top with no padding. Safe to call concurrently with other Update calls.
    void Update(const uint32_t* a, const uint32_t* b, uint32_t* out) const;

    const PluginType& type() const { return type_; }
    int32_t part() const { return part_; }

private:
    std::span<uint8_t> Block();  // the settings block, made from the table's defaults on first use

    const PluginType& type_;
    size_t pixels_;  // of the host's frames, whatever their size
    bool renderable_;
    int32_t width_, height_;
    uint32_t pluginId_;               // the record's plug-in identifier, one per instance
    std::vector<double> values_;      // DOUBLE and BOOL parameters, normalised
    std::vector<uint32_t> colors_;    // COLOR parameters as 0x00RRGGBB, by parameter index
    std::vector<std::string> texts_;  // STRING parameters, by parameter index
    // Derived in Set, read by Update.
    int32_t part_ = 0;
    uint8_t direction_ = 0;
    int32_t points_[6] = {};         // start x, y, end x, y, centre x, y
    std::vector<uint8_t> settings_;  // empty: a null settings handle
};

}  // namespace frei0r_adapter
