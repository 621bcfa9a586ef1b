// resgen's resource script for the Windows build against the module image of this build: the same
// resources, each under its own language and with the same bytes, so the two targets cannot
// drift apart.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "contract/module_image.h"

extern const ModuleImage g_moduleImage;

namespace {

std::string Ascii(const char16_t* text) {
    std::string out;
    for (; text && *text; ++text) out += char(*text);
    return out;
}

// What a script line names the resource by: its name or id, its type name or ordinal.
std::string ScriptKey(const ModuleResource& r) {
    const std::string name = r.name ? Ascii(r.name) : std::to_string(r.id);
    const std::string type = r.typeName ? Ascii(r.typeName) : std::to_string(r.typeId);
    return name + " " + type + " " + std::to_string(r.language);
}

std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

TEST(ResourceScript, HoldsEveryResourceOfTheImageUnderItsLanguageWithItsBytes) {
    const char* build = std::getenv("TRANSITIONS_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("rc_script_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string script = (folder / "module.rc").string();
    const std::string command =
        std::string(build) + "/resgen " + TRANSITIONS_SOURCE_DIR + "/resources " + script;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    // LANGUAGE PRIMARY, SUB, then: NAME TYPE "FILE".
    std::ifstream in(script);
    std::vector<std::pair<std::string, std::vector<uint8_t>>> listed;
    int current = -1;
    for (std::string line; std::getline(in, line);) {
        int primary = 0, sub = 0;
        const size_t quote = line.find('"');
        if (std::sscanf(line.c_str(), "LANGUAGE %d, %d", &primary, &sub) == 2) {
            current = primary | sub << 10;
        } else if (quote != std::string::npos && line.back() == '"') {
            std::istringstream words(line.substr(0, quote));
            std::string name, type;
            words >> name >> type;
            listed.push_back({name + " " + type + " " + std::to_string(current),
                              FileBytes(line.substr(quote + 1, line.size() - quote - 2))});
        }
    }
    ASSERT_EQ(listed.size(), g_moduleImage.count);
    for (uint32_t i = 0; i < g_moduleImage.count; ++i) {
        const ModuleResource& r = g_moduleImage.resources[i];
        const std::string key = ScriptKey(r);
        auto it = std::find_if(listed.begin(), listed.end(),
                               [&](const auto& l) { return l.first == key; });
        ASSERT_NE(it, listed.end()) << key;
        EXPECT_EQ(it->second, std::vector<uint8_t>(r.data, r.data + r.size)) << key;
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
