// The one-number settings dialog many transitions share: edit field 10 beside label 1000, OK and
// Cancel, one signed 16-bit field at the start of a 2-byte settings block.
#pragma once
#include <cstdint>

#include "contract/record.h"
#include "framework/dialog/field_dialog.h"

struct NumberDialogSpec {
    uint16_t templateId;
    int16_t defaultValue;
    int16_t low, high;  // inclusive
    int32_t fieldLength;
    RefusalFocus refusal;
    const char* titleKey;
    const char* labelKey;
    const char* okKey;
    const char* cancelKey;
};

// The dialog's full description, built from the unit's own constexpr spec.
template <const NumberDialogSpec& kNumber>
struct NumberDialogParts {
    static constexpr DialogField kFields[1] = {{
        .controlId = 10,
        .offset = 0,
        .lo = kNumber.low,
        .hi = kNumber.high,
        .defaultValue = kNumber.defaultValue,
        .textLimit = kNumber.fieldLength,
    }};
    static constexpr DialogText kTexts[1] = {{.controlId = 1000, .key = kNumber.labelKey}};
    static constexpr DialogSpec kSpec = {
        .titleKey = kNumber.titleKey,
        .texts = kTexts,
        .textCount = 1,
        .cancelKey = kNumber.cancelKey,
        .okKey = kNumber.okKey,
        .fields = kFields,
        .fieldCount = 1,
        .settingsSize = 2,
        .placement = DialogPlacement::kHost,
        .refusal = kNumber.refusal,
    };
};

// One instance per unit, so each transition keeps its own record-handle static; Setup is the
// unit's setup routine.
template <const NumberDialogSpec& kNumber>
using NumberDialog = FieldDialog<NumberDialogParts<kNumber>::kSpec, kNumber.templateId>;
