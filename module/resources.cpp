// The resource routines of the transition units: localized dialogs and texts.
#include "framework/core/resources.h"

#include "contract/host/hvn.h"
#include "module/module_state.h"

namespace {

constexpr uint16_t kDialogResourceType = 5;

// The template resource for an id, or null; `module` keeps the object alive meanwhile.
const void* LoadTemplate(HVN::ObjectPtr<HVN::Module>& module, uint16_t id) {
    if (!module) return nullptr;
    uint32_t size = 0;
    return module->LoadResource(id, HVN::IntResourceType(kDialogResourceType), &size);
}

}  // namespace

uint16_t DialogLanguageOffset(uint16_t languageId) {
    using namespace HVN;
    if (languageId == MakeLangID(kLangFrench, kSubLangFrench)) return 1;
    if (languageId == MakeLangID(kLangGerman, kSubLangGerman)) return 2;
    if (languageId == MakeLangID(kLangJapanese, kSubLangDefault)) return 3;
    if (languageId == MakeLangID(kLangSpanish, kSubLangSpanish)) return 4;
    if (languageId == MakeLangID(kLangItalian, kSubLangItalian)) return 5;
    if (languageId == MakeLangID(kLangKorean, kSubLangKorean)) return 6;
    return 0;
}

int32_t LocalizedDialogId(uint16_t baseId) {
    HVN::ObjectPtr<HVN::Module> module = ResourceModule();
    const uint16_t id = uint16_t(baseId + DialogLanguageOffset(HVN::GetLanguageID()));
    for (uint16_t candidate : {id, baseId}) {
        if (const void* bytes = LoadTemplate(module, candidate)) {
            module->ReleaseResource(bytes);
            return candidate;
        }
    }
    return -1;
}

int32_t RunLocalizedDialog(uint16_t baseId, HWND owner, DLGPROC dialogProc, LPARAM initParam) {
    HVN::ObjectPtr<HVN::Module> module = ResourceModule();
    const uint16_t id = uint16_t(baseId + DialogLanguageOffset(HVN::GetLanguageID()));
    const void* bytes = LoadTemplate(module, id);
    if (!bytes) bytes = LoadTemplate(module, baseId);
    if (!bytes) return -1;
#ifdef _WIN32
    // The trackbar class is registered before a dialog that may hold one is made (once is enough;
    // again costs nothing), not in the library's attach.
    const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
#endif
    const INT_PTR result =
        DialogBoxIndirectParamW(module->GetNativeModule(), static_cast<LPCDLGTEMPLATEW>(bytes),
                                owner, dialogProc, initParam);
    module->ReleaseResource(bytes);
    return int32_t(result);
}

HINSTANCE ModuleInstance() {
    HVN::ObjectPtr<HVN::Module> module = ResourceModule();
    return module ? module->GetNativeModule() : nullptr;
}

tlkcore::UTF16String LocalizeText(const char* key) {
    tlkcore::UTF16String text;
    if (tlkcore::config::Localizer* localizer = tlkcore::config::Localizer::Get())
        localizer->Lookup(&text, key);
    return text;
}
