// Pixel regions as the host reads them (tavlCopyRgn, tavlOneBitMaskRegionComposite): sets of
// integer pixel positions, in the coordinates of the frames' bounds (y downward).
//
// A region is a list of bands sorted from top to bottom, each a run of rows sharing one sorted
// list of disjoint, non-adjacent spans; no band is empty and no two touching bands have the same
// spans.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct PixelSpan {
    int32_t left;   // first pixel
    int32_t right;  // one past the last pixel
};
inline bool operator==(const PixelSpan& a, const PixelSpan& b) {
    return a.left == b.left && a.right == b.right;
}

struct RegionBand {
    int32_t top;     // first row
    int32_t bottom;  // one past the last row
    uint32_t first;  // index of the band's first span in ShapeRegion::spans
    uint32_t count;  // number of spans, at least 1
};

struct ShapeRegion {
    std::vector<RegionBand> bands;
    std::vector<PixelSpan> spans;

    bool IsEmpty() const { return bands.empty(); }
    const PixelSpan* SpansOf(const RegionBand& band) const { return spans.data() + band.first; }
    // The band holding row y, or null.
    const RegionBand* BandAt(int32_t y) const {
        size_t lo = 0, hi = bands.size();
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            if (bands[mid].bottom <= y)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo < bands.size() && bands[lo].top <= y ? &bands[lo] : nullptr;
    }
    bool Contains(int32_t x, int32_t y) const {
        const RegionBand* band = BandAt(y);
        if (!band) return false;
        const PixelSpan* s = SpansOf(*band);
        for (uint32_t i = 0; i < band->count; ++i)
            if (x >= s[i].left && x < s[i].right) return true;
        return false;
    }
};
