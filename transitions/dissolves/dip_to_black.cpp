// Dip to Black: A fades to the black of the destination's format, then the black fades to B.
#include "framework/core/unit.h"
#include "transitions/dissolves/solid_dip.h"

namespace {

DipSuites g_suites;

int32_t Render(RecordHandle record) {
    return RenderSolidDip(record, DipColour::kBlack, g_suites);
}

}  // namespace

constexpr TransitionUnit kDipToBlackUnit{
    .descriptorId = descriptor_id::kDipToBlack,
    .render = Render,
    .formats = &kTwelveFormats,
};
