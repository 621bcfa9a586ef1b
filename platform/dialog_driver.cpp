/*
 * Turns script text into a list of actions and plays them against a modal dialog through the
 * headless calls. ParseDialogScript converts the text line by line and stops at the first bad one.
 * ScriptDriver then wraps a ScriptRun in a callable that performs one action per call; run.next is
 * the position and run.error, once set, ends the run. ScopedDialogScript owns both the script and
 * the run, and keeps that callable installed for as long as it lives.
 */
#include "platform/dialog_driver.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <utility>

namespace {

// Dropping '\r' lets scripts with Windows line endings parse the same. Text that is entirely blank
// becomes the empty string.
std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// The line without its comment: from a '#' at the start or after a space or tab.
std::string StripComment(const std::string& line) {
    // A '#' inside a word is kept: "type 5 a#b" keeps its whole text, while "type 5 a #b" is cut
    // to "type 5 a ".
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
            return line.substr(0, i);
    return line;
}

// The whole string must be a decimal number that fits an int: "12" passes, "12x" and "" do not. On
// failure *out keeps its old value.
bool ParseInt(const std::string& s, int* out) {
    if (s.empty()) return false;
    // strtol sets errno on overflow but does not clear it on success, so a stale value would
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (errno || *end || v < INT_MIN || v > INT_MAX) return false;
    *out = int(v);
    return true;
}

// Splits off the first word; the rest keeps its inner spaces.
std::string FirstWord(const std::string& s, std::string* rest) {
    const size_t end = s.find_first_of(" \t");
    if (end == std::string::npos) {
        // `rest` must not be the same string as `s`, because it is written before the word is
        // taken from `s`.
        rest->clear();
        return s;
    }
    *rest = Trim(s.substr(end));
    return s.substr(0, end);
}

// A blank or comment-only line succeeds with *empty set and the action untouched, so the caller
// must test *empty before storing it. On failure `why` holds the reason without the line number,
// which the caller adds.
bool ParseLine(const std::string& raw, int lineNumber, ScriptAction* action, bool* empty,
               std::string* why) {
    const std::string line = Trim(StripComment(raw));
    *empty = line.empty();
    if (*empty) return true;
    std::string rest;
    const std::string verb = FirstWord(line, &rest);
    action->line = lineNumber;
    // Takes the id from the front of `rest` and leaves whatever follows it in `tail`, where each
    // verb decides whether more text is required, optional or refused.
    auto needId = [&](std::string* tail) {
        const std::string id = FirstWord(rest, tail);
        if (!ParseInt(id, &action->id)) {
            *why = verb + " needs a control id";
            return false;
        }
        return true;
    };
    std::string tail;
    if (verb == "type" || verb == "keys") {
        action->kind = verb == "type" ? ScriptAction::kType : ScriptAction::kKeys;
        if (!needId(&tail)) return false;
        if (action->kind == ScriptAction::kKeys && tail.empty()) {
            *why = "keys needs the text to type";
            return false;
        }
        action->text = Utf8ToUtf16(tail);
        return true;
    }
    if (verb == "leave" || verb == "click") {
        action->kind = verb == "leave" ? ScriptAction::kLeave : ScriptAction::kClick;
        if (!needId(&tail)) return false;
        if (!tail.empty()) {
            *why = verb + " takes only a control id";
            return false;
        }
        return true;
    }
    if (verb == "slide" || verb == "choose") {
        action->kind = verb == "slide" ? ScriptAction::kSlide : ScriptAction::kChoose;
        // "slide 7 40" gives id 7 and value 40. "slide 7 40 2" fails, since the remaining "40 2"
        // is not one whole number.
        if (!needId(&tail)) return false;
        if (!ParseInt(tail, &action->value)) {
            *why = verb == "slide" ? "slide needs a control id and a position"
                                   : "choose needs a control id and an item index";
            return false;
        }
        return true;
    }
    if (verb == "press" || verb == "pixel") {
        action->kind = verb == "press" ? ScriptAction::kPress : ScriptAction::kPixel;
        // X travels in `value` and Y in `y`. Each side of the comma is trimmed, so "press 10, 20"
        // works too.
        const size_t comma = rest.find(',');
        if (comma == std::string::npos || !ParseInt(Trim(rest.substr(0, comma)), &action->value) ||
            !ParseInt(Trim(rest.substr(comma + 1)), &action->y)) {
            *why = verb + " needs client coordinates X,Y";
            return false;
        }
        return true;
    }
    if (verb == "file") {
        action->kind = ScriptAction::kFile;
        action->text = rest == "cancel" ? std::u16string() : Utf8ToUtf16(rest);
        return true;
    }
    if (verb == "paint" || verb == "close") {
        action->kind = verb == "paint" ? ScriptAction::kPaint : ScriptAction::kClose;
        if (!rest.empty()) {
            *why = verb + " takes no argument";
            return false;
        }
        return true;
    }
    if (verb == "pick") {
        action->kind = ScriptAction::kPick;
        // With no comma at all, first + 1 wraps to 0 and the second search is still well defined;
        // the test below then rejects the line before any substr uses the positions.
        const size_t first = rest.find(','), second = rest.find(',', first + 1);
        int blue = 0;
        if (first == std::string::npos || second == std::string::npos ||
            !ParseInt(Trim(rest.substr(0, first)), &action->value) ||
            !ParseInt(Trim(rest.substr(first + 1, second - first - 1)), &action->y) ||
            !ParseInt(Trim(rest.substr(second + 1)), &blue)) {
            *why = "pick needs a colour R,G,B";
            return false;
        }
        // Blue is carried in `id`, as the action has no third coordinate: "pick 255,128,0" becomes
        // value 255, y 128, id 0. Perform puts them back together in that order.
        action->id = blue;
        return true;
    }
    if (verb == "show") {
        if (rest == "title") {
            action->kind = ScriptAction::kShowTitle;
            return true;
        }
        action->kind = ScriptAction::kShow;
        if (!ParseInt(rest, &action->id)) {
            *why = "show needs a control id or \"title\"";
            return false;
        }
        return true;
    }
    *why = "unknown action \"" + verb + "\"";
    return false;
}

// Formats the state that matters for the control's kind: checked or not, a position, a selected
// index, or otherwise the window text. Perform has already established that the control exists.
std::string ShowControl(HWND dialog, int id) {
    const std::string head = std::to_string(id) + ": ";
    switch (HeadlessControlKind(dialog, id)) {
        case ControlKind::kCheckBox:
        case ControlKind::kRadioButton:
        case ControlKind::kPushButton:
            return head + (HeadlessChecked(dialog, id) ? "checked" : "unchecked");
        case ControlKind::kTrackbar:
            return head + std::to_string(HeadlessTrackbarPosition(dialog, id));
        case ControlKind::kComboBox:
        case ControlKind::kListBox:
            return head + std::to_string(HeadlessListSelection(dialog, id));
        default:
            return head + Utf16ToUtf8(HeadlessWindowText(GetDlgItem(dialog, id)));
    }
}

// Does one action; false with `error` when the dialog has no such control of that kind.
bool Perform(HWND dialog, const ScriptAction& a, std::ostream* out, std::string* error) {
    auto fail = [&](const char* what) {
        *error = "line " + std::to_string(a.line) + ": " + what + " " + std::to_string(a.id);
        return false;
    };
    switch (a.kind) {
        case ScriptAction::kType:
            return HeadlessType(dialog, a.id, a.text) || fail("no edit control");
        case ScriptAction::kKeys:
            return HeadlessKeys(dialog, a.id, a.text) || fail("no edit control");
        case ScriptAction::kLeave:
            return HeadlessLeave(dialog, a.id) || fail("no control");
        case ScriptAction::kClick:
            return HeadlessClick(dialog, a.id) || fail("no button");
        case ScriptAction::kSlide:
            return HeadlessSlide(dialog, a.id, a.value) || fail("no trackbar");
        case ScriptAction::kChoose:
            // This message names the item as well as the control, which `fail` cannot do.
            if (HeadlessChoose(dialog, a.id, a.value)) return true;
            *error = "line " + std::to_string(a.line) + ": no drop-down list " +
                     std::to_string(a.id) + " with an item " + std::to_string(a.value);
            return false;
        case ScriptAction::kPress:
            // Press, paint and close yield no result to test here, so these actions count as done.
            HeadlessPress(dialog, a.value, a.y);
            return true;
        case ScriptAction::kPaint:
            HeadlessPaint(dialog);
            return true;
        case ScriptAction::kClose:
            HeadlessCloseBox(dialog);
            return true;
        case ScriptAction::kPixel: {
            const COLORREF c = HeadlessClientPixel(dialog, a.value, a.y);
            if (c == CLR_INVALID) {
                *error = "line " + std::to_string(a.line) + ": " + std::to_string(a.value) + "," +
                         std::to_string(a.y) + " is outside the client area";
                return false;
            }
            // Each channel is one byte and prints as two digits, so six digits and the terminator
            // fit. Red 255, green 128, blue 0 gives "FF8000".
            char hex[8];
            std::snprintf(hex, sizeof hex, "%02X%02X%02X", GetRValue(c), GetGValue(c),
                          GetBValue(c));
            if (out) *out << a.value << "," << a.y << ": " << hex << "\n";
            return true;
        }
        case ScriptAction::kFile:
            // This just stores the answer, so the script line must come before the action that
            // opens the file dialog.
            HeadlessSetOpenFileAnswer(a.text);
            return true;
        case ScriptAction::kShow:
            // The control is checked even when there is no output stream, so a wrong id fails the
            // script either way.
            if (!GetDlgItem(dialog, a.id)) return fail("no control");
            if (out) *out << ShowControl(dialog, a.id) << "\n";
            return true;
        case ScriptAction::kShowTitle:
            if (out) *out << "title: " << Utf16ToUtf8(HeadlessWindowText(dialog)) << "\n";
            return true;
        case ScriptAction::kPick: {
            // The colour picker's fields 10, 11 and 12 take red, green and blue.
            const int channels[3] = {a.value, a.y, a.id};
            // All three fields are filled before OK is clicked, and the first one missing ends the
            // action.
            for (int i = 0; i < 3; ++i)
                if (!HeadlessType(dialog, 10 + i, Utf8ToUtf16(std::to_string(channels[i]))))
                    return fail("no colour picker open: no field");
            return HeadlessClick(dialog, IDOK) || fail("no colour picker open: no button");
        }
    }
    return true;
}

}  // namespace

bool ParseDialogScript(const std::string& text, DialogScript* script, std::string* error) {
    // After a failure the list still holds the actions from the lines before the bad one.
    script->actions.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so reported numbers match the script text.
        ++number;
        ScriptAction action{};
        bool empty = false;
        std::string why;
        if (!ParseLine(line, number, &action, &empty, &why)) {
            if (error) *error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
        if (!empty) script->actions.push_back(std::move(action));
    }
    return true;
}

// The callable keeps a reference to `run`, so the run must outlive it and stay at the same
// address. Once run.error is set, further calls do nothing and return false.
ModalDriver ScriptDriver(ScriptRun& run) {
    return [&run](HWND dialog) {
        if (!run.script || !run.error.empty()) return false;
        if (run.next >= run.script->actions.size()) {
            // The hook is taken out of the run before it is called, so later calls at the end of
            // the script cannot run it again.
            if (auto atEnd = std::exchange(run.atEnd, nullptr)) atEnd(dialog);
            return false;
        }
        // The position advances before the action runs. If the action opens another dialog that
        // calls this driver in turn, the nested call gets the following action instead of
        // repeating this one.
        const ScriptAction& a = run.script->actions[run.next++];
        return Perform(dialog, a, run.out, &run.error);
    };
}

// The run points at this object's own script and the installed driver refers to its own run, so
// the object has to stay where it was built; the deleted copy operations ensure that.
ScopedDialogScript::ScopedDialogScript(DialogScript s, std::ostream* out) : script(std::move(s)) {
    run.script = &script;
    run.out = out;
    previous = HeadlessSetModalDriver(ScriptDriver(run));
}

// This body runs before the members are destroyed, so the driver is replaced while its run still
// exists. Nested scopes must end in reverse order for each to restore the right driver.
ScopedDialogScript::~ScopedDialogScript() {
    HeadlessSetModalDriver(std::move(previous));
}
