// The host's format table: each row's renderer id is the layout the renderer reads for it, the
// translation functions and RendererIdOf agree with the table, and the dissolves' own format
// tables (the module's negotiation lists) name only codes the host knows, with the host's ids.
#include "host/pixel_formats.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "contract/host/image_renderer.h"
#include "host/renderer_formats.h"
#include "transitions/dissolves/dissolve_formats.h"

namespace {

std::string Name(uint32_t code) {
    return std::string(reinterpret_cast<const char*>(&code), 4);
}

TEST(PixelFormats, EveryRowsIdIsItsOwnLayout) {
    int32_t count = 0;
    const PixelFormatInfo* table = PixelFormatTable(&count);
    std::set<uint32_t> codes, ids;
    for (int32_t i = 0; i < count; ++i) {
        const PixelFormatInfo& f = table[i];
        SCOPED_TRACE(Name(f.code));
        codes.insert(f.code);
        ids.insert(f.rendererId);
        EXPECT_EQ(RendererIdOf(f.code), f.rendererId);
        EXPECT_EQ(VF::BEToIRPixelFormat(MF::SDKToBEPixelFormat(f.code)), f.rendererId);
        EXPECT_EQ(PixelFormatIndex(f.code), i);
        renderer::Layout l{};
        ASSERT_TRUE(renderer::DecodeFormat(f.rendererId, &l));
        // Frames of the 10-bit packing hold whole 48-pixel blocks; the renderer needs less.
        if (f.type == ChannelType::kPacked10Bit)
            EXPECT_GE(PixelFormatRowBytes(f, 13), renderer::MinRowBytes(l, 13));
        else
            EXPECT_EQ(PixelFormatRowBytes(f, 13), renderer::MinRowBytes(l, 13));
        EXPECT_EQ(l.bt709, f.bt709);
        EXPECT_EQ(l.linear, f.linear);
        const bool yuv = (f.rendererId & renderer::kIdYuv) == renderer::kIdYuv;
        EXPECT_EQ(yuv, f.model == ColourModel::kYuv);
    }
    EXPECT_EQ(codes.size(), size_t(count)) << "a code is listed twice";
    EXPECT_EQ(ids.size(), size_t(count)) << "two codes share a renderer layout";
    EXPECT_EQ(RendererIdOf(FourCC("badf")), 0u);
    EXPECT_EQ(PixelFormatIndex(FourCC("badf")), -1);
}

// The module keeps its own lists (what it negotiates); every row must be one the host knows, with
// the same renderer id, and each list must hold a code once.
TEST(PixelFormats, DissolveTablesAgreeWithTheHostTable) {
    struct List {
        const char* name;
        const DissolveFormat* rows;
        int32_t count;
    };
    for (const List& list : {List{"Cross Dissolve", kCrossDissolveFormats, 30},
                             List{"Film Dissolve", kFilmDissolveFormats, 36}}) {
        SCOPED_TRACE(list.name);
        std::set<uint32_t> seen;
        for (int32_t i = 0; i < list.count; ++i) {
            const DissolveFormat& row = list.rows[i];
            EXPECT_NE(FindPixelFormat(row.code), nullptr)
                << Name(row.code) << " is not a host format";
            EXPECT_EQ(row.rendererId, RendererIdOf(row.code)) << Name(row.code);
            EXPECT_TRUE(seen.insert(row.code).second) << Name(row.code) << " twice";
        }
    }
}

}  // namespace
