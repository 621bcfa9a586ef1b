// Frame access shared by the host's polygon renderer, composites and region copies: which frames
// take the four-channel and the packed paths, and packed destinations written group by group
// through the frame-and-row layer's working rows (frame_view.h). Source rows in the
// destination's format are copy_rows.h's SourceRows.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "host/copy_rows.h"

namespace composite_rows {

// A frame the four-channel paths draw on or read from.
inline bool FourChannel(const FrameView& v) {
    return v.HasPixels() && IsFourChannel(*v.format);
}
// A packed frame, for the group-by-group paths.
inline bool Packed(const FrameView& v) {
    return v.HasPixels() && !IsFourChannel(*v.format);
}

// A source pixel for a destination pixel: frame (null: keep the destination's pixel) and the
// pixel's place in that frame, counted from its top-left corner.
struct PackedPick {
    const FrameView* from;
    int32_t x, y;
};

// Packed groups are mixed in float RGB, whole groups fetched and written back.
inline constexpr WorkingLayout kPackedMix{FourCC("BGra"), true};

// Writes a packed destination group by group. pick(x, y) names the source pixel of destination
// pixel (x, y); sources share the destination's format. A group taken whole from one source at
// the same place in its groups is copied byte for byte; a group mixing sources is fetched as a
// working row, pixels chosen from the sources' fetched groups, and written back.
template <class Pick>
int32_t PackedComposite(const FrameView& dst, int32_t width, int32_t height, Pick pick) {
    const int32_t gp = GroupPixels(*dst.format), gb = GroupBytes(*dst.format);
    std::vector<PackedPick> picks(static_cast<size_t>(gp));
    WorkingRows work, from;
    const uint8_t* fetched = nullptr;  // the source group now held in `from`
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t g0 = 0; g0 < width; g0 += gp) {
            bool same = true, any = false;
            for (int32_t i = 0; i < gp; ++i) {
                const int32_t x = g0 + i;
                picks[size_t(i)] = x < width ? pick(x, y) : PackedPick{nullptr, 0, 0};
                const PackedPick& p = picks[size_t(i)];
                any = any || p.from;
                if (i > 0 && x < width)
                    same = same && p.from == picks[0].from && p.y == picks[0].y &&
                           p.x == picks[0].x + i;
            }
            if (!any) continue;
            const PackedPick& p0 = picks[0];
            if (same && p0.from && p0.x % gp == 0 &&
                p0.x + gp <= (p0.from->width + gp - 1) / gp * gp) {
                std::memmove(GroupAt(dst, y, g0), GroupAt(*p0.from, p0.y, p0.x), size_t(gb));
                continue;
            }
            if (!work.Fetch(dst.Picture(), g0, y, g0 + 1, y + 1, kPackedMix)) return -1;
            for (int32_t i = 0; i < gp; ++i) {
                const PackedPick& p = picks[size_t(i)];
                if (!p.from) continue;
                const uint8_t* source = GroupAt(*p.from, p.y, p.x);
                if (source != fetched &&
                    !from.Fetch(p.from->Picture(), p.x, p.y, p.x + 1, p.y + 1, kPackedMix))
                    return -1;
                fetched = source;
                const size_t bytes = size_t(work.PixelBytes());
                std::memcpy(work.Block().top + size_t(i) * bytes,
                            from.Block().top + size_t(p.x % gp) * bytes, bytes);
            }
            if (!work.WriteBack()) return -1;
            fetched = nullptr;  // the destination may be a source too
        }
    }
    return 0;
}

}  // namespace composite_rows
