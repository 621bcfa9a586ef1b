// The module's resource routines as the transition units call them: settings dialogs chosen for
// the host's user-interface language, and localized texts. Implemented in module/resources.cpp
// through the module object of module/module_state.h.
#pragma once
#include <cstdint>

#include "framework/host/tlkcore.h"
#include "platform/windows.h"

// Offset of the dialog template for a language id: French 1, German 2, Japanese 3, Spanish 4,
// Italian 5, Korean 6, any other 0.
uint16_t DialogLanguageOffset(uint16_t languageId);

// The template for base id + the language's offset, else the base template; runs it modally.
// Result: the dialog's end code, or -1 when neither template exists.
int32_t RunLocalizedDialog(uint16_t baseId, HWND owner, DLGPROC dialogProc, LPARAM initParam);

// The template id RunLocalizedDialog would load for this base id now (the base id itself when
// the language has no variant), or -1 when neither exists.
int32_t LocalizedDialogId(uint16_t baseId);

// The module's native instance, for host operations that read its resources (Bmp2Tavl); null
// while the library is not attached.
HINSTANCE ModuleInstance();

// "$$$/Quillon/Transitions/Key/Item=Default text" -> the text for the current language.
tlkcore::UTF16String LocalizeText(const char* key);
