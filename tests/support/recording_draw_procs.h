// A test host for the transitions that draw through the record's quad callbacks and the image
// renderer's quad warp: it records every call's arguments (and passes the call on to the host,
// unless told not to), and runs one transition entry on frames whose pixels tell where they came
// from.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/record.h"
#include "framework/registry.h"

struct DrawCall {
    enum Kind { kRectToQuad, kRectToFixedQuad, kQuadToQuad, kWarpAffine } kind;
    TavlHand image = nullptr;  // null for kWarpAffine (it is given pixel addresses)
    const void* imagePixels = nullptr;
    Rect sourceRect{};       // kRectToQuad, kRectToFixedQuad
    FixedQuad sourceFixed{};  // kQuadToQuad
    IntQuad quad{};           // kRectToQuad
    FixedQuad fixedQuad{};    // kRectToFixedQuad, kQuadToQuad
    WarpQuad warpSource{}, warpDest{};  // kWarpAffine
    int32_t sourceWidth = 0, sourceHeight = 0;  // kWarpAffine
    int32_t constants[8] = {};
    float lastConstant = 0;
};

// Installs itself as the record's drawing table and as the warp's observer while it lives.
struct RecordingDrawProcs {
    DrawProcs table{};
    std::vector<DrawCall> calls;
    bool forward = true;  // pass each call on to the host

    RecordingDrawProcs();
    ~RecordingDrawProcs();
    RecordingDrawProcs(const RecordingDrawProcs&) = delete;
    RecordingDrawProcs& operator=(const RecordingDrawProcs&) = delete;
};

// Pixel (x, y) of image `id` holds (x & 255, y & 255, id, 255) in "bgra" memory order.
void FillOrigin(TavlHand frame, uint8_t id);
// "" when every pixel of the frame came from image `id` at the same place, else where it did not.
std::string CheckAllFrom(TavlHand frame, uint8_t id);
// Which image a pixel came from (its third byte) and from where.
std::string Describe(TavlHand frame, int x, int y);
const uint8_t* PixelAt(TavlHand frame, int x, int y);

// One transition run: frames A (id 1), B (id 2) and the destination, a record pointing at them and
// at the recording table.
struct DrawTestHost {
    TavlHand a = nullptr, b = nullptr, destination = nullptr;
    TransitionRecord record{};
    TransitionRecord* recordPtr = &record;
    RecordingDrawProcs procs;

    DrawTestHost(int width, int height, uint32_t format = 0x61726762 /* "bgra" */);
    ~DrawTestHost();
    DrawTestHost(const DrawTestHost&) = delete;
    DrawTestHost& operator=(const DrawTestHost&) = delete;

    // Clears the recorded calls, fills the destination with zeros, sets part, total and direction
    // and calls the entry with `execute`.
    int32_t Run(TransitionEntry entry, int32_t part, int32_t total, uint8_t direction = 0);
    RecordHandle Handle() { return &recordPtr; }
};

// The entry function a registration function adds.
TransitionEntry EntryOf(RegistrationFunction registration);
