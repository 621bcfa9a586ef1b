// Build-time resource compiler: every generator in generators/ adds the resources it makes from
// the readable sources of this folder; resgen writes them as one C++ table of the module image.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct GeneratedResource {
    std::u16string typeName;  // empty for an integer type
    uint16_t typeId = 0;      // 2 bitmap, 5 dialog template, ... (0 for a named type)
    uint16_t id = 0;
    std::u16string name;      // for resources named by a string instead of an id
    uint16_t language = 0;    // 0 neutral, 1033 US English
    std::vector<uint8_t> data;
};

struct ResourceContext {
    std::string sourceDir;  // the resources/ folder, for generators that read their own sources
    std::vector<GeneratedResource> resources;
    void Add(GeneratedResource r) { resources.push_back(std::move(r)); }
};

using ResourceGenerator = void (*)(ResourceContext& context);

// A generator registers itself with a static instance: `static RegisterGenerator reg("name", Fn);`
struct RegisterGenerator {
    RegisterGenerator(const char* name, ResourceGenerator generator);
};

// Writes `text` to `path` unless the file already holds it (an unchanged output rebuilds
// nothing); false, with a message on standard error, when it cannot be written.
bool WriteIfChanged(const std::string& path, const std::string& text);

// resgen --registration SOURCE_DIR OUTPUT_DIR: the descriptor-id constants and the registration
// table from descriptors.tsv (generators/registration_table.cpp). Throws on a malformed table.
int WriteRegistrationTable(const std::string& sourceDir, const std::string& outputDir);

// The resources as a resource script for windres (generators/rc_script.cpp), for the Windows
// build: OUTPUT.rc and each resource's bytes in a file of its own in OUTPUT_data/. False after a
// message when a file cannot be written.
bool WriteResourceScript(const std::vector<GeneratedResource>& resources, const std::string& path);

// Little-endian byte writers for the generators.
inline void PutU8(std::vector<uint8_t>& b, uint32_t v) { b.push_back(uint8_t(v)); }
inline void PutU16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void PutU32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
