// One render through a transition's entry function, as the host does it: frames made by the
// stand-in host from images (scaled to the frame size, converted into the requested pixel
// format), a TransitionRecord filled from the request, the call, the destination read back, and
// the host's live counts compared around the call.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "contract/record.h"
#include "host/host_api.h"
#include "tools/cli.h"
#include "tools/image_io.h"
#include "tools/module_host.h"

inline constexpr uint32_t kBgra = FourCC("bgra");

// Owns a host frame; released with tavlDispose.
class FrameOwner {
public:
    FrameOwner() = default;
    explicit FrameOwner(TavlHand frame) : frame_(frame) {}
    FrameOwner(FrameOwner&& other) noexcept : frame_(other.frame_) { other.frame_ = nullptr; }
    FrameOwner& operator=(FrameOwner&& other) noexcept;
    ~FrameOwner();
    TavlHand get() const { return frame_; }

private:
    TavlHand frame_ = nullptr;
};

// A zero-filled host frame; throws cli::Error when the host cannot make it.
FrameOwner NewHostFrame(cli::Size size, uint32_t format);
// Image -> "bgra" frame of the same size and back: frame bytes (B, G, R, A) hold the image's
// (R, G, B, A) by channel name, and picture row y is frame row y counted from the top (rows are
// stored bottom-up in memory).
void CopyImageToBgraFrame(const Image& image, TavlHand frame);
Image CopyBgraFrameToImage(TavlHand frame);
// The image as a frame of that size and format: scaled by the host when the sizes differ, then
// converted by the image renderer from "bgra" when the format is another.
FrameOwner FrameFromImage(const Image& image, cli::Size size, uint32_t format);
// The image at that size, scaled by the host as a render scales its inputs.
Image ImageAtSize(const Image& image, cli::Size size);
// The frame at 16 bits a sample, converted to "Bgra" (16-bit B, G, R, A) first when needed.
Image16 Image16FromFrame(TavlHand frame);
// The frame as an image, converted back to "bgra" first when needed.
Image ImageFromFrame(TavlHand frame);
// Throws cli::Error unless frames of this format can be made and converted to and from "bgra".
void CheckPixelFormat(uint32_t format);

// ---- records, for every subcommand that calls an entry (render, sheet, setup) ----

// A settings block in a host memory handle, as a setup dialog would have left it; throws
// cli::Error when the host cannot allocate it.
Handle NewSettingsHandle(const std::vector<uint8_t>& bytes);
// The bytes of a settings handle (its whole block, by the host's handle size).
std::vector<uint8_t> SettingsHandleBytes(Handle settings);
void DisposeSettingsHandle(Handle settings);
// The host's function tables and drawing callbacks, as every record carries them.
void FillHostTables(TransitionRecord& record);

// A record that owns its settings handle, for calls without frames (setup, getPixelFormat).
struct OwnedRecord {
    TransitionRecord record{};
    TransitionRecord* pointer = &record;
    OwnedRecord() { FillHostTables(record); }
    ~OwnedRecord() {
        if (record.settings) DisposeSettingsHandle(record.settings);
    }
    OwnedRecord(const OwnedRecord&) = delete;
    OwnedRecord& operator=(const OwnedRecord&) = delete;
    RecordHandle handle() { return &pointer; }
};

struct RenderCall;
using RenderHook = std::function<void(RenderCall&)>;

struct RenderRequest {
    cli::Size size{0, 0};  // frame size; must be set
    int32_t part = 50;
    int32_t total = 100;
    std::optional<int32_t> direction;              // absent: the descriptor's default direction
    std::optional<cli::Point> start, end, center;  // absent: the frame centre
    uint16_t sizeFlags = 0;
    uint8_t qualityFlags = 0;
    std::optional<std::vector<uint8_t>> settings;  // absent: a null settings handle
    uint32_t format = kBgra;
    uint32_t pixelAspect = 0x10001;
    uint32_t seed = 1;    // the C library generator's own starting state
    int outputDepth = 8;  // 16: the outcome also holds the frame at 16 bits a sample
    bool checkLeaks = false;
    int64_t failAllocation = -1;  // >= 0: that host allocation of the call fails (0 the first)
    // Extra options (see render_options.h) put their state here and their work in the hooks:
    // `prepare` runs after the record is filled, `finish` after the call (on every path).
    std::map<std::string, std::string> extras;
    std::vector<RenderHook> prepare;
    std::vector<RenderHook> finish;
};

// The three frames of a call: made for it, or kept by a caller between calls.
struct RenderFrames {
    TavlHand a = nullptr, b = nullptr, destination = nullptr;
};

// The live objects of one call, handed to the hooks.
struct RenderCall {
    const TransitionInfo& transition;
    const RenderRequest& request;
    RenderFrames frames;
    TransitionRecord record{};
    TransitionRecord* recordPointer = &record;
};

struct RenderOutcome {
    int32_t result = 0;
    bool outOfMemory = false;  // std::bad_alloc left the entry function (result is then -1)
    Image output;
    Image16 output16;        // with outputDepth 16
    bool leaked = false;     // only looked for with checkLeaks
    std::string leakReport;  // "blocks +1, frames +2"
};

// Validates what the record's contract excludes (part/total, sizes, settings); `unchecked` lets
// part exceed total. Throws cli::Error.
void ValidateRequest(const RenderRequest& request, bool unchecked);

// One execute call. Images are scaled to request.size when they differ.
RenderOutcome RunRender(const TransitionInfo& transition, const RenderRequest& request,
                        const Image& a, const Image& b);
// The same on frames of request.size and request.format that the caller owns (their pixel
// aspect ratio is set here).
RenderOutcome RunRenderOn(const TransitionInfo& transition, const RenderRequest& request,
                          const RenderFrames& frames);

// The host's drawing-callback table, or null while the host has none.
DrawProcs* HostDrawProcsIfAny();

// Host live counts that differ, as "blocks +1, frames -2"; empty when they are equal.
std::string CountDifference(const HostCounts& before, const HostCounts& after);
