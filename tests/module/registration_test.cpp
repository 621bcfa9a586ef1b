// Each transition unit's registration function adds exactly one entry, with the index it is
// given, its own entry function and its own descriptor id. Units not linked yet are skipped.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <vector>

#include "framework/registry.h"
#include "resources/descriptors_table.h"

void RegisterAdditiveDissolve(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterBandSlide(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterBandWipe(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterBarnDoors(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterCenterMerge(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterCenterPeel(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterCenterSplit(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterChannelMap(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterCheckerBoard(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterCheckerWipe(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterClockWipe(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterCrossDissolve(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterCrossStretch(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterCrossZoom(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterCubeSpin(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterCurtain(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterDipToBlack(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterDipToWhite(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterDisplace(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterDitherDissolve(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterDoors(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterFilmDissolve(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterFlipOver(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterFoldUp(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterGradientWipe(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterInset(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterIrisCross(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterIrisDiamond(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterIrisPoints(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterIrisRound(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterIrisShapes(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterIrisSquare(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterIrisStar(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterLuminanceMap(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterMultiSpin(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterNonAdditiveDissolve(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterPagePeel(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterPageTurn(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterPaintSplatter(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterPeelBack(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterPinwheel(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterPush(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterRadialWipe(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterRandomBlocks(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterRandomInvert(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterRandomWipe(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterRollAway(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterSlashSlide(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterSlide(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterSlidingBands(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterSlidingBoxes(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterSpin(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterSpinAway(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterSpiralBoxes(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterSplit(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterStretch(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterStretchIn(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterStretchOver(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterSwap(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterSwingIn(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterSwingOut(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterSwirl(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterTexturize(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterThreeD(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterTumbleAway(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterVenetianBlinds(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterWedgeWipe(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterWipe(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterZigZagBlocks(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterZoom(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterZoomBoxes(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));
void RegisterZoomTrails(Ykt::PluginRegistry*, uint32_t) __attribute__((weak));

namespace {

struct Unit {
    RegistrationFunction function;  // null while the unit is not linked
    const char* key;                // the function is Register<key>
    uint16_t descriptorId;
    const char* name;
};

const Unit kUnits[] = {
    {RegisterAdditiveDissolve, "AdditiveDissolve", 16001, "Additive Dissolve"},
    {RegisterBandSlide, "BandSlide", 16002, "Band Slide"},
    {RegisterBandWipe, "BandWipe", 16003, "Band Wipe"},
    {RegisterBarnDoors, "BarnDoors", 16004, "Barn Doors"},
    {RegisterCenterMerge, "CenterMerge", 16005, "Center Merge"},
    {RegisterCenterPeel, "CenterPeel", 16006, "Center Peel"},
    {RegisterCenterSplit, "CenterSplit", 16007, "Center Split"},
    {RegisterChannelMap, "ChannelMap", 16008, "Channel Map"},
    {RegisterCheckerBoard, "CheckerBoard", 16009, "CheckerBoard"},
    {RegisterCheckerWipe, "CheckerWipe", 16010, "Checker Wipe"},
    {RegisterClockWipe, "ClockWipe", 16011, "Clock Wipe"},
    {RegisterCrossDissolve, "CrossDissolve", 16012, "Cross Dissolve"},
    {RegisterCrossStretch, "CrossStretch", 16013, "Cross Stretch"},
    {RegisterCrossZoom, "CrossZoom", 16014, "Cross Zoom"},
    {RegisterCubeSpin, "CubeSpin", 16015, "Cube Spin"},
    {RegisterCurtain, "Curtain", 16016, "Curtain"},
    {RegisterDipToBlack, "DipToBlack", 16017, "Dip to Black"},
    {RegisterDipToWhite, "DipToWhite", 16075, "Dip to White"},
    {RegisterDisplace, "Displace", 16019, "Displace"},
    {RegisterDitherDissolve, "DitherDissolve", 16020, "Dither Dissolve"},
    {RegisterDoors, "Doors", 16021, "Doors"},
    {RegisterFilmDissolve, "FilmDissolve", 16076, "Film Dissolve"},
    {RegisterFlipOver, "FlipOver", 16022, "Flip Over"},
    {RegisterFoldUp, "FoldUp", 16023, "Fold Up"},
    {RegisterGradientWipe, "GradientWipe", 16025, "Gradient Wipe"},
    {RegisterInset, "Inset", 16027, "Inset"},
    {RegisterIrisCross, "IrisCross", 16028, "Iris Cross"},
    {RegisterIrisDiamond, "IrisDiamond", 16029, "Iris Diamond"},
    {RegisterIrisPoints, "IrisPoints", 16030, "Iris Points"},
    {RegisterIrisRound, "IrisRound", 16031, "Iris Round"},
    {RegisterIrisShapes, "IrisShapes", 16032, "Iris Shapes"},
    {RegisterIrisSquare, "IrisSquare", 16033, "Iris Box"},
    {RegisterIrisStar, "IrisStar", 16034, "Iris Star"},
    {RegisterLuminanceMap, "LuminanceMap", 16035, "Luminance Map"},
    {RegisterMultiSpin, "MultiSpin", 16036, "Multi-Spin"},
    {RegisterNonAdditiveDissolve, "NonAdditiveDissolve", 16037, "Non-Additive Dissolve"},
    {RegisterPagePeel, "PagePeel", 16038, "Page Peel"},
    {RegisterPageTurn, "PageTurn", 16039, "Page Turn"},
    {RegisterPaintSplatter, "PaintSplatter", 16040, "Paint Splatter"},
    {RegisterPeelBack, "PeelBack", 16041, "Peel Back"},
    {RegisterPinwheel, "Pinwheel", 16042, "Pinwheel"},
    {RegisterPush, "Push", 16043, "Push"},
    {RegisterRadialWipe, "RadialWipe", 16044, "Radial Wipe"},
    {RegisterRandomBlocks, "RandomBlocks", 16045, "Random Blocks"},
    {RegisterRandomInvert, "RandomInvert", 16046, "Random Invert"},
    {RegisterRandomWipe, "RandomWipe", 16047, "Random Wipe"},
    {RegisterRollAway, "RollAway", 16048, "Roll Away"},
    {RegisterSlashSlide, "SlashSlide", 16049, "Slash Slide"},
    {RegisterSlide, "Slide", 16050, "Slide"},
    {RegisterSlidingBands, "SlidingBands", 16051, "Sliding Bands"},
    {RegisterSlidingBoxes, "SlidingBoxes", 16052, "Sliding Boxes"},
    {RegisterSpin, "Spin", 16053, "Spin"},
    {RegisterSpinAway, "SpinAway", 16054, "Spin Away"},
    {RegisterSpiralBoxes, "SpiralBoxes", 16055, "Spiral Boxes"},
    {RegisterSplit, "Split", 16056, "Split"},
    {RegisterStretch, "Stretch", 16057, "Stretch"},
    {RegisterStretchIn, "StretchIn", 16058, "Stretch In"},
    {RegisterStretchOver, "StretchOver", 16059, "Stretch Over"},
    {RegisterSwap, "Swap", 16060, "Swap"},
    {RegisterSwingIn, "SwingIn", 16061, "Swing In"},
    {RegisterSwingOut, "SwingOut", 16062, "Swing Out"},
    {RegisterSwirl, "Swirl", 16063, "Swirl"},
    {RegisterTexturize, "Texturize", 16065, "Texturize"},
    {RegisterThreeD, "ThreeD", 16066, "Three-D"},
    {RegisterTumbleAway, "TumbleAway", 16067, "Tumble Away"},
    {RegisterVenetianBlinds, "VenetianBlinds", 16068, "Venetian Blinds"},
    {RegisterWedgeWipe, "WedgeWipe", 16069, "Wedge Wipe"},
    {RegisterWipe, "Wipe", 16070, "Wipe"},
    {RegisterZigZagBlocks, "ZigZagBlocks", 16071, "Zig-Zag Blocks"},
    {RegisterZoom, "Zoom", 16072, "Zoom"},
    {RegisterZoomBoxes, "ZoomBoxes", 16073, "Zoom Boxes"},
    {RegisterZoomTrails, "ZoomTrails", 16074, "Zoom Trails"},
};

struct Added {
    uint32_t index;
    TransitionEntry entry;
    uint16_t descriptorId;
};

class RecordingRegistry : public Ykt::PluginRegistry {
public:
    int32_t AddEntry(uint32_t index, TransitionEntry entry, uint16_t descriptorId) override {
        added.push_back({index, entry, descriptorId});
        return 0;
    }
    std::vector<Added> added;
};

TEST(Registration, EveryLinkedUnitAddsOneEntryWithItsOwnDescriptor) {
    std::set<TransitionEntry> entries;
    for (const Unit& unit : kUnits) {
        if (!unit.function) continue;
        SCOPED_TRACE(unit.name);
        RecordingRegistry registry;
        unit.function(&registry, 1234);
        ASSERT_EQ(registry.added.size(), 1u);
        EXPECT_EQ(registry.added[0].index, 1234u);
        EXPECT_EQ(registry.added[0].descriptorId, unit.descriptorId);
        ASSERT_NE(registry.added[0].entry, nullptr);
        EXPECT_TRUE(entries.insert(registry.added[0].entry).second)
            << "two units share one entry function";
    }
}

// Register<Key> registers the descriptor whose key is Key, and the order covers every descriptor.
TEST(Registration, OrderNamesEachDescriptorByItsKey) {
    std::ifstream in(std::string(TRANSITIONS_SOURCE_DIR) + "/resources/descriptors.tsv");
    std::map<uint16_t, DescriptorRow> table;
    for (auto& row : ParseDescriptorTable(in)) table[row.id] = row;
    ASSERT_EQ(table.size(), std::size(kUnits));
    std::set<uint16_t> ids;
    for (const Unit& unit : kUnits) {
        ASSERT_EQ(table.count(unit.descriptorId), 1u) << unit.name;
        EXPECT_EQ(table[unit.descriptorId].key, unit.key);
        EXPECT_EQ(table[unit.descriptorId].name, unit.name);
        ids.insert(unit.descriptorId);
    }
    EXPECT_EQ(ids.size(), 72u);
}

}  // namespace
