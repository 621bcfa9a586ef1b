// A transition call on "bgra" frames with any bounds (odd sizes, origins away from 0), pixels
// encoded with their source and position (pixel_frames.h), and checks that name the first pixels
// that came from the wrong place.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "contract/host/tavl.h"
#include "contract/record.h"
#include "framework/core/registry.h"
#include "host/host_api.h"
#include "tests/support/pixel_frames.h"

namespace bounded_call {

struct Frame {
    TavlHand handle = nullptr;
    Rect bounds;
    int32_t width, height;

    explicit Frame(const Rect& b)
        : handle(HostNewFrame(b, FourCC("bgra"))),
          bounds(b),
          width(b.right - b.left),
          height(b.bottom - b.top) {}
    ~Frame() { tavlDispose(handle); }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    // Pixel (x, y) counted from the frame's top-left corner; rows are stored bottom-up.
    uint8_t* At(int32_t x, int32_t y) const {
        return static_cast<uint8_t*>(tavlGetPixels(handle)) +
               intptr_t(height - 1 - y) * tavlGetRowbytes(handle) + 4 * x;
    }
    void Encode(char source) {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) pixel_frames::Encode(At(x, y), source, x, y);
    }
    void Colour(uint8_t v) {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) std::memset(At(x, y), v, 4);
    }
};

// Where a destination pixel should have come from: source 'A' or 'B' at (x, y), or '?' for an
// anti-aliased edge pixel, which must be a mix of A and B.
struct Origin {
    char source;
    int32_t x, y;
};
using Expectation = std::function<Origin(int32_t x, int32_t y)>;

struct Call {
    Frame a, b, destination;
    TransitionRecord record{};
    TransitionRecord* recordPtr = &record;
    TransitionEntry entry;

    Call(RegistrationFunction reg, const Rect& bounds)
        : a(bounds), b(bounds), destination(bounds), entry(pixel_frames::EntryOf(reg)) {
        a.Encode('A');
        b.Encode('B');
        destination.Encode('D');  // stale pixels show as D
        record.sourceA = a.handle;
        record.sourceB = b.handle;
        record.destination = destination.handle;
        record.total = 100;
        record.hostFuncs = HostFunctionTables();
        record.pixelFormat = FourCC("bgra");
        const int32_t cx = (bounds.left + bounds.right) / 2, cy = (bounds.top + bounds.bottom) / 2;
        record.startX = record.endX = record.centerX = cx;
        record.startY = record.endY = record.centerY = cy;
    }
    RecordHandle Handle() { return &recordPtr; }
    int32_t Execute(int32_t part, int32_t total) {
        record.part = part;
        record.total = total;
        return entry(0, kExecute, Handle());
    }
    int32_t Selector(int32_t selector) { return entry(0, selector, Handle()); }

    // Compares every pixel with the expectation; reports up to a few wrong pixels.
    ::testing::AssertionResult Matches(const Expectation& expect) const {
        int32_t wrong = 0;
        std::string report;
        for (int32_t y = 0; y < destination.height; ++y)
            for (int32_t x = 0; x < destination.width; ++x) {
                const uint8_t* p = destination.At(x, y);
                const Origin o = expect(x, y);
                bool ok;
                if (o.source == '?') {  // a mix: every channel between A's and B's
                    const uint8_t* pa = a.At(x, y);
                    const uint8_t* pb = b.At(x, y);
                    ok = true;
                    for (int c = 0; c < 4; ++c)
                        ok = ok && p[c] >= std::min(pa[c], pb[c]) && p[c] <= std::max(pa[c], pb[c]);
                } else {
                    ok = pixel_frames::CameFrom(p, o.source, o.x, o.y);
                }
                if (!ok && ++wrong <= 4)
                    report += " pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                              ") came from " + pixel_frames::Origin(p) + ", expected " +
                              std::string(1, o.source) + "(" + std::to_string(o.x) + "," +
                              std::to_string(o.y) + ");";
            }
        if (wrong == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << wrong << " wrong pixels:" << report;
    }
};

inline Expectation AllFrom(char source) {
    return [source](int32_t x, int32_t y) { return Origin{source, x, y}; };
}
// B at the same place inside the test, A elsewhere.
inline Expectation BWhere(std::function<bool(int32_t, int32_t)> inside) {
    return [inside](int32_t x, int32_t y) { return Origin{inside(x, y) ? 'B' : 'A', x, y}; };
}

}  // namespace bounded_call

namespace bounded_call {

// Renders the transition at many progress points, directions, size flags, frame sizes and point
// positions (far outside the frame and at the ends of the 32-bit range included): every call
// answers 0, leaves no destination pixel unwritten and gives back everything it took.
inline void Sweep(RegistrationFunction reg) {
    const Rect sizes[] = {{0, 0, 1, 1}, {-1, 5, 1, 8}, {5, -7, 42, 16}};
    const uint8_t directions[] = {0, 1, 2, 3, 4, 8, 16, 32, 64, 128, 255};
    const uint16_t flags[] = {0, 0x0400, 0x0100, 0x0500};
    const int32_t far = 1000000000;
    const QkPoint places[][3] = {// start, centre, end (relative to the frame's top-left)
                                 {{0, 0}, {0, 0}, {0, 0}},
                                 {{-far, far}, {3, 2}, {far, -far}},
                                 {{INT32_MAX, INT32_MIN}, {INT32_MIN, INT32_MAX}, {INT32_MAX, 0}},
                                 {{40000, -40000}, {0, 0}, {70000, 70000}}};
    const int32_t progress[][2] = {{0, 1},   {1, 1},    {1, 2},    {3, 7},    {0, 100},
                                   {1, 100}, {33, 100}, {50, 100}, {99, 100}, {100, 100}};
    pixel_frames::LeakCheck leaks;
    for (const Rect& bounds : sizes)
        for (uint8_t direction : directions)
            for (uint16_t sizeFlags : flags)
                for (const auto& place : places)
                    for (const auto& pt : progress) {
                        Call call(reg, bounds);
                        call.record.direction = direction;
                        call.record.sizeFlags = sizeFlags;
                        if (place[1].x != 0 || place[0].x != 0) {
                            auto at = [&](int32_t v, int32_t origin) {
                                return int32_t(
                                    std::clamp<int64_t>(int64_t(v) + origin, INT32_MIN, INT32_MAX));
                            };
                            call.record.startX = at(place[0].x, bounds.left);
                            call.record.startY = at(place[0].y, bounds.top);
                            call.record.centerX = at(place[1].x, bounds.left);
                            call.record.centerY = at(place[1].y, bounds.top);
                            call.record.endX = at(place[2].x, bounds.left);
                            call.record.endY = at(place[2].y, bounds.top);
                        }
                        ASSERT_EQ(call.Execute(pt[0], pt[1]), 0);
                        for (int32_t y = 0; y < call.destination.height; ++y)
                            for (int32_t x = 0; x < call.destination.width; ++x)
                                ASSERT_NE(pixel_frames::SourceOf(call.destination.At(x, y)), 'D')
                                    << "pixel (" << x << ", " << y << ") left unwritten at part "
                                    << pt[0] << "/" << pt[1] << ", direction " << int(direction)
                                    << ", flags " << sizeFlags << ", width "
                                    << call.destination.width;
                    }
}

}  // namespace bounded_call
