#include "tools/module_host.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>

#include "contract/meta_plugin.h"
#include "host/host_api.h"
#include "tools/cli.h"
#include "tools/render_job.h"

namespace {

std::string ExecutableDirectory() {
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return ".";
    std::string path(buffer, size_t(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(uint8_t(x)) == std::tolower(uint8_t(y));
           });
}

bool Matches(const TransitionInfo& t, std::string_view name) {
    const Descriptor& d = t.descriptor;
    if (!d.name.empty() && SameText(name, d.name)) return true;
    if (!d.key.empty() && SameText(name, d.key)) return true;
    if (!d.matchName.empty()) {
        if (SameText(name, d.matchName)) return true;
        const std::string_view prefix = "ZNTH ";
        if (d.matchName.compare(0, prefix.size(), prefix) == 0 &&
            SameText(name, std::string_view(d.matchName).substr(prefix.size())))
            return true;
    }
    return t.descriptorId != 0 && name == std::to_string(t.descriptorId);
}

struct KeyId {
    const char* key;
    uint16_t id;
};
constexpr KeyId kDescriptorIds[] = {
    {"AdditiveDissolve", 16001},
    {"BandSlide", 16002},
    {"BandWipe", 16003},
    {"BarnDoors", 16004},
    {"CenterMerge", 16005},
    {"CenterPeel", 16006},
    {"CenterSplit", 16007},
    {"ChannelMap", 16008},
    {"CheckerBoard", 16009},
    {"CheckerWipe", 16010},
    {"ClockWipe", 16011},
    {"CrossDissolve", 16012},
    {"CrossStretch", 16013},
    {"CrossZoom", 16014},
    {"CubeSpin", 16015},
    {"Curtain", 16016},
    {"DipToBlack", 16017},
    {"DipToWhite", 16075},
    {"Displace", 16019},
    {"DitherDissolve", 16020},
    {"Doors", 16021},
    {"FilmDissolve", 16076},
    {"FlipOver", 16022},
    {"FoldUp", 16023},
    {"GradientWipe", 16025},
    {"Inset", 16027},
    {"IrisCross", 16028},
    {"IrisDiamond", 16029},
    {"IrisPoints", 16030},
    {"IrisRound", 16031},
    {"IrisShapes", 16032},
    {"IrisSquare", 16033},
    {"IrisStar", 16034},
    {"LuminanceMap", 16035},
    {"MultiSpin", 16036},
    {"NonAdditiveDissolve", 16037},
    {"PagePeel", 16038},
    {"PageTurn", 16039},
    {"PaintSplatter", 16040},
    {"PeelBack", 16041},
    {"Pinwheel", 16042},
    {"Push", 16043},
    {"RadialWipe", 16044},
    {"RandomBlocks", 16045},
    {"RandomInvert", 16046},
    {"RandomWipe", 16047},
    {"RollAway", 16048},
    {"SlashSlide", 16049},
    {"Slide", 16050},
    {"SlidingBands", 16051},
    {"SlidingBoxes", 16052},
    {"Spin", 16053},
    {"SpinAway", 16054},
    {"SpiralBoxes", 16055},
    {"Split", 16056},
    {"Stretch", 16057},
    {"StretchIn", 16058},
    {"StretchOver", 16059},
    {"Swap", 16060},
    {"SwingIn", 16061},
    {"SwingOut", 16062},
    {"Swirl", 16063},
    {"Texturize", 16065},
    {"ThreeD", 16066},
    {"TumbleAway", 16067},
    {"VenetianBlinds", 16068},
    {"WedgeWipe", 16069},
    {"Wipe", 16070},
    {"ZigZagBlocks", 16071},
    {"Zoom", 16072},
    {"ZoomBoxes", 16073},
    {"ZoomTrails", 16074},
};

}  // namespace

uint16_t DescriptorIdForKey(std::string_view key) {
    for (const KeyId& k : kDescriptorIds)
        if (key == k.key) return k.id;
    return 0;
}

LoadedModule::LoadedModule(const std::string& path)
    : path_(path.empty() ? ExecutableDirectory() + "/libtransitions.so" : path) {
    library_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library_) {
        const char* why = dlerror();
        throw cli::Error("cannot load the module " + path_ + ": " + (why ? why : "unknown error"));
    }
    auto meta = reinterpret_cast<MetaPluginProc>(dlsym(library_, "QKMetaPlugin"));
    if (!meta) {
        dlclose(library_);
        throw cli::Error("the module " + path_ + " exports no QKMetaPlugin");
    }
    uint16_t hostValue = 0;
    int32_t result = meta(kMetaRegister, &hostValue);
    uint32_t count = 0;
    if (result == 0) result = meta(kMetaCount, &count);
    if (result != 0) {
        dlclose(library_);
        throw cli::Error("the module refused to register its transitions (" +
                         std::to_string(result) + ")");
    }
    meta_ = meta;
    for (uint32_t i = 0; i < count; ++i) {
        TransitionInfo t;
        t.position = i;
        EntryQuery entryQuery{i, 0, 0, nullptr};
        if (meta(kMetaGetEntry, &entryQuery) != 0 || !entryQuery.entry) continue;
        t.kind = entryQuery.kind;
        t.entryIndex = entryQuery.entryIndex;
        t.entry = entryQuery.entry;
        DescriptorQuery sizeQuery{i, nullptr, 0};
        t.descriptorResult = meta(kMetaGetDescriptor, &sizeQuery);
        std::vector<uint8_t> bytes;
        if (t.descriptorResult == 0 && sizeQuery.size > 0) {
            bytes.resize(size_t(sizeQuery.size));
            DescriptorQuery query{i, bytes.data(), sizeQuery.size};
            t.descriptorResult = meta(kMetaGetDescriptor, &query);
            if (t.descriptorResult != 0) bytes.clear();
        }
        t.descriptor = ParseDescriptor(std::move(bytes));
        t.descriptorId = DescriptorIdForKey(t.descriptor.key);
        transitions_.push_back(std::move(t));
    }
}

LoadedModule::~LoadedModule() {
    if (meta_) meta_(kMetaClear, nullptr);  // the registry goes before the library does
    if (library_) dlclose(library_);
}

const TransitionInfo& LoadedModule::Find(std::string_view name) const {
    for (const TransitionInfo& t : transitions_)
        if (Matches(t, name)) return t;
    throw cli::Error("unknown transition \"" + std::string(name) + "\" (transitions list shows " +
                     std::to_string(transitions_.size()) + " registered)");
}

std::vector<const TransitionInfo*> LoadedModule::FindAll(std::string_view names) const {
    const std::vector<std::string> wanted = cli::SplitList(names, ',');
    if (wanted.empty()) throw cli::Error("--only: no names given");
    std::vector<const TransitionInfo*> found;
    for (const std::string& name : wanted) Find(name);  // every name must be known
    for (const TransitionInfo& t : transitions_)
        for (const std::string& name : wanted)
            if (Matches(t, name)) {
                found.push_back(&t);
                break;
            }
    return found;
}

std::vector<uint32_t> QueryPixelFormats(const TransitionInfo& t) {
    std::vector<uint32_t> formats;
    OwnedRecord owned;
    TransitionRecord& record = owned.record;
    // A list is read until "badf"; the bound only guards against a list without its end.
    for (int32_t index = 0; index < 256; ++index) {
        record.formatIndex = index;
        record.pixelFormat = 0;
        const int32_t result = t.entry(0, kGetPixelFormat, owned.handle());
        if (result == 1 || record.pixelFormat == 0) break;  // the end, or no list at all
        formats.push_back(record.pixelFormat);
    }
    return formats;
}
