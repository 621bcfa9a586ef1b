// Inside the stand-in host: filtered scaling of a source rectangle onto a destination rectangle,
// separable, one destination row at a time over a small ring of horizontally filtered source rows.
#pragma once
#include <cstdint>
#include <vector>

#include "host/copy_rows.h"

// The standard filter (mode 0): area averaging when shrinking (each source pixel weighs by how
// much of it the destination pixel covers), linear interpolation when enlarging. The higher
// quality one (bit 14): Catmull-Rom cubic, widened by the factor when shrinking.
enum class ScaleFilter : uint8_t { kStandard, kHighQuality };

// The taps of one axis. Destination pixel X samples the source around s0 + (X + 0.5 - d0) * ratio
// (ratio = source span / destination span); only destinations whose sample point lies inside the
// valid source span [v0, v1) are produced, and taps beyond it are left out. A ratio of 1
// gives each destination exactly one source pixel of weight 1: translations stay exact.
struct AxisWeights {
    int32_t outBegin = 0, outEnd = 0;   // destination coordinates produced
    int32_t tapMin = 0, tapMax = 0;     // source coordinates read, inclusive
    int32_t stride = 0;                 // taps stored per destination
    int32_t taps = 0;                   // taps used by every destination (see UniformTaps)
    std::vector<int32_t> first;         // first source coordinate, per destination
    std::vector<int32_t> count;         // taps used, per destination
    std::vector<float> weights;         // stride per destination, summing to 1
    std::vector<int16_t> fixedWeights;  // the same in 2.14 fixed point, summing to exactly 16384

    // False when memory runs out.
    bool Build(int32_t s0, int32_t s1, int32_t v0, int32_t v1, int32_t d0, int32_t d1, int32_t c0,
               int32_t c1, ScaleFilter filter);
    bool Empty() const { return outEnd <= outBegin; }

private:
    bool BuildNew(int32_t s0, int32_t s1, int32_t v0, int32_t v1, int32_t d0, int32_t d1,
                  int32_t c0, int32_t c1, ScaleFilter filter);
    void UniformTaps(int32_t v0, int32_t v1);
};

// Four 8-bit channels, same format on both sides, integer arithmetic.
struct ByteScaler {
    FrameView source;
    const AxisWeights* across = nullptr;
    const AxisWeights* down = nullptr;
    int32_t ringSize = 0, width = 0;
    std::vector<int16_t> ring;            // ringSize rows of width * 4 values, 8-bit value * 64
    std::vector<int32_t> ringRow;         // source row held by each ring slot
    std::vector<const int16_t*> tapRows;  // the filtered rows one destination row sums
    // Destinations 0 .. acrossAvx2End - 1 filtered across with AVX2: their first taps' byte
    // offsets in a source row, and their weights laid out for it (from acrossAligned).
    int32_t acrossAvx2End = 0, acrossGroups = 0;
    std::vector<int32_t> acrossOffsets;
    std::vector<int16_t> acrossWeights;
    const int16_t* acrossAligned = nullptr;

    bool Init(const FrameView& src, const AxisWeights& x, const AxisWeights& y);
    // Destination row Y (destination coordinate) into `out` (width * 4 bytes).
    bool Row(int32_t Y, uint8_t* out);

private:
    const int16_t* Filtered(int32_t sourceY);
};

// Whether ByteScaler filters and sums rows with SSE2 and AVX2 where the build and the processor
// have them (on by default; tests compare with the portable rows).
void ByteScalerUseSimd(bool on);

// Any format: source rows converted into the float working layout, float arithmetic.
struct FloatScaler {
    SourceRows* source = nullptr;
    uint32_t working = 0;
    const AxisWeights* across = nullptr;
    const AxisWeights* down = nullptr;
    int32_t ringSize = 0, width = 0;
    std::vector<float> ring;
    std::vector<int32_t> ringRow;
    std::vector<float> line;  // one converted source row, columns tapMin..tapMax

    bool Init(SourceRows* src, uint32_t workingId, const AxisWeights& x, const AxisWeights& y);
    bool Row(int32_t Y, float* out);

private:
    const float* Filtered(int32_t sourceY);
};
