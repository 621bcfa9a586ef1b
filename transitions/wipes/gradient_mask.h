// Gradient Wipe's file handling, shared by its render and its dialog: the 262-byte settings, the
// file specification for the host's image reader, the "Gradient Mask" registration with the host
// and the suites acquired and released around each use.
#pragma once
#include <cstdint>

#include "contract/record.h"
#include "contract/types.h"
#include "framework/owners.h"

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

// ---- the settings dialog's pieces ----
struct HostPort;
struct HWND__;

// The UTF-16 path the open-file dialog gave as a native path in `out` (256 bytes); false, with
// `out` unchanged, when it does not fit: a long path is refused, never cut short.
bool NativePathFromPicked(const char16_t* picked, char out[256]);

// The preview box: a sunken edge, inside it the picture of `file` read into an offscreen frame
// (its path is cleared when no offscreen frame can be made), else the default image, else a
// hatch of thin diagonal lines.
void DrawGradientPreview(HWND__* dialog, int controlId, const TransitionRecord& record,
                         GradientFileSpec& file, HostPort* port);

// ---- the blend's rows ----

// One frame's rows from the top picture row down: address, step and the renderer's format id.
struct RowWalk {
    uint8_t* row;
    int32_t step;
    uint32_t format;
};
RowWalk Walk(TavlHand frame, uint32_t fourCC);

// Scratch for four rows of `width` pixels of 16 bytes: on the stack up to 1024 pixels a row
// (64 KB in all, so host threads with small stacks are safe), else one transient block of the
// renderer. `base` is null when that block cannot be had.
struct ScratchRows {
    explicit ScratchRows(int32_t width);
    ~ScratchRows();
    ScratchRows(const ScratchRows&) = delete;
    ScratchRows& operator=(const ScratchRows&) = delete;
    float* Row(int i) const { return reinterpret_cast<float*>(base + i * bytes); }

    alignas(16) uint8_t local[65536];
    int32_t bytes;
    uint8_t* base = nullptr;
    void* block = nullptr;
    int32_t size = 0;
};

// The levels between low and high are cross-faded; below low a pixel is B's, above high A's.
struct SoftnessWindow {
    float low, high, invWidth;
};

// One row of the blend over four floats V U Y A per pixel: the plain loop, and the fastest form
// this processor runs (the same values: groups of pixels that need no cross-fade are picked by
// vector masks, pixels that do take the plain loop's arithmetic).
using GradientBlendRow = void (*)(const float* a, const float* b, const float* mask, float* out,
                                  int32_t width, const SoftnessWindow& window);
GradientBlendRow PlainGradientBlendRow();
GradientBlendRow ChosenGradientBlendRow();
