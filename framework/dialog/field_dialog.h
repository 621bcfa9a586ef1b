// A settings dialog described entirely by its DialogSpec: the unit's record-handle static, its
// dialog procedure and its setup routine, one instance per unit (kSpec is the unit's own constexpr
// spec).
#pragma once
#include <cstdint>

#include "framework/dialog/dialog.h"

template <const DialogSpec& kSpec, uint16_t kTemplateId>
struct FieldDialog {
    static inline RecordHandle unitStatic = nullptr;

    static INT_PTR CALLBACK Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        return FieldDialogProc(dialog, message, wParam, lParam, kSpec, unitStatic);
    }
    static int32_t Setup(RecordHandle record) {
        return RunSettingsDialog(record, kTemplateId, Proc, unitStatic);
    }
};
