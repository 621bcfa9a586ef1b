// The media-format translation functions: four-character frame format -> the host's internal
// format -> the image renderer's format id (renderer_formats.h tells what an id means).
#include <iterator>

#include "contract/host/image_renderer.h"
#include "host/renderer_formats.h"

namespace {

struct CodeRow {
    uint32_t code;
    uint32_t rendererId;
};

// Every four-character code the host knows with its renderer id. The 16-bit codes use the
// renderer's 16-bit bit 0x0400.
constexpr CodeRow kCodes[] = {
    {FourCC("bgra"), 0x0004}, {FourCC("vuya"), 0x0805}, {FourCC("VUYA"), 0x0A05},
    {FourCC("argb"), 0x1004}, {FourCC("bgrp"), 0x0008}, {FourCC("vuyp"), 0x0809},
    {FourCC("vup7"), 0x0A09}, {FourCC("prgb"), 0x1008}, {FourCC("bgrx"), 0x000C},
    {FourCC("vuyx"), 0x080D}, {FourCC("vux7"), 0x0A0D}, {FourCC("xrgb"), 0x100C},
    {FourCC("BGra"), 0x0104}, {FourCC("BGaL"), 0x0106}, {FourCC("VUya"), 0x0905},
    {FourCC("vUYa"), 0x0B05}, {FourCC("ARgb"), 0x1104}, {FourCC("ARgL"), 0x1106},
    {FourCC("BGrp"), 0x0108}, {FourCC("BGpL"), 0x010A}, {FourCC("VUyp"), 0x0909},
    {FourCC("VUp7"), 0x0B09}, {FourCC("PRgb"), 0x1108}, {FourCC("PRgL"), 0x110A},
    {FourCC("BGrx"), 0x010C}, {FourCC("BGxL"), 0x010E}, {FourCC("VUyx"), 0x090D},
    {FourCC("VUx7"), 0x0B0D}, {FourCC("XRgb"), 0x110C}, {FourCC("XRgL"), 0x110E},
    {FourCC("yuy2"), 0x1811}, {FourCC("uyvy"), 0x0811}, {FourCC("yuy3"), 0x1A11},
    {FourCC("uyv7"), 0x0A11}, {FourCC("v210"), 0x0851}, {FourCC("v211"), 0x0A51},
    {FourCC("Bgra"), 0x0404}, {FourCC("Argb"), 0x1404}, {FourCC("Vuya"), 0x0C05},
};

constexpr bool AllIdsDecode() {
    for (const CodeRow& row : kCodes) {
        renderer::Layout l{};
        if (!renderer::DecodeFormat(row.rendererId, &l)) return false;
    }
    return true;
}
static_assert(AllIdsDecode(), "every code maps to a layout the renderer handles");

// Internal formats are numbered from this base in table order, so that they never pass for
// renderer ids or four-character codes by mistake.
constexpr uint32_t kInternalBase = 0xBE00;

}  // namespace

namespace MF {
uint32_t SDKToBEPixelFormat(uint32_t fourCC) {
    for (size_t i = 0; i < std::size(kCodes); ++i)
        if (kCodes[i].code == fourCC) return kInternalBase + uint32_t(i) + 1;
    return 0;
}
}  // namespace MF

namespace VF {
uint32_t BEToIRPixelFormat(uint32_t beFormat) {
    if (beFormat <= kInternalBase || beFormat > kInternalBase + std::size(kCodes)) return 0;
    return kCodes[beFormat - kInternalBase - 1].rendererId;
}
}  // namespace VF
