// The fixed registration order of the 72 transition units. A unit that is not linked into the
// library (its registration function is absent) is skipped, so the order holds as units are added.
#include "module/registration_order.h"

void RegisterAdditiveDissolve(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterBandSlide(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterBandWipe(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterBarnDoors(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterCenterMerge(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterCenterPeel(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterCenterSplit(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterChannelMap(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterCheckerBoard(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterCheckerWipe(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterClockWipe(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterCrossDissolve(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterCrossStretch(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterCrossZoom(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterCubeSpin(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterCurtain(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterDipToBlack(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterDipToWhite(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterDisplace(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterDitherDissolve(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterDoors(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterFilmDissolve(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterFlipOver(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterFoldUp(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterGradientWipe(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterInset(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterIrisCross(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterIrisDiamond(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterIrisPoints(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterIrisRound(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterIrisShapes(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterIrisSquare(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterIrisStar(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterLuminanceMap(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterMultiSpin(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterNonAdditiveDissolve(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterPagePeel(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterPageTurn(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterPaintSplatter(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterPeelBack(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterPinwheel(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterPush(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterRadialWipe(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterRandomBlocks(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterRandomInvert(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterRandomWipe(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterRollAway(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterSlashSlide(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterSlide(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterSlidingBands(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterSlidingBoxes(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterSpin(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterSpinAway(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterSpiralBoxes(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterSplit(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterStretch(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterStretchIn(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterStretchOver(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterSwap(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterSwingIn(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterSwingOut(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterSwirl(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterTexturize(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterThreeD(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterTumbleAway(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterVenetianBlinds(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterWedgeWipe(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterWipe(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterZigZagBlocks(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterZoom(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterZoomBoxes(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));
void RegisterZoomTrails(Ykt::PluginRegistry* registry, uint32_t index) __attribute__((weak));

namespace {
const RegistrationFunction kRegistrationOrder[] = {
    RegisterAdditiveDissolve,  // 0: Additive Dissolve (16001)
    RegisterBandSlide,  // 1: Band Slide (16002)
    RegisterBandWipe,  // 2: Band Wipe (16003)
    RegisterBarnDoors,  // 3: Barn Doors (16004)
    RegisterCenterMerge,  // 4: Center Merge (16005)
    RegisterCenterPeel,  // 5: Center Peel (16006)
    RegisterCenterSplit,  // 6: Center Split (16007)
    RegisterChannelMap,  // 7: Channel Map (16008)
    RegisterCheckerBoard,  // 8: CheckerBoard (16009)
    RegisterCheckerWipe,  // 9: Checker Wipe (16010)
    RegisterClockWipe,  // 10: Clock Wipe (16011)
    RegisterCrossDissolve,  // 11: Cross Dissolve (16012)
    RegisterCrossStretch,  // 12: Cross Stretch (16013)
    RegisterCrossZoom,  // 13: Cross Zoom (16014)
    RegisterCubeSpin,  // 14: Cube Spin (16015)
    RegisterCurtain,  // 15: Curtain (16016)
    RegisterDipToBlack,  // 16: Dip to Black (16017)
    RegisterDipToWhite,  // 17: Dip to White (16075)
    RegisterDisplace,  // 18: Displace (16019)
    RegisterDitherDissolve,  // 19: Dither Dissolve (16020)
    RegisterDoors,  // 20: Doors (16021)
    RegisterFilmDissolve,  // 21: Film Dissolve (16076)
    RegisterFlipOver,  // 22: Flip Over (16022)
    RegisterFoldUp,  // 23: Fold Up (16023)
    RegisterGradientWipe,  // 24: Gradient Wipe (16025)
    RegisterInset,  // 25: Inset (16027)
    RegisterIrisCross,  // 26: Iris Cross (16028)
    RegisterIrisDiamond,  // 27: Iris Diamond (16029)
    RegisterIrisPoints,  // 28: Iris Points (16030)
    RegisterIrisRound,  // 29: Iris Round (16031)
    RegisterIrisShapes,  // 30: Iris Shapes (16032)
    RegisterIrisSquare,  // 31: Iris Box (16033)
    RegisterIrisStar,  // 32: Iris Star (16034)
    RegisterLuminanceMap,  // 33: Luminance Map (16035)
    RegisterMultiSpin,  // 34: Multi-Spin (16036)
    RegisterNonAdditiveDissolve,  // 35: Non-Additive Dissolve (16037)
    RegisterPagePeel,  // 36: Page Peel (16038)
    RegisterPageTurn,  // 37: Page Turn (16039)
    RegisterPaintSplatter,  // 38: Paint Splatter (16040)
    RegisterPeelBack,  // 39: Peel Back (16041)
    RegisterPinwheel,  // 40: Pinwheel (16042)
    RegisterPush,  // 41: Push (16043)
    RegisterRadialWipe,  // 42: Radial Wipe (16044)
    RegisterRandomBlocks,  // 43: Random Blocks (16045)
    RegisterRandomInvert,  // 44: Random Invert (16046)
    RegisterRandomWipe,  // 45: Random Wipe (16047)
    RegisterRollAway,  // 46: Roll Away (16048)
    RegisterSlashSlide,  // 47: Slash Slide (16049)
    RegisterSlide,  // 48: Slide (16050)
    RegisterSlidingBands,  // 49: Sliding Bands (16051)
    RegisterSlidingBoxes,  // 50: Sliding Boxes (16052)
    RegisterSpin,  // 51: Spin (16053)
    RegisterSpinAway,  // 52: Spin Away (16054)
    RegisterSpiralBoxes,  // 53: Spiral Boxes (16055)
    RegisterSplit,  // 54: Split (16056)
    RegisterStretch,  // 55: Stretch (16057)
    RegisterStretchIn,  // 56: Stretch In (16058)
    RegisterStretchOver,  // 57: Stretch Over (16059)
    RegisterSwap,  // 58: Swap (16060)
    RegisterSwingIn,  // 59: Swing In (16061)
    RegisterSwingOut,  // 60: Swing Out (16062)
    RegisterSwirl,  // 61: Swirl (16063)
    RegisterTexturize,  // 62: Texturize (16065)
    RegisterThreeD,  // 63: Three-D (16066)
    RegisterTumbleAway,  // 64: Tumble Away (16067)
    RegisterVenetianBlinds,  // 65: Venetian Blinds (16068)
    RegisterWedgeWipe,  // 66: Wedge Wipe (16069)
    RegisterWipe,  // 67: Wipe (16070)
    RegisterZigZagBlocks,  // 68: Zig-Zag Blocks (16071)
    RegisterZoom,  // 69: Zoom (16072)
    RegisterZoomBoxes,  // 70: Zoom Boxes (16073)
    RegisterZoomTrails,  // 71: Zoom Trails (16074)
};
}  // namespace

void RegisterAllTransitions(Ykt::PluginRegistry* registry, uint32_t (*count)()) {
    for (RegistrationFunction fn : kRegistrationOrder)
        if (fn) fn(registry, count());
}
