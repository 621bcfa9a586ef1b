// The point parameters: a plug-in offers start_*, end_* or center_* exactly when its transition
// draws differently for another point of that kind in the record, and a value set on the plug-in
// lands in the record as the fraction of the frame.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/frei0r/plugin_loader.h"
#include "tests/support/patterns.h"
#include "tests/support/test_host.h"

namespace {

using frei0r_test::Plugin;

constexpr int kWidth = 48, kHeight = 32;

// The descriptor keys, from the descriptor table's rows.
std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    std::ifstream table(std::string(TRANSITIONS_SOURCE_DIR) + "/resources/descriptors.tsv");
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line[0] == '#') continue;
        const size_t tab = line.find('\t');
        keys.push_back(line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1));
    }
    return keys;
}

std::vector<uint8_t> Pixels(TavlHand frame) {
    const TavlHeader& h = **frame;
    const auto* p = static_cast<const uint8_t*>(h.pixels);
    return std::vector<uint8_t>(p, p + size_t(h.rowBytes) * kHeight);
}

// Whether the transition draws another frame, in either half of the progress, with one point of
// the record moved (0 start, 1 end, 2 centre) to a quarter of the frame.
bool ReadsPoint(TransitionEntry entry, int point) {
    for (int32_t part : {37, 70}) {
        TestRecord normal(kWidth, kHeight), moved(kWidth, kHeight);
        int32_t* fields[3][2] = {{&moved.rec.startX, &moved.rec.startY},
                                 {&moved.rec.endX, &moved.rec.endY},
                                 {&moved.rec.centerX, &moved.rec.centerY}};
        *fields[point][0] = kWidth / 4, *fields[point][1] = kHeight / 4;
        for (TestRecord* r : {&normal, &moved}) {
            r->rec.part = part;
            HostSeedRandom(1);  // as a host does before every call
            r->Run(entry);
        }
        if (Pixels(normal.dest) != Pixels(moved.dest)) return true;
    }
    return false;
}

TEST(Frei0rPoints, APluginOffersThePointsItsTransitionReads) {
    if (frei0r_test::PluginNames().empty())
        GTEST_SKIP() << "no plug-ins in " << frei0r_test::PluginFolder();
    const std::vector<std::string> keys = Keys();
    ASSERT_EQ(keys.size(), 72u);
    const char* const prefixes[3] = {"start", "end", "center"};
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        const TransitionEntry entry = EntryForKey(key.c_str());
        ASSERT_NE(entry, nullptr);
        Plugin plugin(frei0r_test::PluginFileName(key));
        ASSERT_TRUE(plugin.ok()) << plugin.error;
        ASSERT_EQ(plugin.init(), 1);
        for (int point = 0; point < 3; ++point) {
            const std::string prefix = prefixes[point];
            const bool offered =
                plugin.Param(prefix + "_x") >= 0 && plugin.Param(prefix + "_y") >= 0;
            EXPECT_EQ(offered, ReadsPoint(entry, point)) << prefix << " point";
        }
        plugin.deinit();
    }
}

// Iris Round opens around the start point: set through the plug-in as fractions of the frame, it
// renders what a record with that point in pixels renders.
TEST(Frei0rPoints, FractionsOfTheFrameBecomeTheRecordsPixels) {
    Plugin plugin("tx_iris_round");
    if (!plugin.ok()) GTEST_SKIP() << plugin.error;
    ASSERT_EQ(plugin.init(), 1);
    TestRecord direct(kWidth, kHeight);
    direct.rec.part = 4000, direct.rec.total = 10000;
    direct.rec.startX = 12, direct.rec.startY = 24;  // floor(0.25 * 48), floor(0.75 * 32)
    direct.Run(EntryForKey("IrisRound"));
    // The same pictures, as the plug-in takes them: RGBA words, rows from the top.
    std::vector<uint32_t> a(size_t(kWidth) * kHeight), b(a.size()), out(a.size());
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            auto rgba = [](uint32_t bgra) {  // 0xAARRGGBB -> bytes R, G, B, A
                return (bgra & 0xff00ff00u) | (bgra >> 16 & 0xffu) | (bgra & 0xffu) << 16;
            };
            a[size_t(y) * kWidth + x] = rgba(ReadPixelBgra(direct.a, x, y));
            b[size_t(y) * kWidth + x] = rgba(ReadPixelBgra(direct.b, x, y));
        }
    f0r_instance_t instance = plugin.construct(kWidth, kHeight);
    plugin.SetDouble(instance, 0, 0.4);
    plugin.SetDouble(instance, plugin.Param("start_x"), 0.25);
    plugin.SetDouble(instance, plugin.Param("start_y"), 0.75);
    plugin.update2(instance, 0, a.data(), b.data(), nullptr, out.data());
    plugin.destruct(instance);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t got = out[size_t(y) * kWidth + x];
            const uint32_t want = ReadPixelBgra(direct.dest, x, y);
            ASSERT_EQ((got & 0xff00ff00u) | (got >> 16 & 0xffu) | (got & 0xffu) << 16, want)
                << "pixel (" << x << ", " << y << ")";
        }
}

}  // namespace
