// The frei0r parameters of a transition's settings: one for each field of its named-parameter
// table, and Gradient Wipe's picture as a path.
#pragma once
#include <cstdint>
#include <vector>

#include "frei0r/plugin_type.h"

namespace frei0r_adapter {

// Appends the settings parameters of `type` (by its key) and sets its default settings block.
void AddSettingsParameters(PluginType& type);

// The field's value for a normalised DOUBLE (0..1 onto minimum..maximum, rounded), and back.
int64_t FieldValue(const SettingsField& field, double normalised);
double NormalisedValue(const SettingsField& field, int64_t value);
// Stores a field value into a settings block (little-endian, `field.size` bytes) and reads it.
void StoreField(const SettingsField& field, int64_t value, std::vector<uint8_t>& block);
int64_t LoadField(const SettingsField& field, const std::vector<uint8_t>& block);

}  // namespace frei0r_adapter
