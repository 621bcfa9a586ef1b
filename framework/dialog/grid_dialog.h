// The two-field settings dialog of the grid transitions: cells across (field 10, label 1000) and
// cells down (field 11, label 1001), both in one range, stored as the 4-byte GridSettings.
#pragma once
#include <cstdint>

#include "contract/record.h"
#include "framework/block_grid.h"
#include "framework/dialog/field_dialog.h"

struct GridDialogSpec {
    uint16_t templateId;
    GridSettings defaults;
    int16_t low, high;    // inclusive range of both fields
    int32_t fieldLength;  // characters each field takes
    const char* titleKey;
    const char* acrossLabelKey;
    const char* downLabelKey;
    const char* okKey;
    const char* cancelKey;
};

// The dialog's full description, built from the unit's own constexpr spec.
template <const GridDialogSpec& kGrid>
struct GridDialogParts {
    static constexpr DialogField kFields[2] = {
        {
            .controlId = 10,
            .offset = 0,
            .lo = kGrid.low,
            .hi = kGrid.high,
            .defaultValue = kGrid.defaults.across,
            .textLimit = kGrid.fieldLength,
        },
        {
            .controlId = 11,
            .offset = 2,
            .lo = kGrid.low,
            .hi = kGrid.high,
            .defaultValue = kGrid.defaults.down,
            .textLimit = kGrid.fieldLength,
        },
    };
    static constexpr DialogText kTexts[2] = {
        {.controlId = 1000, .key = kGrid.acrossLabelKey},
        {.controlId = 1001, .key = kGrid.downLabelKey},
    };
    static constexpr DialogSpec kSpec = {
        .titleKey = kGrid.titleKey,
        .texts = kTexts,
        .textCount = 2,
        .cancelKey = kGrid.cancelKey,
        .okKey = kGrid.okKey,
        .fields = kFields,
        .fieldCount = 2,
        .settingsSize = int32_t(sizeof(GridSettings)),
    };
};

// One instance per unit, so each grid transition keeps its own record-handle static; Setup is
// the unit's setup routine.
template <const GridDialogSpec& kGrid>
using GridDialog = FieldDialog<GridDialogParts<kGrid>::kSpec, kGrid.templateId>;
