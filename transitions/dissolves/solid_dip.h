// The two-phase fade through a solid colour that Dip to Black and Dip to White share: A fades to
// the colour during the first half, the colour fades to B during the second.
#pragma once
#include <cstdint>

#include "contract/host/suites.h"
#include "contract/record.h"

enum class DipColour { kBlack, kWhite };

// The suite pointers a dip unit keeps in statics of its own.
struct DipSuites {
    const TavlSuite* tavl = nullptr;
    const PixelFormatSuite* pixelFormat = nullptr;
};

// execute for a dip: always 0. The colour is the black or white the host's pixel-format suite
// gives for the destination's format; a format outside the twelve-entry list draws nothing.
int32_t RenderSolidDip(RecordHandle record, DipColour colour, DipSuites& suites);
