// The Win32 subset on Windows (through contract/win32.h): the system's own headers in place of
// the headless declarations, with the wide-character calls selected and without min/max macros.
#pragma once
#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// windows.h first: these need its types.
#include <commctrl.h>
#include <commdlg.h>
#include <windowsx.h>

#include "contract/types.h"

// Text handed to the wide-character calls: the sources keep UTF-16 as char16_t, which the
// system's WCHAR (wchar_t, also 16 bits here) holds bit for bit.
static_assert(sizeof(wchar_t) == sizeof(char16_t));
inline LPCWSTR WideText(const char16_t* text) {
    return reinterpret_cast<LPCWSTR>(text);
}
inline LPWSTR WideText(char16_t* text) {
    return reinterpret_cast<LPWSTR>(text);
}
