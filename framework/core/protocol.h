// The selector plumbing shared by every transition: a unit hands over its render routine, its setup
// routine (or null) and its format list (or null), and keeps only its own geometry.
#pragma once
#include <cstdint>

#include "contract/record.h"

using RenderRoutine = int32_t (*)(RecordHandle record);  // execute: the frame; result of the call
using SetupRoutine = int32_t (*)(RecordHandle record);   // setup: the dialog's end code

// A pixel-format list ending with "badf".
struct FormatList {
    const uint32_t* codes;
    int32_t count;  // entries including the final "badf"
};

extern const FormatList kTwelveFormats;  // "VUya" "vUYa" "BGra" "ARgb" "Vuya" "Bgra" "Argb" "vuya" "VUYA" "argb" "bgra" "badf"
extern const FormatList kFiveFormats;    // "vuya" "VUYA" "argb" "bgra" "badf"
extern const FormatList kFourFormats;    // "vuya" "VUYA" "bgra" "badf"

inline constexpr uint32_t kBadFormat = FourCC("badf");

// execute -> render; setup -> setup (0 when null), as an unsigned 16-bit value;
// getPixelFormat -> entry formatIndex of the list, 1 when that entry is "badf" (0 and the record
// untouched when there is no list); every other selector -> 0.
int32_t DispatchSelector(int32_t selector, RecordHandle record, RenderRoutine render,
                         SetupRoutine setup, const FormatList* formats);

// Writes entry formatIndex of the list into the record. An index outside the list answers "badf":
// reading past the end of the list, as an unchecked index would, is never done.
int32_t AnswerPixelFormat(RecordHandle record, const FormatList& formats);
