// The module's resource routines as the transition units call them: settings dialogs chosen for
// the host's user-interface language, and localized texts. Implemented by the module
// (module/resources.cpp, module/entry.cpp), which owns the handle to the host's module object.
#pragma once
#include <cstdint>

#include "contract/host/hvn.h"
#include "contract/host/tlkcore.h"
#include "contract/win32.h"

// The resource loaders' handle to the host's module object (lookup tables, dialogs, texts); empty
// while the library is not attached.
HVN::ObjectPtr<HVN::Module>& ResourceModule();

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
