/*
 * Runs modal settings dialogs described by a DialogSpec and moves numbers between their edit
 * fields and the record's settings block. RunSettingsDialog passes the record handle as the init
 * parameter; WM_INITDIALOG puts it in the unit's static, and OK later reads it from there to reach
 * the block. OK and Cancel both end through WM_CLOSE, whose lParam becomes the end code that setup
 * returns. A dialog that needs scratch memory hangs a host handle on its window as a property and
 * must release it itself.
 */
#include "framework/dialog/dialog.h"

#include "contract/host/utility.h"
#include "framework/core/settings.h"

// GetLastActivePopup returns the main window itself when it has no active popup. A null result
// leaves the dialog without an owner.
HWND DialogOwner(const TransitionRecord& record) {
    const HostFuncs* funcs = record.hostFuncs;
    if (!funcs || !funcs->windowFuncs || !funcs->windowFuncs->getMainWnd) return nullptr;
    return GetLastActivePopup(funcs->windowFuncs->getMainWnd());
}

int32_t RunSettingsDialogWith(RecordHandle record, uint16_t baseId, DLGPROC dialogProc,
                              LPARAM initParam) {
    TransitionRecord* r = RecordOf(record);
    HWND owner = r ? DialogOwner(*r) : nullptr;
    return int32_t(uint16_t(RunLocalizedDialog(baseId, owner, dialogProc, initParam)));
}

int32_t RunSettingsDialog(RecordHandle record, uint16_t baseId, DLGPROC dialogProc,
                          RecordHandle& unitStatic) {
    // Drops the handle of an earlier run; it is set again only when WM_INITDIALOG arrives, so it
    // stays null if no template is found.
    unitStatic = nullptr;
    return RunSettingsDialogWith(record, baseId, dialogProc, reinterpret_cast<LPARAM>(record));
}

void SetLocalizedTitle(HWND dialog, const char* key) {
    // The local keeps the text's buffer alive while the window call reads it.
    const tlkcore::UTF16String text = LocalizeText(key);
    SetWindowTextW(dialog, WideText(text.c_str()));
}

void SetLocalizedItemText(HWND dialog, int controlId, const char* key) {
    const tlkcore::UTF16String text = LocalizeText(key);
    SetDlgItemTextW(dialog, controlId, WideText(text.c_str()));
}

// A null title, Cancel or OK key leaves the template's own text in place.
void SetDialogTexts(HWND dialog, const DialogSpec& spec) {
    if (spec.titleKey) SetLocalizedTitle(dialog, spec.titleKey);
    for (int i = 0; i < spec.textCount; ++i)
        SetLocalizedItemText(dialog, spec.texts[i].controlId, spec.texts[i].key);
    if (spec.cancelKey) SetLocalizedItemText(dialog, IDCANCEL, spec.cancelKey);
    if (spec.okKey) SetLocalizedItemText(dialog, IDOK, spec.okKey);
}

int16_t FieldValue(const DialogField& field, const uint8_t* settings) {
    return settings ? SettingsI16(settings, field.offset) : field.defaultValue;
}

void ShowField(HWND dialog, const DialogField& field, int16_t value) {
    // In a signed field -5 shows as -5; in an unsigned one the sign extension makes it 4294967291.
    SetDlgItemInt(dialog, field.controlId, UINT(int32_t(value)), field.isSigned ? TRUE : FALSE);
    SendDlgItemMessageW(dialog, field.controlId, EM_SETSEL, 0, 32767);
    SendDlgItemMessageW(dialog, field.controlId, EM_LIMITTEXT, WPARAM(field.textLimit), 0);
}

int16_t ReadFieldValue(HWND dialog, const DialogField& field) {
    // No success flag is requested, so an empty field reads as 0 and is judged by the range check
    // like a typed 0.
    const UINT v = GetDlgItemInt(dialog, field.controlId, nullptr, field.isSigned ? TRUE : FALSE);
    // Only the low 16 bits count: 40000 becomes -25536, which is below a lo of 1, so
    // ReadCheckedFields puts lo in the field.
    return int16_t(uint16_t(v));
}

// Stops at the first refused field, so values[] is complete only when the result is true; entries
// before the refused one are already filled.
bool ReadCheckedFields(HWND dialog, const DialogField* fields, int count, RefusalFocus refusal,
                       int16_t* values) {
    for (int i = 0; i < count; ++i) {
        const DialogField& f = fields[i];
        const int16_t v = ReadFieldValue(dialog, f);
        if (v >= f.lo && v <= f.hi) {
            values[i] = v;
            continue;
        }
        MessageBeep(MB_OK);
        const int16_t bound = v < f.lo ? f.lo : f.hi;
        SetDlgItemInt(dialog, f.controlId, UINT(int32_t(bound)), f.isSigned ? TRUE : FALSE);
        if (refusal != RefusalFocus::kStay) SetFocus(GetDlgItem(dialog, f.controlId));
        if (refusal == RefusalFocus::kFieldSelect)
            SendDlgItemMessageW(dialog, f.controlId, EM_SETSEL, 0, 32767);
        return false;
    }
    return true;
}

// The size matters only for a new block; an existing one is returned as it is, without a check of
// its length.
uint8_t* EnsureSettingsBlock(TransitionRecord& record, int32_t size) {
    if (!record.settings) {
        const HostFuncs* funcs = record.hostFuncs;
        if (!funcs || !funcs->memoryFuncs || !funcs->memoryFuncs->newHandle) return nullptr;
        record.settings = funcs->memoryFuncs->newHandle(size);
    }
    return SettingsBytes(record);
}

void PlaceDialogOnScreen(HWND dialog) {
    RECT r;
    if (!GetWindowRect(dialog, &r)) return;
    const int width = r.right - r.left, height = r.bottom - r.top;
    const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    // On a screen 1080 high, a dialog 330 high has 750 free and lands at y = 300, a little above
    // the middle.
    const int y = 2 * (GetSystemMetrics(SM_CYSCREEN) - height) / 5;
    SetWindowPos(dialog, HWND_TOP, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void PlaceDialog(HWND dialog, const TransitionRecord* record, DialogPlacement placement) {
    if (placement == DialogPlacement::kScreen) {
        PlaceDialogOnScreen(dialog);
    } else {
        center_wnd_higher(dialog, record ? record->hostFuncs : nullptr);
    }
}

// SendMessageW returns only after the dialog procedure has handled WM_CLOSE. The last argument is
// the end code, 0 here and 1 for Cancel; EndOnClose does not see the wParam.
void CloseWithOk(HWND dialog) {
    SendMessageW(dialog, WM_CLOSE, 1, 0);
}
void CloseWithCancel(HWND dialog) {
    SendMessageW(dialog, WM_CLOSE, 2, 1);
}

// Answering 1 marks the message as handled, which keeps the dialog manager's own WM_CLOSE handling
// from running.
INT_PTR EndOnClose(HWND dialog, LPARAM lParam) {
    EndDialog(dialog, INT_PTR(int16_t(uint16_t(uintptr_t(lParam)))));
    return 1;
}

void ToggleCheck(HWND dialog, int controlId) {
    // Any state other than checked, the indeterminate one included, becomes checked.
    CheckDlgButton(
        dialog, controlId,
        IsDlgButtonChecked(dialog, controlId) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
}

// The handle must be given back with ReleaseWorkingState while the window still exists, since the
// property is the only link kept here. Null means nothing was attached.
Handle AttachWorkingState(HWND dialog, const TransitionRecord& record, int32_t size) {
    const HostFuncs* funcs = record.hostFuncs;
    if (!funcs || !funcs->memoryFuncs || !funcs->memoryFuncs->newHandle) return nullptr;
    Handle h = funcs->memoryFuncs->newHandle(size);
    if (h) AttachWorkingHandle(dialog, h);
    return h;
}

void AttachWorkingHandle(HWND dialog, Handle handle) {
    SetPropW(dialog, WideText(kWorkingStateProperty), static_cast<HANDLE>(handle));
}

Handle WorkingState(HWND dialog) {
    return static_cast<Handle>(GetPropW(dialog, WideText(kWorkingStateProperty)));
}

void ReleaseWorkingState(HWND dialog, const HostFuncs* hostFuncs) {
    // RemovePropW detaches the handle as it returns it, so a second call finds null and cannot
    // free it twice.
    Handle h = static_cast<Handle>(RemovePropW(dialog, WideText(kWorkingStateProperty)));
    if (h && hostFuncs && hostFuncs->memoryFuncs && hostFuncs->memoryFuncs->disposeHandle)
        hostFuncs->memoryFuncs->disposeHandle(h);
}

RECT ControlRectInDialog(HWND dialog, int controlId) {
    RECT r{0, 0, 0, 0};
    HWND control = GetDlgItem(dialog, controlId);
    if (!control || !GetWindowRect(control, &r)) return r;
    // A RECT is laid out as two POINTs, top left and bottom right, so both corners convert from
    // screen coordinates in one call. A missing control returns before this with an all-zero
    // rectangle.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

namespace {

// initExtra runs after the fields are filled, so a unit's hook can rely on their values or replace
// them.
INT_PTR InitFieldDialog(HWND dialog, LPARAM lParam, const DialogSpec& spec,
                        RecordHandle& unitStatic) {
    unitStatic = reinterpret_cast<RecordHandle>(lParam);
    TransitionRecord* record = RecordOf(unitStatic);
    const uint8_t* settings = record ? SettingsBytes(*record) : nullptr;
    SetDialogTexts(dialog, spec);
    for (int i = 0; i < spec.fieldCount; ++i)
        ShowField(dialog, spec.fields[i], FieldValue(spec.fields[i], settings));
    if (spec.initExtra) spec.initExtra(dialog, settings);
    if (spec.fieldCount > 0) SetFocus(GetDlgItem(dialog, spec.fields[0].controlId));
    PlaceDialog(dialog, record, spec.placement);
    return 1;
}

void ConfirmFieldDialog(HWND dialog, const DialogSpec& spec, RecordHandle unitStatic) {
    int16_t values[kMaxDialogFields] = {};
    // The cap keeps reads within values[]; fields past kMaxDialogFields would be neither checked
    // nor stored.
    const int count = spec.fieldCount < kMaxDialogFields ? spec.fieldCount : kMaxDialogFields;
    // A refusal leaves the dialog open and the settings untouched, because nothing is written
    // until all the fields read have passed.
    if (!ReadCheckedFields(dialog, spec.fields, count, spec.refusal, values)) return;
    // Without a record or a block the writes are skipped, and the dialog still closes with the OK
    // code.
    if (TransitionRecord* record = RecordOf(unitStatic)) {
        if (uint8_t* block = EnsureSettingsBlock(*record, spec.settingsSize)) {
            for (int i = 0; i < count; ++i) SetSettingsI16(block, spec.fields[i].offset, values[i]);
            if (spec.storeExtra) spec.storeExtra(dialog, block);
        }
    }
    CloseWithOk(dialog);
}

}  // namespace

// The caller must pass the same static here for each message as it gave RunSettingsDialog, since
// the record handle arrives only with WM_INITDIALOG. An answer of 0 leaves the message to the
// dialog manager.
INT_PTR FieldDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                        const DialogSpec& spec, RecordHandle& unitStatic) {
    switch (message) {
        case WM_INITDIALOG:
            return InitFieldDialog(dialog, lParam, spec, unitStatic);
        case WM_COMMAND:
            // The low word is the control id and the high word the notification, so other
            // notifications from the same button are ignored.
            if (LOWORD(wParam) == IDOK && HIWORD(wParam) == BN_CLICKED) {
                ConfirmFieldDialog(dialog, spec, unitStatic);
                return 1;
            }
            if (LOWORD(wParam) == IDCANCEL && HIWORD(wParam) == BN_CLICKED) {
                CloseWithCancel(dialog);
                return 1;
            }
            return 0;
        case WM_CLOSE:
            return EndOnClose(dialog, lParam);
        default:
            return 0;
    }
}
