// The module as this host sees it: libtransitions.so loaded with dlopen from beside the
// executable, registered through QKMetaPlugin, its entries and descriptors fetched, and the
// transitions found by name.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "contract/record.h"
#include "tools/descriptor.h"

struct TransitionInfo {
    uint32_t position = 0;    // in the registry
    uint32_t kind = 0;        // from the entry query
    uint32_t entryIndex = 0;  // the index the entry was registered with
    TransitionEntry entry = nullptr;
    uint16_t descriptorId = 0;  // 0 when the key is not one of the module's 72
    Descriptor descriptor;
    int32_t descriptorResult = 0;  // QKMetaPlugin's answer to the descriptor request
};

class LoadedModule {
public:
    // Loads the library and registers its transitions; throws cli::Error when it cannot.
    // `path` empty means FindModule().
    explicit LoadedModule(const std::string& path = "");
    ~LoadedModule();
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    const std::vector<TransitionInfo>& Transitions() const { return transitions_; }
    // By display name, key, match name (with or without its "ZNTH " prefix) or descriptor id,
    // ignoring case; the first in registry order wins. Throws cli::Error naming the unknown NAME.
    const TransitionInfo& Find(std::string_view name) const;
    // The transitions named by the comma-separated names, in the order given, each once.
    std::vector<const TransitionInfo*> FindAll(std::string_view names) const;
    // "; did you mean ..." with the registered names closest to `name`, or where to list them.
    std::string Suggestions(std::string_view name) const;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    void* library_ = nullptr;
    int32_t (*meta_)(int32_t selector, void* param) = nullptr;
    std::vector<TransitionInfo> transitions_;
};

// Where the module is looked for, in order: --module PATH, else $TRANSITIONS_MODULE, else beside
// the executable and in the lib folder of an installed prefix.
void SetModulePath(const std::string& path);
std::vector<std::string> ModuleCandidates();
// The first candidate that exists; throws cli::Error naming every place looked at.
std::string FindModule();

// The module's descriptor id for a transition key ("BandSlide" -> 16002), 0 when unknown.
// A host learns an entry's descriptor only by its bytes; the ids are the module's resource ids.
uint16_t DescriptorIdForKey(std::string_view key);

// The pixel formats a transition lists through getPixelFormat, in order, without the final "badf";
// empty when it publishes no list.
std::vector<uint32_t> QueryPixelFormats(const TransitionInfo& t);
