// The fast paths of the host's frame operations, as rows of one table chosen by (operation,
// formats) once per call. Every operation has a generic path through the frame-and-row layer
// (frame_view.h: runs converted by the image renderer, packed rows fetched and written back);
// a row replaces it where the formats allow something quicker that gives the same bytes, and a
// test runs every row against the generic path.
#pragma once
#include <cstdint>

#include "host/pixel_formats.h"

enum class HostOp : uint8_t {
    kTranslate,      // same-size copies (tavlCopy, the straight copies)
    kScale,          // scaled copies
    kFill,           // tavlFillRect
    kCompositeRuns,  // source runs of the composites, the polygon renderer and region copies
    kBlend,          // the blend of copies with the blend mode, onto the destination's row
};

enum class RowPath : uint8_t {
    kGeneric,     // converted through the image renderer / the working rows
    kMoveRows,    // source rows used as they are (memmove; streamed when a copy is large)
    kByteScaler,  // the integer 8-bit scaler
    kWordFill,    // one 32-bit pixel repeated
    kByteBlend,   // 8-bit channels blended sixteen bytes at a time (SSE2)
};

struct RowPathRow {
    HostOp op;
    RowPath path;
    const char* name;
    // Whether the row serves a source of `source` format (null for operations without one) and
    // a destination of `destination` format.
    bool (*serves)(const PixelFormatInfo* source, const PixelFormatInfo& destination);
};

// The whole table, for tests.
const RowPathRow* RowPathTable(int32_t* count);
// The path an operation takes between two formats: the first row serving them, or the generic
// path when none does or the fast paths are off.
RowPath ChooseRowPath(HostOp op, const PixelFormatInfo* source, const PixelFormatInfo& destination);

// The fast paths are on unless a test turns them off to compare them with the generic path.
void HostCopyUseFastPaths(bool on);
bool HostCopyFastPaths();
