/*
 * Finds the transitions library, loads it, registers its contents through one exported function
 * and answers lookups by name. The constructor does the fetching once, in a fixed order: load,
 * register, count, then the entry and descriptor of each position; later lookups read the stored
 * list. References and pointers from Find and FindAll, and the entry functions they hold, are good
 * only while the LoadedModule lives. The path given to SetModulePath is shared by the whole
 * process, so it must be set before a module is built without a path of its own.
 */
#include "tools/module_host.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "contract/meta_plugin.h"
#include "generated/descriptor_ids.h"
#include "host/host_api.h"
#include "tools/cli.h"
#include "tools/library_loader.h"
#include "tools/render_job.h"

namespace {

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
    // An id of 0 marks an unknown key, so the name "0" must match nothing. Ids are compared as
    // decimal text: "16002" can match, "016002" cannot.
    return t.descriptorId != 0 && name == std::to_string(t.descriptorId);
}

}  // namespace

// The key must match exactly, case included, unlike the names given to Find.
uint16_t DescriptorIdForKey(std::string_view key) {
    for (const DescriptorKey& k : kDescriptorKeys)
        if (key == k.key) return k.id;
    return 0;
}

#ifndef TRANSITIONS_LIBDIR
// The folder is taken relative to the parent of the executable's folder; a build may define
// another, such as "lib64".
#define TRANSITIONS_LIBDIR "lib"
#endif

namespace {

std::string g_modulePath;  // --module

}  // namespace

void SetModulePath(const std::string& path) {
    g_modulePath = path;
}

std::vector<std::string> ModuleCandidates() {
    // A path chosen by the user is the sole candidate, so when it is missing FindModule fails and
    // does not quietly load another copy.
    if (!g_modulePath.empty()) return {g_modulePath};
    // A variable that is set but empty counts as not set.
    if (const char* env = std::getenv("TRANSITIONS_MODULE"); env && *env) return {env};
    const std::string here = loader::ExecutableDirectory();
    const std::string file = loader::kModuleFileName;
    std::vector<std::string> places = {here + "/" + file, here + "/../lib/" + file};
    // With the default "lib" this equals the place before it and is left out, so the error does
    // not name it twice.
    const std::string installed = here + "/../" TRANSITIONS_LIBDIR "/" + file;
    if (installed != places.back()) places.push_back(installed);
    return places;
}

std::string FindModule() {
    const std::vector<std::string> candidates = ModuleCandidates();
    for (const std::string& c : candidates)
        if (loader::Exists(c)) return c;
    std::string looked;
    for (const std::string& c : candidates) {
        if (!looked.empty()) looked.append(", ");
        looked.append(c);
    }
    // The same two tests as in ModuleCandidates: the hint about --module is pointless to someone
    // who has already used it or the variable.
    const bool chosen = !g_modulePath.empty() ||
                        (std::getenv("TRANSITIONS_MODULE") && *std::getenv("TRANSITIONS_MODULE"));
    throw cli::Error("cannot find the module " + std::string(loader::kModuleFileName) +
                     " (looked at " + looked + ")" +
                     (chosen ? "" : "; --module PATH or TRANSITIONS_MODULE=PATH names it"));
}

LoadedModule::LoadedModule(const std::string& path) : path_(path.empty() ? FindModule() : path) {
    std::string why;
    library_ = loader::Open(path_, &why);
    if (!library_) throw cli::Error("cannot load the module " + path_ + ": " + why);
    auto meta = reinterpret_cast<MetaPluginProc>(loader::Symbol(library_, "QKMetaPlugin"));
    if (!meta) {
        // The destructor does not run for an object whose constructor throws, so the library is
        // closed by hand before each throw here.
        loader::Close(library_);
        throw cli::Error("the module " + path_ + " exports no QKMetaPlugin");
    }
    uint16_t hostValue = 0;
    int32_t result = meta(kMetaRegister, &hostValue);
    uint32_t count = 0;
    // The count is asked for only after registration succeeds. Either failure ends below, with the
    // code of the last call made.
    if (result == 0) result = meta(kMetaCount, &count);
    if (result != 0) {
        loader::Close(library_);
        throw cli::Error("the module refused to register its transitions (" +
                         std::to_string(result) + ")");
    }
    meta_ = meta;
    for (uint32_t i = 0; i < count; ++i) {
        TransitionInfo t;
        t.position = i;
        EntryQuery entryQuery{i, 0, 0, nullptr};
        // A position without an entry is skipped, so the list can be shorter than the count. The
        // registry number of a transition is therefore its position field, not its index in the
        // list.
        if (meta(kMetaGetEntry, &entryQuery) != 0 || !entryQuery.entry) continue;
        t.kind = entryQuery.kind;
        t.entryIndex = entryQuery.entryIndex;
        t.entry = entryQuery.entry;
        // The descriptor takes two calls: a null buffer asks for the size, then a buffer of that
        // size is filled.
        DescriptorQuery sizeQuery{i, nullptr, 0};
        t.descriptorResult = meta(kMetaGetDescriptor, &sizeQuery);
        std::vector<uint8_t> bytes;
        if (t.descriptorResult == 0 && sizeQuery.size > 0) {
            bytes.resize(size_t(sizeQuery.size));
            DescriptorQuery query{i, bytes.data(), sizeQuery.size};
            t.descriptorResult = meta(kMetaGetDescriptor, &query);
            // A failed read leaves the parser with empty input instead of half-written bytes. The
            // transition still joins the list, with the failure kept in descriptorResult.
            if (t.descriptorResult != 0) bytes.clear();
        }
        t.descriptor = ParseDescriptor(std::move(bytes));
        // This has to follow the parsing, because the key comes out of the descriptor.
        t.descriptorId = DescriptorIdForKey(t.descriptor.key);
        transitions_.push_back(std::move(t));
    }
}

LoadedModule::~LoadedModule() {
    if (meta_) meta_(kMetaClear, nullptr);  // the registry goes before the library does
    if (library_) loader::Close(library_);
}

const TransitionInfo& LoadedModule::Find(std::string_view name) const {
    for (const TransitionInfo& t : transitions_)
        if (Matches(t, name)) return t;
    throw cli::Error("unknown transition \"" + std::string(name) + "\"" + Suggestions(name));
}

std::string LoadedModule::Suggestions(std::string_view name) const {
    // The names nearest in spelling, with a tolerance that grows with the name's length.
    std::vector<std::pair<size_t, std::string>> near;
    for (const TransitionInfo& t : transitions_) {
        size_t d = cli::EditDistance(name, t.descriptor.name);
        d = std::min(d, cli::EditDistance(name, t.descriptor.key));
        // A word of the name given is part of the transition's name ("iris" -> Iris Round).
        std::string lowerName(name), lowerFull(t.descriptor.name);
        for (char& c : lowerName) c = char(std::tolower(uint8_t(c)));
        for (char& c : lowerFull) c = char(std::tolower(uint8_t(c)));
        // A fragment of three letters or more counts as one edit away, however long the full name
        // is; shorter ones would fit too many names.
        if (lowerName.size() >= 3 && lowerFull.find(lowerName) != std::string::npos) d = 1;
        // Names of up to 8 letters tolerate 2 edits, and one of 12 letters tolerates 4.
        if (d <= std::max<size_t>(2, name.size() / 3)) near.push_back({d, t.descriptor.name});
    }
    // A stable sort keeps equally near names in registry order.
    std::stable_sort(near.begin(), near.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    if (near.empty())
        return " (transitions list shows the " + std::to_string(transitions_.size()) +
               " registered)";
    std::string text = "; did you mean ";
    const size_t shown = std::min<size_t>(near.size(), 4);
    for (size_t i = 0; i < shown; ++i) {
        // Two names read "x" or "y"; three read "x", "y" or "z".
        text.append(i == 0 ? "\"" : i + 1 == shown ? " or \"" : ", \"");
        text.append(near[i].second).append("\"");
    }
    return text + "?";
}

std::vector<const TransitionInfo*> LoadedModule::FindAll(std::string_view names) const {
    const std::vector<std::string> wanted = cli::SplitList(names, ',');
    if (wanted.empty()) throw cli::Error("--only: no names given");
    std::vector<const TransitionInfo*> found;
    for (const std::string& name : wanted) {  // in the order given, each once
        // Find throws at the first unknown name, so no partial list is returned. Repeats are told
        // by address, so a transition given once by name and once by id appears once.
        const TransitionInfo* t = &Find(name);
        if (std::find(found.begin(), found.end(), t) == found.end()) found.push_back(t);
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
        // Cleared before each call, since the record is reused: an entry that leaves the field
        // alone would otherwise seem to repeat the last format.
        record.pixelFormat = 0;
        const int32_t result = t.entry(0, kGetPixelFormat, owned.handle());
        if (result == 1 || record.pixelFormat == 0) break;  // the end, or no list at all
        formats.push_back(record.pixelFormat);
    }
    return formats;
}
