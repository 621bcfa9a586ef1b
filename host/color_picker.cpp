// The host's colour picker: a small modal dialog of three number fields (red, green, blue, 0 to
// 255) over the platform's dialog services, built from an in-memory template.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "contract/host/utility.h"
#include "contract/win32.h"

namespace {

// The edit fields' ids must stay consecutive in this order, because PickerTemplate numbers them
// kRed + i.
constexpr int kRed = 10, kGreen = 11, kBlue = 12;

// A classic in-memory dialog template (DLGTEMPLATE and its items).
struct TemplateWriter {
    std::vector<uint16_t> words;
    void Word(uint16_t w) { words.push_back(w); }
    // Low word first, the order in which Windows reads a 32-bit value from memory.
    void Dword(uint32_t d) { Word(uint16_t(d)), Word(uint16_t(d >> 16)); }
    void Text(const char16_t* s) {
        for (; *s; ++s) Word(uint16_t(*s));
        Word(0);
    }
    // Each item of a dialog template must start on a 4-byte boundary. An odd count of 16-bit words
    // means the last text ended halfway, so one zero word pads it.
    void AlignDword() {
        if (words.size() % 2) Word(0);
    }
    void Item(uint32_t style, int16_t x, int16_t y, int16_t cx, int16_t cy, uint16_t id,
              uint16_t classAtom, const char16_t* title) {
        AlignDword();
        Dword(style | WS_CHILD | WS_VISIBLE);
        Dword(0);
        for (int16_t v : {x, y, cx, cy}) Word(uint16_t(v));
        Word(id);
        // 0xFFFF announces that the window class follows as a predefined atom instead of a string.
        Word(0xFFFF);
        Word(classAtom);
        Text(title);
        Word(0);  // no creation data
    }
};

std::vector<uint16_t> PickerTemplate() {
    TemplateWriter t;
    t.Dword(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    t.Dword(0);
    // Must equal the number of Item calls below: three label and field pairs plus two buttons. A
    // different count makes Windows misread the template.
    t.Word(8);  // items
    for (int16_t v : {0, 0, 160, 90}) t.Word(uint16_t(v));
    t.Word(0);  // no menu
    t.Word(0);  // the standard dialog class
    t.Text(u"Color");
    const char16_t* labels[3] = {u"Red:", u"Green:", u"Blue:"};
    for (int i = 0; i < 3; ++i) {
        t.Item(0, 8, int16_t(10 + 18 * i), 40, 12, uint16_t(1000 + i), 0x82, labels[i]);
        // Row 1, green, puts its field at y = 8 + 18 = 26 with id 11, its label two units lower at
        // 28.
        t.Item(WS_TABSTOP | WS_BORDER, 52, int16_t(8 + 18 * i), 40, 14, uint16_t(kRed + i), 0x81, u"");
    }
    t.Item(WS_TABSTOP | BS_DEFPUSHBUTTON, 104, 8, 48, 14, IDOK, 0x80, u"OK");
    t.Item(WS_TABSTOP, 104, 28, 48, 14, IDCANCEL, 0x80, u"Cancel");
    return t.words;
}

struct PickerState {
    COLORREF colour;
};

INT_PTR CALLBACK PickerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG has stored the property, since a dialog receives some messages
    // before that one.
    auto* state = reinterpret_cast<PickerState*>(GetPropW(dialog, WideText(u"PickerState")));
    switch (message) {
        case WM_INITDIALOG:
            state = reinterpret_cast<PickerState*>(lParam);
            SetPropW(dialog, WideText(u"PickerState"), state);
            SetDlgItemInt(dialog, kRed, GetRValue(state->colour), FALSE);
            SetDlgItemInt(dialog, kGreen, GetGValue(state->colour), FALSE);
            SetDlgItemInt(dialog, kBlue, GetBValue(state->colour), FALSE);
            // Three characters still let 999 through, so the OK branch limits the value again.
            for (int id : {kRed, kGreen, kBlue}) SendDlgItemMessageW(dialog, id, EM_LIMITTEXT, 3, 0);
            return 1;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK && state) {
                auto channel = [&](int id) {
                    // Empty or unreadable text comes back as 0, and 999 becomes 255 before the
                    // cast to BYTE could wrap it.
                    return BYTE(std::min<UINT>(GetDlgItemInt(dialog, id, nullptr, FALSE), 255));
                };
                state->colour = RGB(channel(kRed), channel(kGreen), channel(kBlue));
                // A window property has to be removed before its window is destroyed, so each path
                // that ends the dialog does this first.
                RemovePropW(dialog, WideText(u"PickerState"));
                EndDialog(dialog, 1);
                return 1;
            }
            // The state is left untouched here; only the 0 passed to EndDialog tells qkColorPicker
            // that nothing was chosen.
            if (LOWORD(wParam) == IDCANCEL) {
                RemovePropW(dialog, WideText(u"PickerState"));
                EndDialog(dialog, 0);
                return 1;
            }
            return 0;
        case WM_CLOSE:
            RemovePropW(dialog, WideText(u"PickerState"));
            EndDialog(dialog, 0);
            return 1;
        default:
            return 0;
    }
}

}  // namespace

int32_t qkColorPicker(const void* /*title*/, const uint32_t* current, uint32_t* result) {
    // The mask drops the top byte, leaving red in the lowest byte, then green and blue. Without a
    // current colour the fields start at black.
    PickerState state{current ? COLORREF(*current & 0xFFFFFF) : 0};
    const std::vector<uint16_t> bytes = PickerTemplate();
    // The call returns only once the dialog has closed, so the template and the state can live on
    // this stack frame. A dialog that could not be created does not return 1 and so counts as
    // cancelled.
    const INT_PTR chosen = DialogBoxIndirectParamW(
        nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()), nullptr, PickerProc,
        reinterpret_cast<LPARAM>(&state));
    // Cancelling keeps the current colour, so a caller that takes the result as the new colour
    // loses nothing.
    if (result) *result = chosen == 1 ? state.colour : (current ? *current : 0);
    return chosen == 1 ? 1 : 0;
}
