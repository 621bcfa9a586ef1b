/*
 * Routes a selector to a unit's render or setup routine, or answers a pixel-format query from the
 * unit's list.
 */
#include "framework/core/protocol.h"

namespace {
constexpr uint32_t kTwelve[] = {FourCC("VUya"), FourCC("vUYa"), FourCC("BGra"), FourCC("ARgb"),
                                FourCC("Vuya"), FourCC("Bgra"), FourCC("Argb"), FourCC("vuya"),
                                FourCC("VUYA"), FourCC("argb"), FourCC("bgra"), FourCC("badf")};
constexpr uint32_t kFive[] = {FourCC("vuya"), FourCC("VUYA"), FourCC("argb"), FourCC("bgra"),
                              FourCC("badf")};
constexpr uint32_t kFour[] = {FourCC("vuya"), FourCC("VUYA"), FourCC("bgra"), FourCC("badf")};
}  // namespace

// The counts are kept by hand and are the only upper bound AnswerPixelFormat tests, so they must
// change with the arrays.
const FormatList kTwelveFormats = {kTwelve, 12};
const FormatList kFiveFormats = {kFive, 5};
const FormatList kFourFormats = {kFour, 4};

int32_t AnswerPixelFormat(RecordHandle record, const FormatList& formats) {
    TransitionRecord& r = **record;
    const int32_t index = r.formatIndex;
    // With kFiveFormats, index 4 reads the closing "badf" and index 5 or -1 falls back to the same
    // code, so these three return 1.
    const uint32_t code =
        (index >= 0 && index < formats.count) ? formats.codes[index] : kBadFormat;
    r.pixelFormat = code;
    return code == kBadFormat ? 1 : 0;
}

int32_t DispatchSelector(int32_t selector, RecordHandle record, RenderRoutine render,
                         SetupRoutine setup, const FormatList* formats) {
    // A selector of 0x10002 is handled as 2.
    switch (int16_t(selector)) {  // only the low 16 bits are read, as a signed number
        case kExecute:
            return render(record);
        case kSetup:
            // A setup result of -1 comes back as 65535.
            return setup ? int32_t(uint16_t(setup(record))) : 0;
        case kGetPixelFormat:
            return formats ? AnswerPixelFormat(record, *formats) : 0;
        default:
            return 0;
    }
}
