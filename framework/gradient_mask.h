// Gradient Wipe's file handling, shared by its render and its dialog: the 262-byte settings, the
// file specification for the host's image reader, the "Gradient Mask" registration with the host
// and the suites acquired and released around each use.
#pragma once
#include <cstdint>

#include "framework/host/types.h"
#include "framework/record.h"

inline constexpr const char* kGradientMaskName = "Gradient Mask";
inline constexpr uint16_t kDefaultGradientBitmap = 2700;
inline constexpr int16_t kDefaultSoftness = 10;

// The settings block: softness at 0, the stored path (CodeXPPathName's stored form) at 2.
struct GradientWipeSettings {
    int16_t softness;
    char path[260];
};
static_assert(sizeof(GradientWipeSettings) == 262);

// What the host's image reader is given: 8 bytes it does not need, then the native path.
struct GradientFileSpec {
    uint8_t reserved[8];
    char path[256];
};
static_assert(sizeof(GradientFileSpec) == 264);

// A suite acquired through the record's broker for one use and released when the owner ends.
struct ScopedSuite {
    ScopedSuite(const TransitionRecord& record, const char* name, int32_t version);
    ~ScopedSuite();
    ScopedSuite(const ScopedSuite&) = delete;
    ScopedSuite& operator=(const ScopedSuite&) = delete;
    template <class Suite>
    const Suite* As() const {
        return static_cast<const Suite*>(suite);
    }

    SuiteBroker* broker = nullptr;
    const char* name;
    int32_t version;
    const void* suite = nullptr;
};

// A frame disposed when its owner ends.
struct OwnedFrame {
    TavlHand frame = nullptr;
    OwnedFrame() = default;
    explicit OwnedFrame(TavlHand f) : frame(f) {}
    ~OwnedFrame();
    OwnedFrame(const OwnedFrame&) = delete;
    OwnedFrame& operator=(const OwnedFrame&) = delete;
};

// The working settings: a copy of the block (bytes past a shorter block read as zero, the path
// always NUL-terminated), or softness 10 and no image when the record has none.
GradientWipeSettings ReadGradientSettings(const TransitionRecord& record);

// The path the host holds under "Gradient Mask" replaces the stored one (when it has one), then
// the stored path is decoded into the file specification. Empty when there is no image.
void ResolveGradientFile(const TransitionRecord& record, GradientWipeSettings& settings,
                         GradientFileSpec& file);
// True when the path names a file that can be opened for reading.
bool GradientFileReadable(const char* path);
// Registers the native path under "Gradient Mask", or removes the registration.
void RegisterGradientFile(const TransitionRecord& record, const char* nativePath);
void RemoveGradientRegistration(const TransitionRecord& record);
