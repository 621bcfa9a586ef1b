// Every registered transition, swept across progress, directions, points, size flags and frame
// origins with its default settings: each call answers 0, leaves nothing allocated, and the first
// and last frames are A and B wherever the transition's description says so.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "module/registration_order.h"
#include "tests/support/patterns.h"
#include "tests/support/test_host.h"

namespace {

// Transitions whose ends are not plain A and B by their own definition: maps and effects mix
// both images throughout, and a few reveal a pixel or edge line from the first frame on.
const std::set<std::string> kEndsDiffer = {
    "ChannelMap", "LuminanceMap", "Texturize", "ThreeD", "Displace",  // per-pixel mixes
    "CheckerBoard", "SlidingBands", "IrisPoints",  // B at pixel (0, 0) or on edge lines at 0
    "RandomWipe",                                  // the frayed front starts inside the frame
    "GradientWipe",                                // softness blends at the ends
    "CubeSpin",  // its faces stretch one pixel at the ends
    "PagePeel",  // the bottom corners' first curl line passes the frame's far corner at the end
    "CenterPeel", "PeelBack",  // their flaps' first lines touch the frame's corners at the end
};

// The sweeps cover what the registry holds: one entry for each row of the registration table.
TEST(EveryTransition, EveryRowOfTheTableIsRegistered) {
    const std::vector<RegisteredTransition> registered = RegisteredTransitions();
    ASSERT_EQ(registered.size(), RegistrationTable().size());
    for (size_t i = 0; i < registered.size(); ++i) {
        EXPECT_EQ(registered[i].key, RegistrationTable()[i].key) << "position " << i;
        EXPECT_NE(registered[i].entry, nullptr) << registered[i].key;
    }
}

// The first pixel that did not come from `tag` at its own place, or "".
std::string FirstStray(TavlHand frame, char tag, int32_t w, int32_t h) {
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (!(WhereFrom(frame, x, y) == Origin(tag, x, y)))
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") came from " +
                       WhereFrom(frame, x, y).Describe();
    return "";
}

TEST(EveryTransition, FirstFrameIsAAndLastIsB) {
    for (const RegisteredTransition& t : RegisteredTransitions()) {
        if (kEndsDiffer.count(t.key)) continue;
        for (uint8_t direction : {1, 2, 4, 8, 16, 32, 64, 128}) {
            TestRecord r(48, 32);
            r.rec.direction = direction;
            r.rec.part = 0;
            ASSERT_EQ(r.Run(t.entry), 0) << t.key;
            const std::string first = FirstStray(r.dest, 'A', 48, 32);
            r.rec.part = r.rec.total;
            ASSERT_EQ(r.Run(t.entry), 0) << t.key;
            const std::string last = FirstStray(r.dest, 'B', 48, 32);
            EXPECT_EQ(first, "") << t.key << " direction " << int(direction) << " at part 0";
            EXPECT_EQ(last, "") << t.key << " direction " << int(direction) << " at part total";
            if (!first.empty() || !last.empty()) break;  // one direction tells enough
        }
    }
}

TEST(EveryTransition, SweepLeaksNothingAndAnswersZero) {
    struct Frame {
        int32_t w, h, left, top;
    };
    for (const RegisteredTransition& t : RegisteredTransitions()) {
        for (Frame f : {Frame{31, 17, 0, 0}, Frame{1, 1, 0, 0}, Frame{40, 26, 7, -5}}) {
            for (uint16_t flags : {0x0000, 0x0400, 0x0800}) {
                TestRecord r(f.w, f.h, FourCC("bgra"), f.left, f.top);
                r.rec.sizeFlags = flags;
                LeakGuard guard;
                int32_t i = 0;
                for (uint8_t direction : {0, 1, 2, 4, 5, 8, 10, 16, 32, 64, 80, 128, 160, 255}) {
                    r.rec.direction = direction;
                    // Points inside, at the edges and far outside the frame.
                    const int32_t px[] = {f.left + f.w / 2, f.left, f.left + f.w, -100000, 70000};
                    r.rec.startX = px[i % 5];
                    r.rec.startY = px[(i + 2) % 5];
                    r.rec.endX = px[(i + 3) % 5];
                    r.rec.endY = px[(i + 1) % 5];
                    ++i;
                    for (int32_t part : {0, 1, 13, 49, 50, 51, 87, 99, 100}) {
                        r.rec.part = part;
                        ASSERT_EQ(r.Run(t.entry), 0)
                            << t.key << " part " << part << " direction " << int(direction);
                    }
                }
                r.rec.total = 1;
                for (int32_t part : {0, 1}) {
                    r.rec.part = part;
                    ASSERT_EQ(r.Run(t.entry), 0) << t.key << " total 1";
                }
                guard.ExpectNoLeaks();
                if (::testing::Test::HasFailure()) return;
            }
        }
    }
}

}  // namespace
