// The library's entry point on Windows.
#include "module/module_state.h"
#include "contract/module_image.h"
#include "contract/win32.h"

// Runs under the loader lock, so it does only this: on attach, the host's module object for this
// library is made (one small block and one object from host.dll, which the loader has initialized
// before us since we import from it) and held by the registry's and the resource loaders'
// handles; on detach both handles are released. No library is loaded, no thread, window or
// synchronization object is made and nothing waits. The common controls the dialogs use are
// registered when a dialog is about to open, not here. Thread attach and detach are not needed.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    switch (reason) {
        case DLL_PROCESS_ATTACH:
            DisableThreadLibraryCalls(instance);
            return ModuleEntryPoint(instance, kProcessAttach);
        case DLL_PROCESS_DETACH:
            return ModuleEntryPoint(instance, kProcessDetach);
        default:
            return TRUE;
    }
}
