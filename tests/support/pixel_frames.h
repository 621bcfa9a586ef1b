// Frames and records for per-pixel transition tests: 4-byte "bgra" frames addressed in picture
// coordinates, pixels that say which image and position they came from, and one call of a
// transition's entry through its registration function.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "framework/host/tavl.h"
#include "framework/record.h"
#include "framework/registry.h"
#include "host/host_api.h"

namespace pixel_frames {

// A host frame owned by the test.
struct Frame {
    TavlHand handle = nullptr;
    int32_t width = 0, height = 0;

    Frame(int32_t w, int32_t h) : width(w), height(h) {
        handle = HostNewFrame(Rect{0, 0, w, h}, FourCC("bgra"));
    }
    ~Frame() { tavlDispose(handle); }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    // Pixel (x, y), y counted from the top picture row; rows are stored bottom-up.
    uint8_t* At(int32_t x, int32_t y) const { return MemoryRow(height - 1 - y) + 4 * x; }
    // Row n in memory order.
    uint8_t* MemoryRow(int32_t n) const {
        return static_cast<uint8_t*>(tavlGetPixels(handle)) + intptr_t(n) * tavlGetRowbytes(handle);
    }
    template <class Fn>  // fn(uint8_t* pixel, x, y)
    void Fill(Fn fn) const {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) fn(At(x, y), x, y);
    }
    void FillColour(uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
        Fill([&](uint8_t* p, int32_t, int32_t) { p[0] = b, p[1] = g, p[2] = r, p[3] = a; });
    }
};

// A pixel that encodes its source ('A', 'B' or 'D') and its position (x, y < 4096).
inline void Encode(uint8_t* p, char source, int32_t x, int32_t y) {
    p[0] = uint8_t(x);
    p[1] = uint8_t(y);
    p[2] = uint8_t((x >> 8 & 15) | (y >> 8 & 15) << 4);
    p[3] = uint8_t(source);
}
inline char SourceOf(const uint8_t* p) { return char(p[3]); }
inline int32_t OriginX(const uint8_t* p) { return p[0] | (p[2] & 15) << 8; }
inline int32_t OriginY(const uint8_t* p) { return p[1] | (p[2] >> 4) << 8; }
// Whether the pixel is the pixel (x, y) of `source`.
inline bool CameFrom(const uint8_t* p, char source, int32_t x, int32_t y) {
    return SourceOf(p) == source && OriginX(p) == x && OriginY(p) == y;
}
// "A(12,7)": where the pixel came from.
inline std::string Origin(const uint8_t* p) {
    char text[32];
    std::snprintf(text, sizeof text, "%c(%d,%d)", SourceOf(p), int(OriginX(p)), int(OriginY(p)));
    return text;
}
inline void EncodeAll(Frame& f, char source) {
    f.Fill([&](uint8_t* p, int32_t x, int32_t y) { Encode(p, source, x, y); });
}

// The entry a registration function adds.
inline TransitionEntry EntryOf(RegistrationFunction reg) {
    struct Capture : Ykt::PluginRegistry {
        TransitionEntry entry = nullptr;
        int32_t AddEntry(uint32_t, TransitionEntry e, uint16_t) override {
            entry = e;
            return 0;
        }
    } capture;
    reg(&capture, 0);
    return capture.entry;
}

// One transition and its three frames; the record points at the host's function tables.
struct Call {
    Frame a, b, destination;
    TransitionRecord record{};
    TransitionRecord* recordPtr = &record;
    TransitionEntry entry;

    Call(RegistrationFunction reg, int32_t w, int32_t h)
        : a(w, h), b(w, h), destination(w, h), entry(EntryOf(reg)) {
        record.sourceA = a.handle;
        record.sourceB = b.handle;
        record.destination = destination.handle;
        record.part = 0;
        record.total = 100;
        record.hostFuncs = HostFunctionTables();
    }
    ~Call() {
        if (record.settings) record.hostFuncs->memoryFuncs->disposeHandle(record.settings);
    }
    RecordHandle Handle() { return &recordPtr; }
    int32_t Execute(int32_t part, int32_t total) {
        record.part = part;
        record.total = total;
        return entry(0, kExecute, Handle());
    }
    // A settings block of n bytes (replacing any), filled by the caller.
    uint8_t* MakeSettings(int32_t bytes) {
        if (record.settings) record.hostFuncs->memoryFuncs->disposeHandle(record.settings);
        record.settings = record.hostFuncs->memoryFuncs->newHandle(bytes);
        return reinterpret_cast<uint8_t*>(*record.settings);
    }
    void SetSettings16(uint16_t v) {
        uint8_t* s = MakeSettings(2);
        s[0] = uint8_t(v);
        s[1] = uint8_t(v >> 8);
    }
};

// Everything the host hands out during a scope is given back by its end.
struct LeakCheck {
    HostCounts before = HostLiveCounts();
    ~LeakCheck() {
        const HostCounts after = HostLiveCounts();
        EXPECT_EQ(after.blocks, before.blocks);
        EXPECT_EQ(after.handles, before.handles);
        EXPECT_EQ(after.frames, before.frames);
        EXPECT_EQ(after.other, before.other);
    }
};

}  // namespace pixel_frames
