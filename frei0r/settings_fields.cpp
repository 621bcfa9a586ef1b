#include "frei0r/settings_fields.h"

#include <frei0r.h>

#include <algorithm>
#include <cmath>

namespace frei0r_adapter {

void AddSettingsParameters(PluginType& type) {
    if (type.key == "GradientWipe")
        type.parameters.push_back({"picture",
                                   F0R_PARAM_STRING,
                                   "Gradient picture: the path of a PNG, JPEG or BMP file (dark "
                                   "places turn to B first); empty: the built-in gradient",
                                   Role::kGradient,
                                   0,
                                   {}});
}

int64_t FieldValue(const SettingsField& field, double normalised) {
    const double t = std::clamp(std::isnan(normalised) ? 0.0 : normalised, 0.0, 1.0);
    const double range = double(field.maximum - field.minimum);
    return std::clamp<int64_t>(field.minimum + std::llround(t * range), field.minimum,
                               field.maximum);
}

double NormalisedValue(const SettingsField& field, int64_t value) {
    if (field.maximum == field.minimum) return 0;
    return double(value - field.minimum) / double(field.maximum - field.minimum);
}

void StoreField(const SettingsField& field, int64_t value, std::vector<uint8_t>& block) {
    if (block.size() < field.offset + field.size) block.resize(field.offset + field.size);
    for (uint32_t i = 0; i < field.size; ++i)
        block[field.offset + i] = uint8_t(uint64_t(value) >> (8 * i));
}

int64_t LoadField(const SettingsField& field, const std::vector<uint8_t>& block) {
    uint64_t v = 0;
    for (uint32_t i = 0; i < field.size && field.offset + i < block.size(); ++i)
        v |= uint64_t(block[field.offset + i]) << (8 * i);
    if (field.isSigned && field.size < 8 && (v >> (8 * field.size - 1)) & 1)
        v |= ~uint64_t(0) << (8 * field.size);
    return int64_t(v);
}

}  // namespace frei0r_adapter
