// The built library as a host sees it: it exports QKMetaPlugin and nothing else, and it loads with
// dlopen and answers through that one function.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

#include "contract/meta_plugin.h"

namespace {

// Both tests work on the library file at this path, taken from TRANSITIONS_BUILD_DIR or else the
// current directory. One reads the dynamic symbol table through nm; the other calls the exported
// function in host order: register, count, query each entry, clear, unload.
std::string LibraryPath() {
    const char* dir = std::getenv("TRANSITIONS_BUILD_DIR");
    return std::string(dir ? dir : ".") + "/libtransitions.so";
}

TEST(Exports, OnlyQKMetaPlugin) {
    const std::string command = "nm -D --defined-only '" + LibraryPath() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe)) output += buf;
    // pclose waits for nm and returns its status; with stderr merged, the output explains a
    // failure.
    ASSERT_EQ(pclose(pipe), 0) << output;

    std::set<std::string> symbols;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string address, type, name;
        // Lines with fewer than three fields are skipped.
        if (fields >> address >> type >> name) symbols.insert(name);
    }
    EXPECT_EQ(symbols, std::set<std::string>{"QKMetaPlugin"}) << output;
}

TEST(Exports, LoadsWithDlopenAndAnswers) {
    void* library = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto meta = reinterpret_cast<MetaPluginProc>(dlsym(library, "QKMetaPlugin"));
    ASSERT_NE(meta, nullptr) << dlerror();

    EXPECT_EQ(meta(6, nullptr), kMetaBadSelector);
    uint32_t count = 99;
    ASSERT_EQ(meta(kMetaCount, &count), kMetaOk);
    // Nothing is counted before registration. Starting from 99 proves that the call wrote the 0.
    EXPECT_EQ(count, 0u);
    uint16_t hostValue = 0;
    ASSERT_EQ(meta(kMetaRegister, &hostValue), kMetaOk);
    ASSERT_EQ(meta(kMetaCount, &count), kMetaOk);
    for (uint32_t i = 0; i < count; ++i) {
        EntryQuery entry{i, 0, 0, nullptr};
        ASSERT_EQ(meta(kMetaGetEntry, &entry), kMetaOk);
        EXPECT_EQ(entry.kind, 8u);
        EXPECT_NE(entry.entry, nullptr);
        DescriptorQuery descriptor{i, nullptr, 0};
        EXPECT_EQ(meta(kMetaGetDescriptor, &descriptor), kMetaOk) << "entry " << i;
    }
    // Clearing comes before dlclose, while the function's code is still mapped.
    EXPECT_EQ(meta(kMetaClear, nullptr), kMetaOk);
    EXPECT_EQ(dlclose(library), 0);
}

}  // namespace
