// A test host for the transitions that draw through the record's quad callbacks and the image
// renderer's quad warp: it records every call's arguments (and passes the call on to the host,
// unless told not to), and runs one transition entry on frames whose pixels tell where they came
// from.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "contract/record.h"
#include "framework/core/registry.h"
#include "host/host_api.h"
#include "tests/support/pixel_frames.h"

struct DrawCall {
    enum Kind { kRectToQuad, kRectToFixedQuad, kQuadToQuad, kWarpAffine } kind;
    TavlHand image = nullptr;  // null for kWarpAffine (it is given pixel addresses)
    const void* imagePixels = nullptr;
    Rect sourceRect{};                          // kRectToQuad, kRectToFixedQuad
    FixedQuad sourceFixed{};                    // kQuadToQuad
    IntQuad quad{};                             // kRectToQuad
    FixedQuad fixedQuad{};                      // kRectToFixedQuad, kQuadToQuad
    WarpQuad warpSource{}, warpDest{};          // kWarpAffine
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

// "" when every pixel of the frame is the pattern pixel of image `tag` ('A', 'B') at the same
// place (see patterns.h), else a description of the first one that is not.
std::string CheckAllFrom(TavlHand frame, char tag);
// Which image a pixel came from ('A', 'B', or 0 for no pattern pixel), and a description.
char TagAt(TavlHand frame, int x, int y);
std::string Describe(TavlHand frame, int x, int y);

// One transition run: frames A and B painted with the patterns 'A' and 'B' in any format, the
// destination, and a record pointing at them and at the recording table.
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

using pixel_frames::EntryOf;

// A quad's corners as plain pairs, so a whole quad compares in one expectation.
using Corners = std::array<std::array<int32_t, 2>, 4>;
inline Corners Of(const IntQuad& q) {
    Corners c;
    for (int i = 0; i < 4; ++i) c[size_t(i)] = {q.corner[i].x, q.corner[i].y};
    return c;
}
inline Corners Of(const FixedQuad& q) {
    Corners c;
    for (int i = 0; i < 4; ++i) c[size_t(i)] = {q.corner[i].x, q.corner[i].y};
    return c;
}

// A test whose host objects must all be given back by its end.
class HostLeakCheckedTest : public ::testing::Test {
protected:
    void SetUp() override { before_ = HostLiveCounts().Total(); }
    void TearDown() override {
        EXPECT_EQ(HostLiveCounts().Total(), before_) << "host objects leaked";
    }
    int64_t before_ = 0;
};
