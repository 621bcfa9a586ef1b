// Scripts of user actions run against a modal dialog, one action each time the dialog waits for
// the user. One action per line; a '#' at the start of a line or after a space begins a comment.
//   type ID [TEXT]   set edit ID's text as setting its window text does (no text limit), which
//                    sends its change notification; without TEXT the field is emptied
//   keys ID TEXT     type TEXT at the keyboard into edit ID (the text limit applies)
//   leave ID         move the focus out of control ID (its kill-focus notification)
//   click ID         click push button, radio button or check box ID
//   slide ID POS     move trackbar ID to POS (the scroll message)
//   choose ID INDEX  select item INDEX of drop-down list ID
//   press X,Y        left mouse press at client coordinates
//   file [PATH]      the next open-file dialog answers PATH (without PATH, or with the word
//                    "cancel": it is cancelled)
//   paint            repaint the dialog
//   close            the window's close box
//   pixel X,Y        print "X,Y: RRGGBB", the painted client pixel (red, green, blue in hex)
//   show ID | show title   print "ID: TEXT", "ID: checked"/"ID: unchecked", "ID: POS" or
//                    "ID: INDEX" by the control's kind; "title: TEXT" for the window title
//   pick R,G,B       in the host's colour picker (open over the dialog), choose that colour and OK
#pragma once
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/headless.h"

struct ScriptAction {
    enum Kind {
        kType,
        kKeys,
        kLeave,
        kClick,
        kSlide,
        kChoose,
        kPress,
        kPaint,
        kClose,
        kFile,
        kPixel,
        kShow,
        kShowTitle,
        kPick
    };
    Kind kind;
    int line;  // 1-based line of the script
    int id = 0;
    int value = 0;  // POS, INDEX, or X
    int y = 0;
    std::u16string text;
};

struct DialogScript {
    std::vector<ScriptAction> actions;
};

// False for a line that is not an action; `error` is then "line N: what".
bool ParseDialogScript(const std::string& text, DialogScript* script, std::string* error);

// The state of a script running against dialogs.
struct ScriptRun {
    const DialogScript* script = nullptr;
    std::ostream* out = nullptr;  // where show writes; null: nowhere
    size_t next = 0;              // the next action
    std::string error;            // "line N: ..." when an action could not be done
    // Called once with the waiting dialog when the script has run out, before its close box is
    // pressed (a screenshot, say).
    std::function<void(HWND dialog)> atEnd;
};

// A modal driver doing one action of the run per call; false when the script has run out or an
// action failed (run.error), so the dialog's close box is pressed.
ModalDriver ScriptDriver(ScriptRun& run);

// Installs a script as the modal driver for its lifetime, restoring the previous one after.
struct ScopedDialogScript {
    DialogScript script;
    ScriptRun run;
    ModalDriver previous;
    explicit ScopedDialogScript(DialogScript s, std::ostream* out = nullptr);
    ~ScopedDialogScript();
    ScopedDialogScript(const ScopedDialogScript&) = delete;
    ScopedDialogScript& operator=(const ScopedDialogScript&) = delete;
};
