// The frei0r plug-ins loaded in this process as a host loads them: what they describe, their first
// and last frames, their parameters, and renders from several threads on one instance.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "tests/frei0r/plugin_loader.h"

namespace {

using frei0r_test::Plugin;
using frei0r_test::Words;

// A plug-in instance released on every path.
struct Instance {
    const Plugin& plugin;
    f0r_instance_t handle;
    Instance(const Plugin& p, int width, int height)
        : plugin(p), handle(p.construct(unsigned(width), unsigned(height))) {}
    ~Instance() {
        if (handle) plugin.destruct(handle);
    }
    std::vector<uint32_t> Render(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        std::vector<uint32_t> out(a.size(), 0xdeadbeef);
        plugin.update2(handle, 0.0, a.data(), b.data(), nullptr, out.data());
        return out;
    }
};

class Frei0rPlugins : public ::testing::Test {
protected:
    void SetUp() override {
        names_ = frei0r_test::PluginNames();
        if (names_.empty()) GTEST_SKIP() << "no plug-ins in " << frei0r_test::PluginFolder();
    }
    std::vector<std::string> names_;
};

TEST_F(Frei0rPlugins, EveryTransitionIsOnePluginFileDescribingItself) {
    EXPECT_EQ(names_.size(), 72u);
    std::set<std::string> displayNames;
    for (const std::string& name : names_) {
        SCOPED_TRACE(name);
        Plugin plugin(name);
        ASSERT_TRUE(plugin.ok()) << plugin.error;
        ASSERT_EQ(plugin.init(), 1);
        const f0r_plugin_info_t info = plugin.Info();
        EXPECT_EQ(info.plugin_type, F0R_PLUGIN_TYPE_MIXER2);
        EXPECT_EQ(info.color_model, F0R_COLOR_MODEL_RGBA8888);
        EXPECT_EQ(info.frei0r_version, FREI0R_MAJOR_VERSION);
        EXPECT_GE(info.major_version, 1);
        ASSERT_TRUE(info.name && info.author && info.explanation);
        EXPECT_STREQ(info.author, "transitions project");
        EXPECT_TRUE(displayNames.insert(info.name).second) << "a second plug-in is " << info.name;
        EXPECT_GT(std::strlen(info.explanation), 10u);
        ASSERT_GE(info.num_params, 1);
        f0r_param_info_t progress{};
        plugin.getParamInfo(&progress, 0);
        EXPECT_STREQ(progress.name, "progress");
        EXPECT_EQ(progress.type, F0R_PARAM_DOUBLE);
        std::set<std::string> params;
        for (int i = 0; i < info.num_params; ++i) {
            f0r_param_info_t p{};
            plugin.getParamInfo(&p, i);
            ASSERT_TRUE(p.name && p.explanation) << "parameter " << i;
            EXPECT_TRUE(params.insert(p.name).second) << "parameter name twice: " << p.name;
            EXPECT_TRUE(p.type == F0R_PARAM_DOUBLE || p.type == F0R_PARAM_BOOL ||
                        p.type == F0R_PARAM_COLOR || p.type == F0R_PARAM_STRING)
                << p.name << " has type " << p.type;  // MLT never sets POSITION parameters
        }
        plugin.deinit();
    }
}

// At progress 0 every plug-in shows A and at 1 B, pixel for pixel, on a frame whose sides are no
// multiples of 8.
TEST_F(Frei0rPlugins, ProgressZeroGivesAAndOneGivesB) {
    const int w = 42, h = 30;
    const auto a = Words(tooltest::PositionPicture(w, h, 0));
    const auto b = Words(tooltest::PositionPicture(w, h, 1));
    for (const std::string& name : names_) {
        SCOPED_TRACE(name);
        Plugin plugin(name);
        ASSERT_TRUE(plugin.ok()) << plugin.error;
        ASSERT_EQ(plugin.init(), 1);
        Instance instance(plugin, w, h);
        ASSERT_NE(instance.handle, nullptr);
        plugin.SetDouble(instance.handle, 0, 0.0);
        EXPECT_EQ(frei0r_test::FirstDifference(instance.Render(a, b), a, w), "") << "progress 0";
        plugin.SetDouble(instance.handle, 0, 1.0);
        EXPECT_EQ(frei0r_test::FirstDifference(instance.Render(a, b), b, w), "") << "progress 1";
        plugin.deinit();
    }
}

// A frame wider than the host's frames can be (32767) is passed through as A, never rendered
// into memory of another size.
TEST_F(Frei0rPlugins, AFrameTooWideForTheHostShowsA) {
    Plugin plugin("tx_wipe");
    ASSERT_TRUE(plugin.ok()) << plugin.error;
    ASSERT_EQ(plugin.init(), 1);
    const int w = 40000, h = 2;
    std::vector<uint32_t> a(size_t(w) * h), b(a.size(), 0xff0000ffu);
    for (size_t i = 0; i < a.size(); ++i) a[i] = 0xff000000u | uint32_t(i);
    Instance instance(plugin, w, h);
    ASSERT_NE(instance.handle, nullptr);
    plugin.SetDouble(instance.handle, 0, 0.5);
    EXPECT_TRUE(instance.Render(a, b) == a);
}

// Values are kept as set, clamped to 0..1; directions and choices snap to their steps.
TEST_F(Frei0rPlugins, ParametersKeepTheirValues) {
    Plugin plugin("tx_band_wipe");
    ASSERT_TRUE(plugin.ok()) << plugin.error;
    ASSERT_EQ(plugin.init(), 1);
    Instance instance(plugin, 16, 16);
    struct Case {
        const char* param;
        double set, get;
    } const cases[] = {
        {"progress", 0.25, 0.25}, {"progress", 1.5, 1.0}, {"progress", -2.0, 0.0},
        {"direction", 0.5, 0.5},  {"bands", 0.75, 0.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.param) + " = " + std::to_string(c.set));
        const int index = plugin.Param(c.param);
        ASSERT_GE(index, 0);
        plugin.SetDouble(instance.handle, index, c.set);
        double got = -1;
        plugin.getParamValue(instance.handle, &got, index);
        EXPECT_DOUBLE_EQ(got, c.get);
    }
    Plugin gradient("tx_gradient_wipe");
    ASSERT_TRUE(gradient.ok()) << gradient.error;
    ASSERT_EQ(gradient.init(), 1);
    Instance g(gradient, 16, 16);
    const int image = gradient.Param("image");
    ASSERT_GE(image, 0);
    const char* path = "/tmp/some gradient.png";
    gradient.setParamValue(g.handle, &path, image);
    const char* got = nullptr;
    gradient.getParamValue(g.handle, &got, image);
    EXPECT_STREQ(got, path);
    const std::string tooLong(400, 'x');
    const char* longPath = tooLong.c_str();
    gradient.setParamValue(g.handle, &longPath, image);  // refused: the block holds 259 bytes
    gradient.getParamValue(g.handle, &got, image);
    EXPECT_STREQ(got, path);
}

// f0r_init and f0r_deinit may be called any number of times, from any thread, in any order with
// construct and destruct (MLT calls deinit before it destructs its instances).
TEST_F(Frei0rPlugins, InitAndDeinitAreIdempotentAndThreadSafe) {
    const int w = 24, h = 16;
    const auto a = Words(tooltest::PositionPicture(w, h, 0));
    const auto b = Words(tooltest::PositionPicture(w, h, 1));
    // The files are opened on one thread, as a host's factory opens them; everything else runs
    // on six at once.
    const Plugin iris("tx_iris_round"), cube("tx_cube_spin");
    ASSERT_TRUE(iris.ok() && cube.ok()) << iris.error << cube.error;
    std::vector<std::thread> threads;
    std::vector<std::vector<uint32_t>> renders(6);
    std::vector<int> failures(6, 0);
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            const Plugin& plugin = t % 2 ? iris : cube;
            for (int k = 0; k < 20; ++k) {
                if (plugin.init() != 1 || plugin.init() != 1) ++failures[size_t(t)];
                Instance instance(plugin, w, h);
                plugin.deinit();
                plugin.SetDouble(instance.handle, 0, 0.5);
                renders[size_t(t)] = instance.Render(a, b);
                plugin.deinit();
            }
        });
    for (std::thread& t : threads) t.join();
    for (const Plugin* plugin : {&cube, &iris}) {
        ASSERT_EQ(plugin->init(), 1);
        Instance instance(*plugin, w, h);
        plugin->SetDouble(instance.handle, 0, 0.5);
        const std::vector<uint32_t> serial = instance.Render(a, b);
        for (int t = plugin == &cube ? 0 : 1; t < 6; t += 2) {
            EXPECT_EQ(failures[size_t(t)], 0) << "thread " << t;
            EXPECT_EQ(frei0r_test::FirstDifference(renders[size_t(t)], serial, w), "")
                << "thread " << t;
        }
    }
}

// One instance, many threads, as MLT's slices call it: every render equals the serial one.
// (Transitions drawing from the host's pseudo-random generator are left out: it is one sequence
// for the process.)
TEST_F(Frei0rPlugins, ConcurrentUpdatesOnOneInstanceGiveTheSerialBytes) {
    const int w = 64, h = 40;
    const auto a = Words(tooltest::PositionPicture(w, h, 0));
    const auto b = Words(tooltest::PositionPicture(w, h, 1));
    const char* const names[] = {"tx_iris_round",     "tx_page_peel",   "tx_cube_spin",
                                 "tx_cross_dissolve", "tx_band_slide",  "tx_swirl",
                                 "tx_zoom_trails",    "tx_channel_map", "tx_gradient_wipe"};
    const double progress[] = {0.1, 0.37, 0.5, 0.81};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        Plugin plugin(name);
        ASSERT_TRUE(plugin.ok()) << plugin.error;
        ASSERT_EQ(plugin.init(), 1);
        for (double p : progress) {
            Instance instance(plugin, w, h);
            plugin.SetDouble(instance.handle, 0, p);
            const std::vector<uint32_t> serial = instance.Render(a, b);
            std::vector<std::vector<uint32_t>> outputs(8);
            std::vector<std::thread> threads;
            for (auto& out : outputs)
                threads.emplace_back([&] {
                    for (int k = 0; k < 4; ++k) out = instance.Render(a, b);
                });
            for (std::thread& t : threads) t.join();
            for (const auto& out : outputs)
                EXPECT_EQ(frei0r_test::FirstDifference(out, serial, w), "") << "progress " << p;
        }
        plugin.deinit();
    }
}

}  // namespace
