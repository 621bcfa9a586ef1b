/*
 * Picks a row path by scanning a constant table in order, behind one atomic switch that sends
 * every choice to the generic path when off.
 */
#include "host/row_paths.h"

#include <atomic>
#include <iterator>

namespace {

std::atomic<bool> g_fastPaths{true};

// Compares format codes, not pointers; a null source never matches.
bool SameFourChannel(const PixelFormatInfo* source, const PixelFormatInfo& destination) {
    return source && source->code == destination.code && IsFourChannel(destination);
}
bool SameEightBit(const PixelFormatInfo* source, const PixelFormatInfo& destination) {
    return SameFourChannel(source, destination) && destination.type == ChannelType::kU8;
}
// Leaves the source's format out of the test, so a null source passes too.
bool EightBitFourChannel(const PixelFormatInfo*, const PixelFormatInfo& destination) {
    return IsFourChannel(destination) && destination.type == ChannelType::kU8;
}
// Tests the pixel's size rather than its channel type, since the fill repeats one whole 32-bit
// pixel.
bool FourBytePixels(const PixelFormatInfo*, const PixelFormatInfo& destination) {
    return IsFourChannel(destination) && destination.bytesPerPixel == 4;
}

constexpr RowPathRow kRows[] = {
    {HostOp::kTranslate, RowPath::kMoveRows, "same-format rows moved", SameFourChannel},
    {HostOp::kScale, RowPath::kByteScaler, "8-bit integer scaler", SameEightBit},
    {HostOp::kFill, RowPath::kWordFill, "32-bit pixel fill", FourBytePixels},
    {HostOp::kCompositeRuns, RowPath::kMoveRows, "same-format runs moved", SameFourChannel},
    {HostOp::kBlend, RowPath::kByteBlend, "8-bit blend", EightBitFourChannel},
};

}  // namespace

const RowPathRow* RowPathTable(int32_t* count) {
    if (count) *count = int32_t(std::size(kRows));
    return kRows;
}

RowPath ChooseRowPath(HostOp op, const PixelFormatInfo* source,
                      const PixelFormatInfo& destination) {
    if (!HostCopyFastPaths()) return RowPath::kGeneric;
    // The first match wins, so where two rows serve the same operation and formats, the preferred
    // one must stand earlier.
    for (const RowPathRow& row : kRows)
        if (row.op == op && row.serves(source, destination)) return row.path;
    return RowPath::kGeneric;
}

void HostCopyUseFastPaths(bool on) {
    g_fastPaths.store(on);
}
bool HostCopyFastPaths() {
    return g_fastPaths.load();
}
