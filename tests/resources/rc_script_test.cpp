// resgen's resource script for the Windows build against the module image of this build: the same
// resources, each under its own language and with the same bytes, so the two targets cannot
// drift apart.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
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
    const std::regex language(R"(LANGUAGE (\d+), (\d+))");
    const std::regex entry(R"line((\w+) (\w+) "(.+)")line");
    std::vector<std::pair<std::string, std::vector<uint8_t>>> listed;
    int current = -1;
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_match(line, m, language))
            current = std::stoi(m[1]) | std::stoi(m[2]) << 10;
        else if (std::regex_match(line, m, entry))
            listed.push_back(
                {m[1].str() + " " + m[2].str() + " " + std::to_string(current), FileBytes(m[3])});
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
