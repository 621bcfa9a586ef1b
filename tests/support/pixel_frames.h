// Per-pixel transition tests on 4-byte "bgra" frames: a TestRecord (test_host.h) with byte views
// of its three frames in picture coordinates, the transition's entry found by its key, and
// checks that say where a pixel came from (patterns.h).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "contract/host/tavl.h"
#include "contract/record.h"
#include "framework/core/registry.h"
#include "tests/support/patterns.h"
#include "tests/support/test_host.h"

namespace pixel_frames {

// The bytes of a "bgra" frame: blue, green, red and alpha in memory order.
struct FrameBytes {
    TavlHand handle = nullptr;
    int32_t width = 0, height = 0;

    explicit FrameBytes(TavlHand frame) : handle(frame) {
        Rect bounds;
        tavlGetBounds(frame, &bounds);
        width = bounds.right - bounds.left;
        height = bounds.bottom - bounds.top;
    }
    // Row n in memory order (rows are stored bottom-up).
    uint8_t* MemoryRow(int32_t n) const {
        return static_cast<uint8_t*>(tavlGetPixels(handle)) + intptr_t(n) * tavlGetRowbytes(handle);
    }
    // Pixel (x, y), y counted from the top picture row.
    uint8_t* At(int32_t x, int32_t y) const { return MemoryRow(height - 1 - y) + 4 * x; }
    template <class Fn>  // fn(uint8_t* pixel, x, y)
    void Fill(Fn fn) const {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) fn(At(x, y), x, y);
    }
    void FillColour(uint8_t b, uint8_t g, uint8_t r, uint8_t a) const {
        Fill([&](uint8_t* p, int32_t, int32_t) { p[0] = b, p[1] = g, p[2] = r, p[3] = a; });
    }
    void CopyFrom(const FrameBytes& other) const {
        Fill([&](uint8_t* p, int32_t x, int32_t y) {
            for (int i = 0; i < 4; ++i) p[i] = other.At(x, y)[i];
        });
    }
};

// A frame of the test's own, for reference pictures.
struct OwnFrame {
    TavlHand handle;
    FrameBytes bytes;
    OwnFrame(int32_t w, int32_t h)
        : handle(HostNewFrame(Rect{0, 0, w, h}, FourCC("bgra"))), bytes(handle) {}
    ~OwnFrame() { tavlDispose(handle); }
    OwnFrame(const OwnFrame&) = delete;
    OwnFrame& operator=(const OwnFrame&) = delete;
};

// The entry a registration function adds. Naming the function links its unit into the test.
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

// One transition with frames A and B patterned 'A' and 'B' and the destination patterned 'C' (so
// an undrawn pixel shows as C at its own place).
struct Call {
    TestRecord host;
    TransitionRecord& record;
    FrameBytes a, b, destination;
    TransitionEntry entry;

    Call(RegistrationFunction reg, int32_t w, int32_t h)
        : host(w, h),
          record(host.rec),
          a(host.a),
          b(host.b),
          destination(host.dest),
          entry(EntryOf(reg)) {
        PaintPattern(host.dest, 'C');
    }
    RecordHandle Handle() { return host.handle(); }
    int32_t Execute(int32_t part, int32_t total) {
        record.part = part;
        record.total = total;
        return host.Run(entry, kExecute);
    }
    void SetSettings16(uint16_t v) { host.SetSettings({uint8_t(v), uint8_t(v >> 8)}); }
};

// ---- pixels that carry their source and position in their bytes ----
// For tests that fill 4-byte frames byte by byte: byte 3 holds the source tag, bytes 0 to 2 the
// position (x, y < 4096). Frames painted by patterns.h are read with WhereFrom instead.
inline void Encode(uint8_t* p, char source, int32_t x, int32_t y) {
    p[0] = uint8_t(x);
    p[1] = uint8_t(y);
    p[2] = uint8_t((x >> 8 & 15) | (y >> 8 & 15) << 4);
    p[3] = uint8_t(source);
}
inline char SourceOf(const uint8_t* p) {
    return char(p[3]);
}
inline int32_t OriginX(const uint8_t* p) {
    return p[0] | (p[2] & 15) << 8;
}
inline int32_t OriginY(const uint8_t* p) {
    return p[1] | (p[2] >> 4) << 8;
}
inline bool CameFrom(const uint8_t* p, char source, int32_t x, int32_t y) {
    return SourceOf(p) == source && OriginX(p) == x && OriginY(p) == y;
}
// "A(12,7)": where an encoded pixel came from.
inline std::string Origin(const uint8_t* p) {
    char text[32];
    std::snprintf(text, sizeof text, "%c(%d,%d)", SourceOf(p), int(OriginX(p)), int(OriginY(p)));
    return text;
}

// ---- checks on a Call's destination, painted by patterns.h ----

// Where destination pixel (x, y) came from.
inline PixelOrigin DestinationOrigin(const Call& c, int32_t x, int32_t y) {
    return WhereFrom(c.destination.handle, x, y);
}
inline char SourceTag(const Call& c, int32_t x, int32_t y) {
    return DestinationOrigin(c, x, y).tag;
}

// Checks every destination pixel against expected(x, y) -> the PixelOrigin it must hold.
template <class Fn>
void ExpectOrigins(const Call& c, Fn expected, const std::string& what) {
    for (int32_t y = 0; y < c.destination.height; ++y)
        for (int32_t x = 0; x < c.destination.width; ++x) {
            const PixelOrigin want = expected(x, y), got = DestinationOrigin(c, x, y);
            ASSERT_TRUE(got == want) << what << ": pixel (" << x << ", " << y << ") came from "
                                     << got.Describe() << ", expected " << want.Describe();
        }
}
// Each pixel from A or B at its own position, B where showsB(x, y).
template <class Fn>
void ExpectChoice(const Call& c, Fn showsB, const std::string& what) {
    ExpectOrigins(
        c, [&](int32_t x, int32_t y) { return ::Origin(showsB(x, y) ? 'B' : 'A', x, y); }, what);
}

inline int CountFrom(const Call& c, char tag) {
    int n = 0;
    for (int32_t y = 0; y < c.destination.height; ++y)
        for (int32_t x = 0; x < c.destination.width; ++x) n += SourceTag(c, x, y) == tag;
    return n;
}

// Everything the host hands out during the scope is given back by its end.
struct LeakCheck {
    LeakGuard guard;
    ~LeakCheck() { guard.ExpectNoLeaks(); }
};

}  // namespace pixel_frames
