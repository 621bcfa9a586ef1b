// What a frei0r plug-in file knows of its transition: the module loaded once per process (through
// QKMetaPlugin, as the command loads it), the transition found by its key, and the frei0r
// parameters derived from its descriptor, its use of the record's points and its settings fields.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "contract/record.h"
#include "fields/fields.h"

namespace frei0r_adapter {

// What each of the plug-in's parameters sets.
enum class Role : uint8_t {
    kProgress,   // part / total
    kDirection,  // one of the offered directions
    kStartX,
    kStartY,
    kEndX,
    kEndY,
    kCenterX,
    kCenterY,
    kField,  // a field of the settings block, from the transition's named-parameter table
};

struct Parameter {
    std::string name;
    int type = 0;  // F0R_PARAM_*
    std::string explanation;
    Role role = Role::kProgress;
    double defaultValue = 0;  // DOUBLE and BOOL: the normalised value an instance starts with
    const fields::Field* field = nullptr;  // kField only
};

// A direction the plug-in offers: the record's value and the name shown for it.
struct OfferedDirection {
    uint8_t value;
    std::string name;
};

// The progress resolution: progress p gives part = round(p * kTotal) of total kTotal, so p = 0 and
// p = 1 give exactly A and exactly B, and a 1080p wipe still moves by less than one pixel a step.
inline constexpr int32_t kTotal = 10000;

struct PluginType {
    std::string key;          // "IrisRound"
    std::string displayName;  // "Iris Round"
    std::string description;
    std::string category;
    TransitionEntry entry = nullptr;
    uint32_t pixelFormat = 0;  // the frames' format: "bgra" unless the transition lists another
    std::vector<OfferedDirection> directions;  // empty when the transition offers none
    std::vector<Parameter> parameters;
    const fields::Table* settings = nullptr;  // null when the transition has no settings block
    std::string author;
    int majorVersion = 0, minorVersion = 0;
};

// The transition registered under `key` (its descriptor's key, e.g. "IrisRound"), loading the
// module beside this library on first use. Null, with a one-line reason in `why`, when the module
// cannot be loaded or has no such transition. Thread-safe; a type lives as long as this library.
const PluginType* FindPluginType(const std::string& key, std::string* why = nullptr);

// Every registered transition, in registry order (the descriptor generator and the tests).
std::vector<const PluginType*> AllPluginTypes(std::string* why = nullptr);

// "IrisRound" -> "tx_iris_round", the plug-in's file and frei0r name.
std::string PluginName(const std::string& key);

}  // namespace frei0r_adapter
