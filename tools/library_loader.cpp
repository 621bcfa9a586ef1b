/*
 * Wraps the system's dynamic loader in one set of functions with two bodies, Win32 calls or dlopen
 * and /proc, chosen when compiling. Paths stay UTF-8 up to these calls; the Windows half widens
 * them on the way in and turns folders and messages back on the way out. A handle from Open serves
 * Symbol until Close, after which pointers got through it must not be used.
 */
#include "tools/library_loader.h"

#ifdef _WIN32
#include "contract/win32.h"
#else
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#endif

namespace loader {

#ifdef _WIN32

namespace {
// A UTF-8 path as the wide-character calls take it, with the system's separators (the folder
// search of LoadLibraryEx needs them).
std::wstring WidePath(const std::string& text) {
    // The length -1 makes the count include the final null, so "lib" gives 4 and the last element
    // is dropped below. A failed conversion gives 0, which ends as an empty string.
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring out(size_t(n > 0 ? n : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), n);
    out.resize(out.size() - 1);
    for (wchar_t& c : out)
        if (c == L'/') c = L'\\';
    return out;
}
std::string Utf8Text(const std::wstring& text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(size_t(n > 0 ? n : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
    out.resize(out.size() - 1);
    return out;
}
}  // namespace

const char* const kModuleFileName = "transitions.dll";

std::string ExecutableDirectory() {
    std::wstring path(MAX_PATH, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    path.resize(n);
    const size_t slash = path.find_last_of(L"\\/");
    // A failed query leaves the path empty, so no separator is found and "." is the answer.
    return slash == std::wstring::npos ? "." : Utf8Text(path.substr(0, slash));
}

bool Exists(const std::string& path) {
    return GetFileAttributesW(WidePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void* Open(const std::string& path, std::string* error) {
    // No error boxes for a missing or damaged file: the command reports it on one line.
    const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    // For a full path, the flag has Windows look for the library's own dependencies in the
    // library's folder instead of the executable's.
    HMODULE library =
        LoadLibraryExW(WidePath(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    // The error mode belongs to the whole process, so it is put back whether or not the load
    // worked.
    SetErrorMode(previous);
    if (!library) {
        const DWORD code = GetLastError();
        wchar_t* message = nullptr;
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                           FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<LPWSTR>(&message), 0, nullptr);
        std::string text = message ? Utf8Text(message) : "error " + std::to_string(code);
        LocalFree(message);
        // System messages end in a line break, which would split the one-line report.
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
            text.pop_back();
        *error = text;
    }
    return library;
}

void* Symbol(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void Close(void* library) {
    FreeLibrary(static_cast<HMODULE>(library));
}

#else

const char* const kModuleFileName = "libtransitions.so";

std::string ExecutableDirectory() {
    char buffer[PATH_MAX];
    // readlink adds no final null, so the string is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return ".";
    const std::string path(buffer, size_t(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

bool Exists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

void* Open(const std::string& path, std::string* error) {
    // RTLD_NOW makes an undefined function fail here, with a message, and not at its first call.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // dlerror clears its message as it returns it, so one call is made and its result kept.
        const char* why = dlerror();
        *error = why ? why : "unknown error";
    }
    return library;
}

void* Symbol(void* library, const char* name) {
    return dlsym(library, name);
}

void Close(void* library) {
    dlclose(library);
}

#endif

}  // namespace loader
