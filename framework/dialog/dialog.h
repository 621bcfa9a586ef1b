// The settings-dialog pattern every transition with settings follows. A unit describes its dialog
// as a table (edit fields with their settings offsets, ranges, defaults and text limits; label and
// button texts) and hands every message to FieldDialogProc, handling first only what is its own
// (clicks on radio buttons, paint, a preview). Free functions below are the pieces of that
// procedure, for dialogs whose messages differ more.
//
// Templates: check boxes and radio buttons are plain (not automatic) buttons; the procedure sets
// their state on a click, with ToggleCheck or CheckRadioButton.
#pragma once
#include <cstdint>

#include "contract/record.h"
#include "contract/win32.h"
#include "framework/core/resources.h"

inline constexpr int kMaxDialogFields = 8;

// One edit field bound to a signed 16-bit field of the settings block.
struct DialogField {
    int controlId;          // the edit control (10, 11, 12, ...)
    int offset;             // byte offset of the field in the settings block
    int16_t lo, hi;         // accepted range, inclusive, compared as signed 16-bit values
    int16_t defaultValue;   // shown when the record has no settings block
    int textLimit;          // characters the user may type (EM_LIMITTEXT)
    bool isSigned = false;  // read and shown in the signed form (Swirl's rate); else unsigned
};

// A text set from a localization key at start: a label, a radio button, a check box.
struct DialogText {
    int controlId;
    const char* key;
};

enum class DialogPlacement : uint8_t {
    kHost,    // the host's center_wnd_higher over its main window
    kScreen,  // centred across the screen, top at two fifths of the free height
};

// What OK does with the focus after refusing a field.
enum class RefusalFocus : uint8_t {
    kStay,         // the focus is not moved
    kField,        // the refused field gets the focus again
    kFieldSelect,  // ... and its whole text is selected
};

struct DialogSpec {
    const char* titleKey;
    const DialogText* texts;  // labels and other control texts, set in this order
    int textCount;
    const char* cancelKey;
    const char* okKey;
    const DialogField* fields;  // checked on OK in this order
    int fieldCount;             // at most kMaxDialogFields
    int32_t settingsSize;       // bytes of the block the first OK allocates
    DialogPlacement placement = DialogPlacement::kHost;
    RefusalFocus refusal = RefusalFocus::kStay;
    // Optional: show the unit's own controls at start (settings null: defaults).
    void (*initExtra)(HWND dialog, const uint8_t* settings) = nullptr;
    // Optional: write the unit's own controls into the block on a valid OK (block never null).
    void (*storeExtra)(HWND dialog, uint8_t* block) = nullptr;
};

// ---- setup ----

// The owner of a settings dialog: the last active popup of the host's main window.
HWND DialogOwner(const TransitionRecord& record);

// The `setup` selector: clears the unit's static, runs the unit's dialog (base template id, the
// record handle as init parameter) over DialogOwner and returns the end code as unsigned 16 bits
// (65535 when the template is missing).
int32_t RunSettingsDialog(RecordHandle record, uint16_t baseId, DLGPROC dialogProc,
                          RecordHandle& unitStatic);
// The same with an init parameter of the unit's own (Displace hands over a handle).
int32_t RunSettingsDialogWith(RecordHandle record, uint16_t baseId, DLGPROC dialogProc,
                              LPARAM initParam);

// ---- the whole procedure ----

// WM_INITDIALOG: stores the record handle in the static, sets the texts, shows the fields (or the
// defaults), calls initExtra, focuses the first field, places the dialog; answers 1.
// WM_COMMAND 1: reads and checks the fields; when valid allocates the block if needed, writes the
// fields and storeExtra, and closes with 0. WM_COMMAND 2: closes with 1. WM_CLOSE: ends the
// dialog with the close message's code. Everything else: 0.
INT_PTR FieldDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                        const DialogSpec& spec, RecordHandle& unitStatic);

// ---- the pieces ----

// The record behind a record handle, or null.
inline TransitionRecord* RecordOf(RecordHandle record) {
    return record ? *record : nullptr;
}

void SetLocalizedTitle(HWND dialog, const char* key);
void SetLocalizedItemText(HWND dialog, int controlId, const char* key);
// Title, then the texts of the DialogSpec in order, then Cancel (2), then OK (1).
void SetDialogTexts(HWND dialog, const DialogSpec& spec);

// The value of field f: the block's 16-bit number, or the default when there is no block.
int16_t FieldValue(const DialogField& field, const uint8_t* settings);
// Shows a value (sign-extended from 16 bits; unsigned form unless the field is signed), selects
// the whole text and limits the field's length.
void ShowField(HWND dialog, const DialogField& field, int16_t value);
// The field's number as typed: GetDlgItemInt in the field's form, low 16 bits.
int16_t ReadFieldValue(HWND dialog, const DialogField& field);
// Reads the fields in order into values[]. At the first one out of range: the default beep, the
// field set to lo when its value is below lo (signed) else to hi, the focus handled per `refusal`,
// and false. True when all are in range.
bool ReadCheckedFields(HWND dialog, const DialogField* fields, int count, RefusalFocus refusal,
                       int16_t* values);

// The record's settings bytes, allocating a block of `size` bytes through memoryFuncs entry 16
// when the record has none. Null when the host cannot allocate one (nothing is then written).
uint8_t* EnsureSettingsBlock(TransitionRecord& record, int32_t size);

// Places the dialog per `placement` (kHost: center_wnd_higher with the record's hostFuncs).
void PlaceDialog(HWND dialog, const TransitionRecord* record, DialogPlacement placement);
// x = (screen width - width) / 2, y = 2 * (screen height - height) / 5; size and z-order kept.
void PlaceDialogOnScreen(HWND dialog);

// OK and Cancel close through the window's close message: WM_CLOSE (1, 0) and (2, 1).
void CloseWithOk(HWND dialog);
void CloseWithCancel(HWND dialog);
// WM_CLOSE: ends the dialog with the second parameter as a signed 16-bit code; answers 1.
INT_PTR EndOnClose(HWND dialog, LPARAM lParam);

// Check boxes: a click sets the opposite state.
void ToggleCheck(HWND dialog, int controlId);

// ---- working state kept on the dialog window as the property "DREFHI" ----
inline constexpr const char16_t* kWorkingStateProperty = u"DREFHI";
// Allocates a handle of `size` bytes (memoryFuncs entry 16) and attaches it; null when the host
// cannot allocate.
Handle AttachWorkingState(HWND dialog, const TransitionRecord& record, int32_t size);
// Attaches a handle made elsewhere (Displace's handle holding the record handle).
void AttachWorkingHandle(HWND dialog, Handle handle);
Handle WorkingState(HWND dialog);
// Removes the property and frees its handle through memoryFuncs entry 28.
void ReleaseWorkingState(HWND dialog, const HostFuncs* hostFuncs);

// The rectangle of a control in the dialog's client coordinates.
RECT ControlRectInDialog(HWND dialog, int controlId);
