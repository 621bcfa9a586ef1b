// What the whole-frame dissolves share: the image renderer's format table that Cross Dissolve and
// Film Dissolve render from, the frame-suite query of a frame's format, and the pixel locks.
#pragma once
#include <cstdint>

#include "contract/host/suites.h"
#include "contract/host/tavl.h"
#include "contract/record.h"
#include "framework/core/protocol.h"

// One row of the table: a four-character code and the image renderer's id for it.
struct DissolveFormat {
    uint32_t code;
    uint32_t rendererId;
};

// Cross Dissolve's 30 rows and Film Dissolve's 36 rows, each in its own order, and the
// negotiation lists made from them (the rows' codes, then "badf").
extern const DissolveFormat kCrossDissolveFormats[30];
extern const DissolveFormat kFilmDissolveFormats[36];
extern const FormatList kCrossDissolveFormatList;
extern const FormatList kFilmDissolveFormatList;

// The first row of the table with that code, or null.
const DissolveFormat* FindDissolveFormat(const DissolveFormat* table, int32_t count, uint32_t code);

// The frame's four-character format as the "Orsoni Tavl Suite" (version 1, kept in the calling
// unit's static `cache`) reports it; "badf" when the suite cannot be had.
uint32_t FrameFormatFromSuite(const TransitionRecord& record, TavlHand frame,
                              const TavlSuite*& cache);

// Locks up to three frames in the order given and unlocks them in the same order when it ends.
class PixelLocks {
public:
    PixelLocks(TavlHand first, TavlHand second, TavlHand third = nullptr)
        : frames_{first, second, third} {
        for (TavlHand f : frames_)
            if (f) tavlLockPixels(f);
    }
    ~PixelLocks() {
        for (TavlHand f : frames_)
            if (f) tavlUnlockPixels(f);
    }
    PixelLocks(const PixelLocks&) = delete;
    PixelLocks& operator=(const PixelLocks&) = delete;

private:
    TavlHand frames_[3];
};
