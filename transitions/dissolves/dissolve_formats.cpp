/*
 * Maps four-character pixel formats to image renderer ids for the two dissolves that render
 * through it. Each table serves twice: its codes are copied into the negotiation list, and
 * FindDissolveFormat searches its rows at render time for the code FrameFormatFromSuite reports.
 * Offered and renderable formats therefore stay in step as long as the row counts agree.
 */
#include "transitions/dissolves/dissolve_formats.h"

#include "framework/core/pixel_format.h"

namespace {

// Both the end mark of the negotiation lists and the answer for an unknown format; neither table
// has a row for it, so looking it up gives null.
constexpr uint32_t kBadf = FourCC("badf");

template <int N>
struct CodeList {
    // One slot more than the table has rows, for the closing "badf".
    uint32_t codes[N + 1];
};
template <int N>
constexpr CodeList<N> CodesOf(const DissolveFormat (&table)[N]) {
    CodeList<N> list{};
    for (int i = 0; i < N; ++i) list.codes[i] = table[i].code;
    list.codes[N] = kBadf;
    return list;
}

}  // namespace

// Film Dissolve's order; Cross Dissolve's is the same without the linear-light ("L") rows.
const DissolveFormat kFilmDissolveFormats[36] = {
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
};

// Six rows fewer than the film table, with the same ids for the codes they share; Cross Dissolve's
// Render passes the count 30 as a literal.
const DissolveFormat kCrossDissolveFormats[30] = {
    {FourCC("bgra"), 0x0004}, {FourCC("vuya"), 0x0805}, {FourCC("VUYA"), 0x0A05},
    {FourCC("argb"), 0x1004}, {FourCC("bgrp"), 0x0008}, {FourCC("vuyp"), 0x0809},
    {FourCC("vup7"), 0x0A09}, {FourCC("prgb"), 0x1008}, {FourCC("bgrx"), 0x000C},
    {FourCC("vuyx"), 0x080D}, {FourCC("vux7"), 0x0A0D}, {FourCC("xrgb"), 0x100C},
    {FourCC("BGra"), 0x0104}, {FourCC("VUya"), 0x0905}, {FourCC("vUYa"), 0x0B05},
    {FourCC("ARgb"), 0x1104}, {FourCC("BGrp"), 0x0108}, {FourCC("VUyp"), 0x0909},
    {FourCC("VUp7"), 0x0B09}, {FourCC("PRgb"), 0x1108}, {FourCC("BGrx"), 0x010C},
    {FourCC("VUyx"), 0x090D}, {FourCC("VUx7"), 0x0B0D}, {FourCC("XRgb"), 0x110C},
    {FourCC("yuy2"), 0x1811}, {FourCC("uyvy"), 0x0811}, {FourCC("yuy3"), 0x1A11},
    {FourCC("uyv7"), 0x0A11}, {FourCC("v210"), 0x0851}, {FourCC("v211"), 0x0A51},
};

namespace {
const CodeList<30> kCrossCodes = CodesOf(kCrossDissolveFormats);
const CodeList<36> kFilmCodes = CodesOf(kFilmDissolveFormats);
}  // namespace

// The counts include the closing "badf": 30 + 1 here and 36 + 1 below, so a new row means changing
// them too.
const FormatList kCrossDissolveFormatList = {kCrossCodes.codes, 31};
const FormatList kFilmDissolveFormatList = {kFilmCodes.codes, 37};

// Codes differ by letter case: "vuya" gives 0x0805 but "VUYA" gives 0x0A05.
const DissolveFormat* FindDissolveFormat(const DissolveFormat* table, int32_t count,
                                         uint32_t code) {
    for (int32_t i = 0; i < count; ++i)
        if (table[i].code == code) return &table[i];
    return nullptr;
}

uint32_t FrameFormatFromSuite(const TransitionRecord& record, TavlHand frame,
                              const TavlSuite*& cache) {
    // Preset so that "badf" is returned if the query leaves the value unwritten.
    uint32_t format = kBadf;
    AskFrameFormat(record, frame, cache, &format);
    return format;
}
