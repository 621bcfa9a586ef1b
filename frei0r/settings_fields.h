// The frei0r parameters of a transition's settings block, one for each field of its
// named-parameter table (the tables the command's --set uses), and how a parameter's frei0r value
// becomes the field's shown value.
#pragma once
#include <cstdint>

#include "frei0r/plugin_type.h"

namespace frei0r_adapter {

// Appends a parameter for every field of the transition's table, if it has one.
void AddSettingsParameters(PluginType& type);

// A normalised DOUBLE (or BOOL) as the field's shown value: 0..1 onto min..max rounded to the
// nearest integer, onto the choices in table order, or 0/1 split at 0.5.
int32_t ShownValue(const fields::Field& field, double normalised);
// The inverse, for the parameter's default and get_param_value.
double NormalisedValue(const fields::Field& field, int32_t shown);

}  // namespace frei0r_adapter
