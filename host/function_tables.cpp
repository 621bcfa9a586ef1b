// The function tables a host hands to transitions in the record: memory, main window, offscreen
// frames, utilities and the suite broker with the frame suite.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "contract/c_runtime.h"
#include "contract/host/suites.h"
#include "contract/host/tavl.h"
#include "host/accounting.h"
#include "host/host_api.h"
#include "host/suite_broker.h"
#include "platform/headless.h"

// Provided by other host components (the image renderer, the image reader); a null entry or
// suite while one is not linked in.
const PixelFormatSuite* HostPixelFormatSuite() __attribute__((weak));
int32_t HostReadImageFile(const void* fileSpec, int32_t zero1, TavlHand frame, const Rect* bounds,
                          int32_t zero2) __attribute__((weak));
int32_t HostGetFileFilter(int32_t kind, char16_t* buffer, int32_t bufferSize) __attribute__((weak));

namespace {

// ---- memory ----

void* NewPtrImpl(int32_t size, bool zero) {
    // Checked before the cast: a negative size turned into size_t would become an enormous
    // request.
    if (size < 0) return nullptr;
    void* block = HostRawAllocate(size_t(size), zero);
    // Only a successful allocation is counted, so each count pairs with one DisposePtr of a
    // non-null block.
    if (block) HostCountUp(HostCounter::kBlock);
    return block;
}
void* NewPtr(int32_t size) {
    return NewPtrImpl(size, false);
}
void* NewPtrClear(int32_t size) {
    return NewPtrImpl(size, true);
}
void DisposePtr(void* block) {
    if (!block) return;
    HostRawFree(block);
    HostCountDown(HostCounter::kBlock);
}

// A handle is one block: the master pointer, the size, then the bytes.
struct HandleBlock {
    // Must stay the first member: a Handle is the address of this field, and GetHandleSize and
    // DisposeHandle cast it straight back to the block.
    char* master;
    int32_t size;
};

Handle NewHandleImpl(int32_t size, bool zero) {
    if (size < 0) return nullptr;
    // Rounds the header up to a multiple of 16 so that the bytes after it keep the block's
    // alignment up to 16. With 8-byte pointers the struct takes 16 bytes and (16 + 15) / 16 * 16
    // leaves 16; a struct of 8 bytes would also give 16.
    const size_t header = (sizeof(HandleBlock) + 15) / 16 * 16;
    auto* block = static_cast<HandleBlock*>(HostRawAllocate(header + size_t(size), zero));
    if (!block) return nullptr;
    // Filled in after the allocation, since a zeroed request clears the header along with the
    // bytes.
    block->master = reinterpret_cast<char*>(block) + header;
    block->size = size;
    HostCountUp(HostCounter::kHandle);
    return &block->master;
}
Handle NewHandle(int32_t size) {
    return NewHandleImpl(size, false);
}
Handle NewHandleClear(int32_t size) {
    return NewHandleImpl(size, true);
}
int32_t GetHandleSize(Handle h) {
    // The size as requested, without the header; a null handle reads as 0.
    return h ? reinterpret_cast<HandleBlock*>(h)->size : 0;
}
void DisposeHandle(Handle h) {
    if (!h) return;
    // Header and bytes are one allocation, so a single free releases both.
    HostRawFree(reinterpret_cast<HandleBlock*>(h));
    HostCountDown(HostCounter::kHandle);
}

MemoryFuncs g_memoryFuncs = {NewPtr,  nullptr,       nullptr,       DisposePtr,  NewHandle,
                             nullptr, GetHandleSize, DisposeHandle, NewPtrClear, NewHandleClear};

// ---- main window ----

// The platform's top-level window that plays the host's main window.
HWND GetMainWnd() {
    return HeadlessMainWindow();
}

WindowFuncs g_windowFuncs = {nullptr, GetMainWnd};

// ---- offscreen frames ----

TavlHand NewOffscreen(const Rect* bounds) {
    return tavlNew(bounds);
}
void DisposeOffscreen(TavlHand frame) {
    tavlDispose(frame);
}

OffscreenFuncs g_offscreenFuncs = {nullptr, nullptr, nullptr, NewOffscreen, DisposeOffscreen};

// ---- suites ----

int32_t TavlGetPixelFormat(TavlHand frame, uint32_t* format) {
    // Both the handle and the master pointer it points at must be non-null; on failure the output
    // is left unwritten.
    if (!frame || !*frame || !format) return -1;
    *format = (*frame)->pixelFormat;
    return 0;
}
const TavlSuite g_tavlSuite = {{nullptr, nullptr, nullptr, nullptr, nullptr}, TavlGetPixelFormat};

struct SuiteRow {
    std::string name;
    int32_t version;
    const void* suite;
};
struct SuiteTable {
    std::mutex mutex;
    std::vector<SuiteRow> rows;
};
SuiteTable& Suites() {
    // Built on the first call, so a registration made during another file's static initialisation
    // still finds a constructed table.
    static SuiteTable table;
    return table;
}

const void* FindSuite(const char* name, int32_t version) {
    // Built-in suites are answered before the table and without its lock, so a registered row with
    // this name and version 1 is never reached.
    if (version == 1 && std::strcmp(name, kTavlSuiteName) == 0) return &g_tavlSuite;
    // The last operand tests the weak function's address, which is null when nothing defines it;
    // calling it then would crash.
    if (version == 1 && std::strcmp(name, kPixelFormatSuiteName) == 0 && HostPixelFormatSuite)
        return HostPixelFormatSuite();
    SuiteTable& table = Suites();
    std::lock_guard<std::mutex> lock(table.mutex);
    // Searched from the newest row back: of two registrations with the same name and version, the
    // later one wins.
    for (auto it = table.rows.rbegin(); it != table.rows.rend(); ++it)
        if (it->version == version && it->name == name) return it->suite;
    return nullptr;
}

// 0 and the suite on success; an unknown name or version gives -1 and a null suite.
int32_t AcquireSuite(const char* name, int32_t version, const void** suite) {
    if (!suite) return -1;
    *suite = name ? FindSuite(name, version) : nullptr;
    // A row registered with a null suite ends here too, and counts as unknown.
    if (!*suite) return -1;
    HostCountUp(HostCounter::kSuite);
    return 0;
}
int32_t ReleaseSuite(const char* name, int32_t version) {
    // The lookup only validates the pair, so an unknown name or version leaves the count of held
    // suites unchanged.
    if (!name || !FindSuite(name, version)) return -1;
    HostCountDown(HostCounter::kSuite);
    return 0;
}

SuiteBroker g_broker = {AcquireSuite, ReleaseSuite};
SuiteBroker* GetSuiteBroker() {
    return &g_broker;
}

// The two reader entries hold the addresses of weak functions, hence null when those are not
// linked in.
UtilityFuncs g_utilityFuncs = {nullptr, nullptr, nullptr,        HostReadImageFile, nullptr,
                               nullptr, nullptr, GetSuiteBroker, HostGetFileFilter};

HostFuncs g_hostFuncs = {nullptr, &g_memoryFuncs, &g_windowFuncs, &g_offscreenFuncs,
                         &g_utilityFuncs};

}  // namespace

bool HostRegisterSuite(const char* name, int32_t version, const void* suite) {
    SuiteTable& table = Suites();
    std::lock_guard<std::mutex> lock(table.mutex);
    // The name is copied into the row, so it must not be null, but the suite is kept as a bare
    // pointer and must outlive its use by callers. Duplicates are appended, not replaced.
    table.rows.push_back({name, version, suite});
    return true;
}

HostFuncs* HostFunctionTables() {
    return &g_hostFuncs;
}

void HostSeedRandom(uint32_t seed) {
    crt::srand(seed);
}
