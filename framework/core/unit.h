// A transition unit as its file declares it, once, at the end of the file:
//
//   constexpr TransitionUnit kWipeUnit{
//       .descriptorId = descriptor_id::kWipe,
//       .render = Render,
//       .formats = &kFiveFormats,
//   };
//
// The unit is named k<Key>Unit after its key in descriptors.tsv; generated/transition_units.h
// declares every one of them, which gives each definition external linkage, and the generated
// registration table makes its entry function (UnitEntry) and its Register<Key> from it. A unit
// that is missing or misnamed fails the link; a key renamed in descriptors.tsv fails the compile.
#pragma once
#include <cstdint>

#include "contract/record.h"
#include "framework/core/protocol.h"
#include "generated/descriptor_ids.h"

struct TransitionUnit {
    uint16_t descriptorId;
    RenderRoutine render;                 // execute
    SetupRoutine setup = nullptr;         // setup; null: the transition has no settings dialog
    const FormatList* formats = nullptr;  // getPixelFormat; null: answered 0, record untouched
};

#include "generated/transition_units.h"

// The entry function the host calls for a unit: every selector through DispatchSelector.
template <const TransitionUnit& kUnit>
int32_t UnitEntry(int32_t /*reserved*/, int32_t selector, RecordHandle record) {
    return DispatchSelector(selector, record, kUnit.render, kUnit.setup, kUnit.formats);
}
