/*
 * Exposes the fields of a settings table as frei0r parameters and converts between frei0r's 0..1
 * numbers and the integers the settings hold. AddSettingsParameters finds the table by key and
 * gives each field a type, an explanation and a default. ShownValue and NormalisedValue are two
 * directions of one mapping, so their scaling and the explanation text must change together.
 */
#include "frei0r/settings_fields.h"

#include <frei0r.h>

#include <algorithm>
#include <cmath>

namespace frei0r_adapter {
namespace {

// Integer and Choice take the default branch: the application sees a plain 0..1 number and
// ShownValue does the rounding.
int Frei0rType(fields::Type type) {
    switch (type) {
        case fields::Type::Boolean:
            return F0R_PARAM_BOOL;
        case fields::Type::Colour:
            return F0R_PARAM_COLOR;
        case fields::Type::FilePath:
            return F0R_PARAM_STRING;
        default:
            return F0R_PARAM_DOUBLE;
    }
}

std::string Explanation(const fields::Field& f) {
    const std::string label = f.label;
    switch (f.type) {
        case fields::Type::Integer:
            return label + ": 0..1 maps onto " + std::to_string(f.min) + ".." +
                   std::to_string(f.max) + ", rounded (default " + std::to_string(f.defaultValue) +
                   ")";
        case fields::Type::Choice: {
            std::string text = label + ": 0..1 picks one of " + std::to_string(f.choices.size()) +
                               " in steps of 1/" + std::to_string(f.choices.size() - 1) + " (";
            for (size_t i = 0; i < f.choices.size(); ++i)
                text += std::string(i ? ", " : "") + f.choices[i].name;
            return text + ")";
        }
        case fields::Type::Boolean:
            return label + ": off or on";
        case fields::Type::Colour:
            return label + ": a colour";
        case fields::Type::FilePath:
            return label + ": the path of a picture file (PNG, JPEG or BMP), at most " +
                   std::to_string(f.size - 1) + " bytes";
    }
    return label;
}

}  // namespace

void AddSettingsParameters(PluginType& type) {
    type.settings = fields::FindTableByKey(type.key);
    if (!type.settings) return;
    for (const fields::Field& f : type.settings->fields) {
        // The parameter is handed the field's address, so the table must outlive it.
        Parameter p{f.name, Frei0rType(f.type), Explanation(f), Role::kField, 0.0, &f};
        // Colours and paths have no place on the 0..1 scale; their numeric default stays 0.0.
        if (f.type != fields::Type::Colour && f.type != fields::Type::FilePath)
            p.defaultValue = NormalisedValue(f, f.defaultValue);
        type.parameters.push_back(std::move(p));
    }
}

int32_t ShownValue(const fields::Field& f, double normalised) {
    // NaN would pass through clamp and make the rounding below unspecified, so it counts as 0.
    const double t = std::isnan(normalised) ? 0.0 : std::clamp(normalised, 0.0, 1.0);
    switch (f.type) {
        case fields::Type::Boolean:
            return t >= 0.5 ? 1 : 0;
        case fields::Type::Choice: {
            if (f.choices.empty()) return f.defaultValue;
            // With 5 choices, 0.3 gives lround(1.2) = 1, the second entry, which NormalisedValue
            // maps back to 0.25.
            const size_t i = size_t(std::lround(t * double(f.choices.size() - 1)));
            return f.choices[std::min(i, f.choices.size() - 1)].value;
        }
        default:
            // With -10..10, 0.25 gives -10 + 5 = -5. Double and 64-bit arithmetic keep max - min
            // from overflowing on wide ranges.
            return int32_t(std::clamp<int64_t>(
                int64_t(f.min) + std::llround(t * (double(f.max) - f.min)), f.min, f.max));
    }
}

double NormalisedValue(const fields::Field& f, int32_t shown) {
    switch (f.type) {
        case fields::Type::Boolean:
            return shown ? 1.0 : 0.0;
        case fields::Type::Choice:
            for (size_t i = 0; i < f.choices.size(); ++i)
                if (f.choices[i].value == shown)
                    return f.choices.size() > 1 ? double(i) / double(f.choices.size() - 1) : 0.0;
            // A value missing from the table maps to the first choice.
            return 0.0;
        default:
            return f.max == f.min ? 0.0 : (double(shown) - f.min) / (double(f.max) - f.min);
    }
}

}  // namespace frei0r_adapter
