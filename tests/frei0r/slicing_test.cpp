// MLT's slicing (threads=0): one instance made at W x strip height renders each strip of the frame
// from row-offset pointers. Only row-local transitions give the whole frame's pixels that way; the
// table below is the list the README gives, and every other transition and direction differs.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "tests/frei0r/plugin_loader.h"

namespace {

using frei0r_test::Plugin;
using frei0r_test::Words;

// Plug-in -> the directions under which it is row-local ("" for a plug-in without directions).
const std::map<std::string, std::set<std::string>> kRowLocal = {
    {"tx_additive_dissolve", {""}},
    {"tx_channel_map", {""}},
    {"tx_cross_dissolve", {""}},
    {"tx_dip_to_black", {""}},
    {"tx_dip_to_white", {""}},
    {"tx_film_dissolve", {""}},
    {"tx_luminance_map", {""}},
    {"tx_non_additive_dissolve", {""}},
    {"tx_texturize", {""}},
    {"tx_three_d", {""}},
    {"tx_barn_doors", {"right+left", "right", "bottom", "left"}},
    {"tx_spin", {"right+left", "right", "bottom", "left"}},
    {"tx_split", {"right+left", "right", "bottom", "left"}},
    {"tx_venetian_blinds", {"right", "bottom", "left"}},
    {"tx_cross_stretch", {"right", "left"}},
    {"tx_push", {"right", "left"}},
    {"tx_roll_away", {"right", "left"}},
    {"tx_slide", {"right", "left"}},
    {"tx_sliding_boxes", {"right", "left"}},
    {"tx_stretch", {"right", "left"}},
    {"tx_stretch_in", {"right", "left"}},
    {"tx_swap", {"right", "left"}},
    {"tx_wipe", {"right", "left"}},
};

// The direction names of a plug-in, from its parameter's explanation "... (top, right, ...)".
std::vector<std::string> DirectionNames(const Plugin& plugin, int index) {
    f0r_param_info_t info{};
    plugin.getParamInfo(&info, index);
    const std::string text = info.explanation ? info.explanation : "";
    const size_t open = text.rfind('('), close = text.rfind(')');
    std::vector<std::string> names;
    if (open == std::string::npos || close < open) return names;
    std::istringstream in(text.substr(open + 1, close - open - 1));
    for (std::string name; std::getline(in, name, ',');)
        names.push_back(name.substr(name.find_first_not_of(' ')));
    return names;
}

// Whether strips of 15 and of 9 rows, rendered by one instance of the strip's size, give the whole
// 50 x 45 frame's pixels, at two progress values.
bool SurvivesSlicing(const Plugin& plugin, int directionIndex, double direction) {
    const int w = 50, h = 45;
    const auto a = Words(tooltest::PositionPicture(w, h, 0));
    const auto b = Words(tooltest::PositionPicture(w, h, 1));
    for (int strips : {3, 5})
        for (double progress : {0.3, 0.7}) {
            const int rows = h / strips;
            f0r_instance_t whole = plugin.construct(w, h),
                           strip = plugin.construct(w, unsigned(rows));
            for (f0r_instance_t i : {whole, strip}) {
                plugin.SetDouble(i, 0, progress);
                if (directionIndex >= 0) plugin.SetDouble(i, directionIndex, direction);
            }
            std::vector<uint32_t> expected(a.size()), sliced(a.size());
            plugin.update2(whole, 0, a.data(), b.data(), nullptr, expected.data());
            std::vector<std::thread> threads;  // at once, as MLT's slices run
            for (int s = 0; s < strips; ++s)
                threads.emplace_back([&, s] {
                    const ptrdiff_t at = ptrdiff_t(s) * rows * w;
                    plugin.update2(strip, 0, a.data() + at, b.data() + at, nullptr,
                                   sliced.data() + at);
                });
            for (std::thread& t : threads) t.join();
            plugin.destruct(whole);
            plugin.destruct(strip);
            if (sliced != expected) return false;
        }
    return true;
}

TEST(Frei0rSlicing, OnlyTheDocumentedRowLocalTransitionsSurviveIt) {
    const auto names = frei0r_test::PluginNames();
    if (names.empty()) GTEST_SKIP() << "no plug-ins in " << frei0r_test::PluginFolder();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Plugin plugin(name);
        ASSERT_TRUE(plugin.ok()) << plugin.error;
        ASSERT_EQ(plugin.init(), 1);
        const auto listed = kRowLocal.find(name);
        const std::set<std::string> rowLocal =
            listed == kRowLocal.end() ? std::set<std::string>{} : listed->second;
        const int index = plugin.Param("direction");
        const std::vector<std::string> directions =
            index >= 0 ? DirectionNames(plugin, index) : std::vector<std::string>{""};
        for (size_t i = 0; i < directions.size(); ++i) {
            const double value =
                directions.size() > 1 ? double(i) / double(directions.size() - 1) : 0;
            EXPECT_EQ(SurvivesSlicing(plugin, index, value), rowLocal.count(directions[i]) == 1)
                << "direction " << (directions[i].empty() ? "none" : directions[i]);
        }
        plugin.deinit();
    }
}

}  // namespace
