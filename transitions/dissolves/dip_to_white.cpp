// Dip to White: A fades to the white of the destination's format, then the white fades to B.
#include "framework/core/unit.h"
#include "transitions/dissolves/solid_dip.h"

namespace {

DipSuites g_suites;

int32_t Render(RecordHandle record) {
    return RenderSolidDip(record, DipColour::kWhite, g_suites);
}

}  // namespace

constexpr TransitionUnit kDipToWhiteUnit{
    .descriptorId = descriptor_id::kDipToWhite,
    .render = Render,
    .formats = &kTwelveFormats,
};
