// The per-call record the host hands to every transition entry, and the host function tables
// reached through it. The layout is binding: the offsets below are those of a 32-bit build; a
// 64-bit build keeps the same field order with natural alignment.
#pragma once
#include <cstddef>
#include <cstdint>

#include "contract/types.h"

struct ShapeRegion;

// ---- host function tables (each entry a C-convention function pointer) ----

// memoryFuncs: blocks and handles counted by the host.
struct MemoryFuncs {
    void* (*newPtr)(int32_t size);          // 0: block of n bytes, or null
    void* reserved4;                        // 4
    void* reserved8;                        // 8
    void (*disposePtr)(void* block);        // 12
    Handle (*newHandle)(int32_t size);      // 16: handle of n bytes (settings blocks), or null
    void* reserved20;                       // 20
    int32_t (*getHandleSize)(Handle h);     // 24
    void (*disposeHandle)(Handle h);        // 28
    void* (*newPtrClear)(int32_t size);     // 32: zero-filled block, or null
    Handle (*newHandleClear)(int32_t size); // 36: zero-filled handle, or null
};

struct WindowFuncs {
    void* reserved0;
    HWND (*getMainWnd)();  // 4: the host's main window
};

struct OffscreenFuncs {
    void* reserved0;
    void* reserved4;
    void* reserved8;
    TavlHand (*newOffscreen)(const Rect* bounds);  // 12: frame for the rectangle, or null
    void (*disposeOffscreen)(TavlHand frame);      // 16
};

// The suite broker: its first entry acquires a suite by name and version.
struct SuiteBroker {
    int32_t (*acquireSuite)(const char* name, int32_t version, const void** suite);  // 0 on success
    int32_t (*releaseSuite)(const char* name, int32_t version);
};

struct UtilityFuncs {
    void* reserved0;
    void* reserved4;
    void* reserved8;
    // 12: read an image file into a frame: (file specification, 0, frame, frame bounds, 0) -> 0 on success.
    int32_t (*readImageFile)(const void* fileSpec, int32_t zero1, TavlHand frame, const Rect* bounds,
                             int32_t zero2);
    void* reserved16;
    void* reserved20;
    void* reserved24;
    SuiteBroker* (*getSuiteBroker)();  // 28
    // 32: file-type filter string for the open-file dialog; kind 1 = still images. 0 on success.
    int32_t (*getFileFilter)(int32_t kind, char16_t* buffer, int32_t bufferSize);
};

struct HostFuncs {
    void* reserved0;
    MemoryFuncs* memoryFuncs;        // 4
    WindowFuncs* windowFuncs;        // 8
    OffscreenFuncs* offscreenFuncs;  // 12
    UtilityFuncs* utilityFuncs;      // 16
};

// ---- drawing callbacks ----

using StretchRectToQuadProc = int32_t (*)(TavlHand image, TavlHand destination, const Rect* source,
                                          const IntQuad* quad);
using StretchRectToFixedQuadProc = int32_t (*)(TavlHand image, TavlHand destination,
                                               const Rect* source, const FixedQuad* quad);
using MapQuadToQuadProc = int32_t (*)(TavlHand image, TavlHand destination,
                                      const FixedQuad* source, const FixedQuad* quad);

// 32-bit hosts pack this table on 2-byte boundaries, which puts the callbacks at 34, 58 and 62.
#if UINTPTR_MAX == 0xffffffffu
#pragma pack(push, 2)
#endif
struct DrawProcs {
    uint16_t version;
    void* reserved2[8];
    StretchRectToQuadProc stretchRectToQuad;  // 34
    void* reserved38[5];
    StretchRectToFixedQuadProc stretchRectToFixedQuad;  // 58
    MapQuadToQuadProc mapQuadToQuad;                     // 62
};
#if UINTPTR_MAX == 0xffffffffu
#pragma pack(pop)
#endif

// ---- the record ----

struct TransitionRecord {
    Handle settings;    // 0: the transition's settings block, null before the first setup
    TavlHand sourceA;   // 4: image A, outgoing
    TavlHand sourceB;   // 8: image B, incoming
    TavlHand destination;  // 12
    int32_t part;       // 16: 0 <= part <= total
    int32_t total;      // 20: > 0
    uint8_t unused24;
    uint8_t direction;  // 25: one direction bit
    uint8_t unused26[2];
    int32_t startX, startY;    // 28, 32
    int32_t endX, endY;        // 36, 40
    int32_t centerX, centerY;  // 44, 48
    uint8_t unused52[8];
    DrawProcs* drawProcs;  // 60
    uint8_t unused64[2];
    uint16_t sizeFlags;    // 66
    uint8_t qualityFlags;  // 68: bit 0 selects renderer quality 1 instead of 4
    uint8_t unused69[7];
    HostFuncs* hostFuncs;  // 76
    uint8_t unused80[40];
    uint32_t pixelFormat;  // 120: out, getPixelFormat
    int32_t formatIndex;   // 124: in, getPixelFormat
    uint8_t unused128[16];
    uint32_t pluginId;     // 144
};
using RecordHandle = TransitionRecord**;

#if UINTPTR_MAX == 0xffffffffu
static_assert(offsetof(TransitionRecord, sourceA) == 4);
static_assert(offsetof(TransitionRecord, destination) == 12);
static_assert(offsetof(TransitionRecord, part) == 16);
static_assert(offsetof(TransitionRecord, direction) == 25);
static_assert(offsetof(TransitionRecord, startX) == 28);
static_assert(offsetof(TransitionRecord, centerY) == 48);
static_assert(offsetof(TransitionRecord, drawProcs) == 60);
static_assert(offsetof(TransitionRecord, sizeFlags) == 66);
static_assert(offsetof(TransitionRecord, qualityFlags) == 68);
static_assert(offsetof(TransitionRecord, hostFuncs) == 76);
static_assert(offsetof(TransitionRecord, pixelFormat) == 120);
static_assert(offsetof(TransitionRecord, formatIndex) == 124);
static_assert(offsetof(TransitionRecord, pluginId) == 144);
static_assert(offsetof(DrawProcs, stretchRectToQuad) == 34);
static_assert(offsetof(DrawProcs, stretchRectToFixedQuad) == 58);
static_assert(offsetof(DrawProcs, mapQuadToQuad) == 62);
static_assert(offsetof(HostFuncs, utilityFuncs) == 16);
static_assert(offsetof(MemoryFuncs, newPtrClear) == 32);
static_assert(offsetof(MemoryFuncs, newHandleClear) == 36);
static_assert(offsetof(UtilityFuncs, getSuiteBroker) == 28);
static_assert(offsetof(UtilityFuncs, getFileFilter) == 32);
static_assert(offsetof(OffscreenFuncs, disposeOffscreen) == 16);
static_assert(offsetof(TavlHeader, rowBytes) == 16);
static_assert(offsetof(TavlHeader, pixels) == 24);
#endif

// ---- the entry protocol ----

// (reserved, selector, record handle) -> result. Only the low 16 bits of the selector are read.
using TransitionEntry = int32_t (*)(int32_t reserved, int32_t selector, RecordHandle record);

enum Selector : int16_t {
    kExecute = 0,
    kSetup = 1,
    kGetPixelFormat = 7,
};

// Direction bits, clockwise from the top edge, then from the top-right corner.
enum Direction : uint8_t {
    kTop = 0x01,
    kRight = 0x02,
    kBottom = 0x04,
    kLeft = 0x08,
    kTopRight = 0x10,
    kBottomRight = 0x20,
    kBottomLeft = 0x40,
    kTopLeft = 0x80,
};
