/*
 * Turns the transitions of a shared module into frei0r plug-in types and hands out pointers to
 * them. A single Session loads the module on the first lookup, builds every type at once under its
 * mutex, and keeps both, so later lookups only read. Each type is assembled from the transition's
 * descriptor, a local table of the points it uses, and its settings fields. The order in which
 * parameters are appended is the index order that the plug-in functions and instances work with.
 */
#include "frei0r/plugin_type.h"

#include <dlfcn.h>
#include <frei0r.h>

#include <algorithm>
#include <cctype>
#include <exception>
#include <map>
#include <mutex>

#include "frei0r/settings_fields.h"
#include "tools/module_host.h"
#include "tools/render_job.h"

namespace frei0r_adapter {
namespace {

// The records' points each transition reads; the others get the frame centre, as in the command.
enum PointUse : uint8_t { kStart = 1, kEnd = 2, kCenter = 4 };
// The points are a combination of PointUse bits: kStart | kCenter is 5.
struct PointUser {
    const char* key;
    uint8_t points;
};
constexpr PointUser kPointUsers[] = {
    {"CrossZoom", kStart | kEnd},      {"IrisCross", kStart | kCenter},
    {"IrisDiamond", kStart | kCenter}, {"IrisPoints", kStart | kCenter},
    {"IrisRound", kStart | kCenter},   {"IrisSquare", kStart | kEnd | kCenter},
    {"IrisStar", kStart | kCenter},    {"TumbleAway", kEnd},
    {"Zoom", kStart | kEnd | kCenter}, {"ZoomTrails", kStart | kEnd | kCenter},
};

// The comparison is exact and case-sensitive, so a table key must be spelled as in the descriptor.
// A transition that is not listed gets 0 and therefore no point parameters.
uint8_t PointsOf(const std::string& key) {
    for (const PointUser& u : kPointUsers)
        if (key == u.key) return u.points;
    return 0;
}

// The folder of this library: the module lies beside it (build/, or lib/ when installed).
std::string LibraryFolder() {
    Dl_info info{};
    // Looking up the address of a function in this library yields the file that holds this code,
    // not the host's executable, so the result does not depend on where the host was started.
    if (!dladdr(reinterpret_cast<void*>(&LibraryFolder), &info) || !info.dli_fname) return ".";
    const std::string path = info.dli_fname;
    const size_t slash = path.rfind('/');
    // A library directly in the root folder gives an empty string, which still works because the
    // caller appends "/libtransitions.so".
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// The host's "bgra" when the transition lists it or lists nothing (the 72 all do): RGBA8888 maps
// onto it without loss. 0 otherwise, and the plug-in passes A through.
uint32_t ChooseFormat(const TransitionInfo& t) {
    const std::vector<uint32_t> formats = QueryPixelFormats(t);
    if (formats.empty() || std::find(formats.begin(), formats.end(), kBgra) != formats.end())
        return kBgra;
    return 0;
}

// Lists the values the direction parameter can pick, in index order. Mask 0x0f with default 0x04
// gives 1, 2, 4, 8; with default 0x05 it gives 5, 1, 2, 4, 8. An empty result means the transition
// gets no direction parameter.
std::vector<OfferedDirection> Directions(const Descriptor& d) {
    std::vector<OfferedDirection> offered;
    const uint8_t mask = d.DirectionMask(), fallback = d.DefaultDirection();
    if (mask == 0) return offered;
    // An edge pair as the default (0x05, 0x0a) is no single bit of the mask: it comes first, so
    // that the parameter's default renders what the command renders by default.
    const bool single = fallback != 0 && (fallback & (fallback - 1)) == 0 && (mask & fallback);
    // Clearing the lowest set bit leaves zero only for a single bit: 0x04 & 0x03 is 0, but 0x05 &
    // 0x04 is 4. A single-bit default outside the mask is also put first, as the loop below would
    // not add it.
    if (!single && fallback != 0) offered.push_back({fallback, DirectionNames(fallback)});
    for (int bit = 0; bit < 8; ++bit)
        if (mask & (1 << bit))
            offered.push_back({uint8_t(1 << bit), DirectionNames(uint8_t(1 << bit))});
    return offered;
}

// Falls back to the first entry when the default is not offered, which happens when the
// descriptor's default is 0.
size_t DefaultDirectionIndex(const std::vector<OfferedDirection>& offered, uint8_t fallback) {
    for (size_t i = 0; i < offered.size(); ++i)
        if (offered[i].value == fallback) return i;
    return 0;
}

std::string DirectionExplanation(const std::vector<OfferedDirection>& offered) {
    std::string text = "Direction: 0..1 picks one of " + std::to_string(offered.size()) +
                       " in steps of 1/" + std::to_string(offered.size() - 1) + " (";
    for (size_t i = 0; i < offered.size(); ++i) text += (i ? ", " : "") + offered[i].name;
    return text + ")";
}

void AddPoints(PluginType& type, uint8_t points) {
    struct PointParameter {
        uint8_t use;
        const char* name;
        Role role;
        const char* text;
    };
    static const PointParameter kParameters[] = {
        {kStart, "start_x", Role::kStartX, "Start point x: 0 the left edge .. 1 the right edge"},
        {kStart, "start_y", Role::kStartY, "Start point y: 0 the top edge .. 1 the bottom edge"},
        {kEnd, "end_x", Role::kEndX, "End point x: 0 the left edge .. 1 the right edge"},
        {kEnd, "end_y", Role::kEndY, "End point y: 0 the top edge .. 1 the bottom edge"},
        {kCenter, "center_x", Role::kCenterX,
         "Centre point x: 0 the left edge .. 1 the right edge"},
        {kCenter, "center_y", Role::kCenterY,
         "Centre point y: 0 the top edge .. 1 the bottom edge"},
    };
    // Each selected point adds its x and then its y. The default of 0.5 is the frame centre: for a
    // width of 1920 an instance starts with 960.
    for (const PointParameter& p : kParameters)
        if (points & p.use)
            type.parameters.push_back({p.name, F0R_PARAM_DOUBLE, p.text, p.role, 0.5, {}});
}

PluginType MakeType(const TransitionInfo& t) {
    const Descriptor& d = t.descriptor;
    PluginType type;
    type.key = d.key;
    type.displayName = d.name;
    type.description = d.description;
    type.category = d.category;
    type.entry = t.entry;
    type.pixelFormat = ChooseFormat(t);
    type.author = "transitions project";
    type.majorVersion = PLUGIN_VERSION_MAJOR;
    type.minorVersion = PLUGIN_VERSION_MINOR;
    // Progress is always parameter 0. A value of 0.25 becomes part 2500.
    type.parameters.push_back({"progress",
                               F0R_PARAM_DOUBLE,
                               "Progress: 0 image A .. 1 image B (part = progress * " +
                                   std::to_string(kTotal) + " of " + std::to_string(kTotal) + ")",
                               Role::kProgress,
                               0.0,
                               {}});
    type.directions = Directions(d);
    if (!type.directions.empty()) {
        // The default is stored as a position in 0..1, not as the direction's value. For the
        // offered values 1, 2, 4, 8 and default 4, the index is 2 and the step 1/3, so 0.667 is
        // stored; an instance multiplies by 3, rounds to 2 and gets 4 back.
        const size_t index = DefaultDirectionIndex(type.directions, d.DefaultDirection());
        const double step =
            type.directions.size() > 1 ? 1.0 / double(type.directions.size() - 1) : 0;
        type.parameters.push_back({"direction",
                                   F0R_PARAM_DOUBLE,
                                   DirectionExplanation(type.directions),
                                   Role::kDirection,
                                   double(index) * step,
                                   {}});
    }
    // Needs the key set above. Points and settings come after progress and direction, so the
    // indexes of those two do not depend on how many points or fields a transition has.
    AddPoints(type, PointsOf(type.key));
    AddSettingsParameters(type);
    return type;
}

// The module, loaded once and kept for the life of this library; its transitions as plug-in types.
class Session {
public:
    static Session& Get() {
        // A function-local static is constructed once even when several threads arrive together.
        static Session session;
        return session;
    }

    const PluginType* Find(const std::string& key, std::string* why) {
        // Held during the load too, so a second thread waits for the finished table. The returned
        // pointer can be used after the lock is released, because the map is not changed once a
        // load has succeeded.
        std::lock_guard<std::mutex> lock(mutex_);
        if (!Load(why)) return nullptr;
        const auto found = types_.find(key);
        if (found != types_.end()) return &found->second;
        if (why) *why = "the module has no transition with the key " + key;
        return nullptr;
    }

    std::vector<const PluginType*> All(std::string* why) {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<const PluginType*> all;
        if (!Load(why)) return all;
        for (const std::string& key : order_) all.push_back(&types_.at(key));
        return all;
    }

private:
    // A non-null module_ marks the load as done. It is set before the types are built, which
    // callers cannot observe because they hold the mutex.
    bool Load(std::string* why) {
        if (module_) return true;
        try {
            module_ = std::make_unique<LoadedModule>(LibraryFolder() + "/libtransitions.so");
            for (const TransitionInfo& t : module_->Transitions()) {
                // Of several transitions with the same key the first wins. Skipping the others
                // here also keeps order_ free of duplicates.
                if (t.descriptor.key.empty() || types_.count(t.descriptor.key)) continue;
                order_.push_back(t.descriptor.key);
                types_.emplace(t.descriptor.key, MakeType(t));
            }
            return true;
        } catch (const std::exception& e) {
            // Everything is undone, or the next call would see a module and return true with a
            // partly filled table. After this, the next lookup tries the load again.
            module_.reset();
            types_.clear();
            order_.clear();
            if (why) *why = e.what();
            return false;
        }
    }

    std::mutex mutex_;
    // Declared before types_, so it is destroyed after them: the types hold entry pointers
    // obtained from the module.
    std::unique_ptr<LoadedModule> module_;
    std::map<std::string, PluginType>
        types_;  // nodes stay put: the types' addresses are handed out
    // Keeps the order in which the module lists its transitions, since the map sorts by key.
    std::vector<std::string> order_;
};

}  // namespace

const PluginType* FindPluginType(const std::string& key, std::string* why) {
    return Session::Get().Find(key, why);
}

std::vector<const PluginType*> AllPluginTypes(std::string* why) {
    return Session::Get().All(why);
}

std::string PluginName(const std::string& key) {
    std::string name = "tx_";
    for (size_t i = 0; i < key.size(); ++i) {
        const char c = key[i];
        // Each capital after the first character starts a new word, even in a run of capitals:
        // "ABTest" gives tx_a_b_test. Digits start none: "Fade2Black" gives tx_fade2_black. The
        // cast is needed because isupper is undefined for negative char values.
        if (std::isupper(uint8_t(c)) && i > 0) name += '_';
        name += char(std::tolower(uint8_t(c)));
    }
    return name;
}

}  // namespace frei0r_adapter
