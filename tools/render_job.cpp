/*
 * Runs one transition call inside host frames and turns the destination into a picture. Input
 * images are copied into BGRA frames, scaled there, and converted to the requested pixel format;
 * the record is then filled, the hooks run and the entry function is called. Scope guards release
 * frames and settings, run the finish hooks and end failure injection, so their order of
 * declaration matters. The leak count is taken right after the call, before reading the result
 * back allocates more frames.
 */
#include "tools/render_job.h"

#include <cstring>
#include <new>

#include "contract/host/image_renderer.h"
#include "contract/host/tavl.h"
#include "host/pixel_formats.h"

// The drawing callbacks come with the host's quad warps; a record without them still serves every
// transition that does not draw quadrilaterals.
#ifndef _WIN32  // a weak import from a Windows DLL stays null: host.dll always has them
DrawProcs* HostDrawProcs() __attribute__((weak));
#endif

namespace {

constexpr int32_t kConvertQuality = 1;

// Right and bottom are exclusive, so the differences are the size even when the bounds do not
// start at zero.
cli::Size FrameSize(TavlHand frame) {
    const Rect& r = (*frame)->bounds;
    return {r.right - r.left, r.bottom - r.top};
}

// Rows are stored bottom-up, while y counts from the top: in a frame 480 high, y 0 is stored row
// 479 and y 479 is row 0. The offset is widened before the multiplication so that a large frame
// cannot overflow 32 bits.
uint8_t* TopRow(TavlHand frame, int32_t y) {
    const TavlHeader& h = **frame;
    const int32_t height = h.bounds.bottom - h.bounds.top;
    return static_cast<uint8_t*>(h.pixels) + ptrdiff_t(height - 1 - y) * h.rowBytes;
}

// The code passes through an intermediate format number. Callers take 0 to mean that the renderer
// does not know the format.
uint32_t RendererId(uint32_t code) {
    return VF::BEToIRPixelFormat(MF::SDKToBEPixelFormat(code));
}

// Only the source's size is passed on, so both frames must have the same dimensions; scaling has
// to be done beforehand.
void Convert(TavlHand from, TavlHand to) {
    const uint32_t fromCode = HostFramePixelFormat(from), toCode = HostFramePixelFormat(to);
    const cli::Size size = FrameSize(from);
    const int32_t result =
        IR_Convert((*from)->pixels, (*from)->rowBytes, RendererId(fromCode), (*to)->pixels,
                   (*to)->rowBytes, RendererId(toCode), size.width, size.height, kConvertQuality);
    if (result != 0)
        throw cli::Error("the image renderer cannot convert " + cli::FourCCText(fromCode) + " to " +
                         cli::FourCCText(toCode) + " (" + std::to_string(result) + ")");
}

// Runs the finish hooks on every path.
struct FinishHooks {
    RenderCall& call;
    ~FinishHooks() {
        // Hooks run in list order. A destructor is noexcept by default, so a hook that throws here
        // ends the program.
        for (const RenderHook& hook : call.request.finish) hook(call);
    }
};

// Failure injection ends with the call, on every path.
struct FailureInjection {
    explicit FailureInjection(int64_t n) {
        // A negative count leaves the host untouched, which is how a request without injection
        // passes through.
        if (n >= 0) HostFailAllocationAfter(n);
    }
    ~FailureInjection() { HostFailAllocationAfter(-1); }
};

}  // namespace

// The frame already held is disposed of first, and the source is emptied so that only one owner
// disposes of the new one. The self-assignment test keeps a frame from being destroyed by moving
// it onto itself.
FrameOwner& FrameOwner::operator=(FrameOwner&& other) noexcept {
    if (this != &other) {
        if (frame_) tavlDispose(frame_);
        frame_ = other.frame_;
        other.frame_ = nullptr;
    }
    return *this;
}

FrameOwner::~FrameOwner() {
    if (frame_) tavlDispose(frame_);
}

// The caller owns the returned handle and must pass it to DisposeSettingsHandle. The 16 MiB limit
// also keeps the size within int32_t.
Handle NewSettingsHandle(const std::vector<uint8_t>& bytes) {
    if (bytes.empty() || bytes.size() > size_t(1) << 24)
        throw cli::Error("settings: a block of " + std::to_string(bytes.size()) +
                         " bytes is outside 1 byte .. 16 MiB");
    Handle h = HostFunctionTables()->memoryFuncs->newHandle(int32_t(bytes.size()));
    if (!h) throw cli::Error("settings: the host cannot allocate the block");
    // A handle points to a pointer to the block, hence the extra dereference.
    std::memcpy(*h, bytes.data(), bytes.size());
    return h;
}

// Returns a copy, so the handle can change or go afterwards. A null handle, an empty one or a
// negative size gives no bytes.
std::vector<uint8_t> SettingsHandleBytes(Handle settings) {
    if (!settings || !*settings) return {};
    const int32_t size = HostFunctionTables()->memoryFuncs->getHandleSize(settings);
    const auto* bytes = reinterpret_cast<const uint8_t*>(*settings);
    return std::vector<uint8_t>(bytes, bytes + (size > 0 ? size : 0));
}

// Accepts null, so RunRenderOn can call it whether or not a block was made.
void DisposeSettingsHandle(Handle settings) {
    if (settings) HostFunctionTables()->memoryFuncs->disposeHandle(settings);
}

void FillHostTables(TransitionRecord& record) {
    record.hostFuncs = HostFunctionTables();
    record.drawProcs = HostDrawProcsIfAny();
}

DrawProcs* HostDrawProcsIfAny() {
#ifdef _WIN32
    return HostDrawProcs();
#else
    // A weak function that was not linked in has a null address, so the address is tested before
    // the call.
    return HostDrawProcs ? HostDrawProcs() : nullptr;
#endif
}

// Failure is thrown, never returned, so callers can use the frame without a null test.
FrameOwner NewHostFrame(cli::Size size, uint32_t format) {
    cli::CheckSize(size, "frame size");
    const Rect bounds{0, 0, size.width, size.height};
    TavlHand frame = HostNewFrame(bounds, format);
    if (!frame)
        throw cli::Error("the host cannot make a " + std::to_string(size.width) + "x" +
                         std::to_string(size.height) + " frame in pixel format " +
                         cli::FourCCText(format));
    return FrameOwner(frame);
}

// Formats the host lists but the renderer cannot map are left out, because they could not be
// converted from or to BGRA.
std::string KnownPixelFormats() {
    int32_t count = 0;
    const PixelFormatInfo* table = PixelFormatTable(&count);
    std::string codes;
    for (int32_t i = 0; i < count; ++i) {
        if (RendererId(table[i].code) == 0) continue;
        if (!codes.empty()) codes.append(" ");
        codes.append(cli::FourCCText(table[i].code));
    }
    return codes;
}

void CheckPixelFormat(uint32_t format) {
    // BGRA needs no conversion on the way in or out, so the renderer does not have to know it in
    // this case.
    if (format == kBgra) return;
    if (RendererId(format) == 0 || RendererId(kBgra) == 0)
        throw cli::Error("--format " + cli::FourCCText(format) +
                         ": the image renderer does not know this pixel format (valid: " +
                         KnownPixelFormats() + ")");
    // Making a tiny frame is the test for host support; the owner disposes of it on return.
    FrameOwner probe(HostNewFrame(Rect{0, 0, 2, 2}, format));
    if (!probe.get())
        throw cli::Error("--format " + cli::FourCCText(format) +
                         ": the host cannot make frames in this pixel format");
}

// The frame must be 4-byte BGRA and at least as large as the image. The row address is worked out
// anew for each line, since storage runs bottom-up and rowBytes may exceed the pixels' width.
void CopyImageToBgraFrame(const Image& image, TavlHand frame) {
    for (int32_t y = 0; y < image.height; ++y) {
        uint8_t* row = TopRow(frame, y);
        const uint8_t* in = image.At(0, y);
        for (int32_t x = 0; x < image.width; ++x, row += 4, in += 4) {
            row[0] = in[2];  // B
            row[1] = in[1];  // G
            row[2] = in[0];  // R
            row[3] = in[3];  // A
        }
    }
}

Image CopyBgraFrameToImage(TavlHand frame) {
    const cli::Size size = FrameSize(frame);
    Image image(size.width, size.height);
    for (int32_t y = 0; y < size.height; ++y) {
        const uint8_t* row = TopRow(frame, y);
        uint8_t* out = image.At(0, y);
        for (int32_t x = 0; x < size.width; ++x, row += 4, out += 4) {
            out[0] = row[2];
            out[1] = row[1];
            out[2] = row[0];
            out[3] = row[3];
        }
    }
    return image;
}

// Scaling happens in BGRA, before conversion, so the scaler sees the same format whatever was
// requested. Frames no longer needed are disposed of as their owners are reassigned or leave
// scope.
FrameOwner FrameFromImage(const Image& image, cli::Size size, uint32_t format) {
    FrameOwner bgra = NewHostFrame({image.width, image.height}, kBgra);
    CopyImageToBgraFrame(image, bgra.get());
    if (image.width != size.width || image.height != size.height) {
        FrameOwner scaled = NewHostFrame(size, kBgra);
        tavlStraightScale(bgra.get(), scaled.get());
        bgra = std::move(scaled);
    }
    if (format == kBgra) return bgra;
    CheckPixelFormat(format);
    FrameOwner converted = NewHostFrame(size, format);
    Convert(bgra.get(), converted.get());
    return converted;
}

// An image of the right size is returned as a plain copy, without a trip through host frames.
Image ImageAtSize(const Image& image, cli::Size size) {
    if (image.width == size.width && image.height == size.height) return image;
    FrameOwner frame = FrameFromImage(image, size, kBgra);
    return CopyBgraFrameToImage(frame.get());
}

Image16 Image16FromFrame(TavlHand frame) {
    constexpr uint32_t kBgra16 = FourCC("Bgra");
    // Declared outside the branch because frame may point into it until the copy loop is done.
    FrameOwner converted;
    if (HostFramePixelFormat(frame) != kBgra16) {
        converted = NewHostFrame(FrameSize(frame), kBgra16);
        Convert(frame, converted.get());
        frame = converted.get();
    }
    const cli::Size size = FrameSize(frame);
    Image16 image{size.width, size.height,
                  std::vector<uint16_t>(size_t(size.width) * size.height * 4)};
    for (int32_t y = 0; y < size.height; ++y) {
        const uint8_t* row = TopRow(frame, y);
        uint16_t* out = &image.rgba[size_t(y) * size_t(size.width) * 4];
        for (int32_t x = 0; x < size.width; ++x, row += 8, out += 4) {
            uint16_t px[4];
            // Each pixel is 8 bytes, four 16-bit samples with blue first. Copying them out avoids
            // reading the byte buffer through a uint16_t pointer.
            std::memcpy(px, row, 8);
            out[0] = px[2], out[1] = px[1], out[2] = px[0], out[3] = px[3];
        }
    }
    return image;
}

Image ImageFromFrame(TavlHand frame) {
    if (HostFramePixelFormat(frame) == kBgra) return CopyBgraFrameToImage(frame);
    FrameOwner bgra = NewHostFrame(FrameSize(frame), kBgra);
    Convert(frame, bgra.get());
    return CopyBgraFrameToImage(bgra.get());
}

// The unchecked flag lifts only the limit of part against total; the other rules hold regardless.
void ValidateRequest(const RenderRequest& request, bool unchecked) {
    cli::CheckSize(request.size, "--size");
    if (request.total < 1)
        throw cli::Error("--total " + std::to_string(request.total) + ": must be at least 1");
    if (request.part < 0)
        throw cli::Error("--part " + std::to_string(request.part) + ": must not be negative");
    if (request.part > request.total && !unchecked)
        throw cli::Error("--part " + std::to_string(request.part) + " is beyond --total " +
                         std::to_string(request.total) + " (--unchecked allows it)");
    if (request.settings && request.settings->size() > size_t(1) << 24)
        throw cli::Error("--settings: larger than 16 MiB");
    if ((request.pixelAspect >> 16) == 0 || (request.pixelAspect & 0xffff) == 0)
        throw cli::Error("--par: numerator and denominator must be 1..65535");
}

// Counts that fell are reported as well as those that rose: handles from 5 to 7 and frames from 3
// to 2 give "handles +2, frames -1". The minus sign comes from to_string. An empty report means no
// change.
std::string CountDifference(const HostCounts& before, const HostCounts& after) {
    std::string report;
    auto add = [&](const char* name, int64_t b, int64_t a) {
        if (a == b) return;
        if (!report.empty()) report += ", ";
        report += std::string(name) + (a > b ? " +" : " ") + std::to_string(a - b);
    };
    add("blocks", before.blocks, after.blocks);
    add("handles", before.handles, after.handles);
    add("frames", before.frames, after.frames);
    add("other", before.other, after.other);
    return report;
}

RenderOutcome RunRender(const TransitionInfo& transition, const RenderRequest& request,
                        const Image& a, const Image& b) {
    // These owners outlive the call below, which works on borrowed frames and copies the result
    // out before returning.
    const FrameOwner frameA = FrameFromImage(a, request.size, request.format);
    const FrameOwner frameB = FrameFromImage(b, request.size, request.format);
    const FrameOwner destination = NewHostFrame(request.size, request.format);
    return RunRenderOn(transition, request, {frameA.get(), frameB.get(), destination.get()});
}

RenderOutcome RunRenderOn(const TransitionInfo& transition, const RenderRequest& request,
                          const RenderFrames& frames) {
    RenderCall call{transition, request, frames};
    for (TavlHand f : {frames.a, frames.b, frames.destination})
        HostSetPixelAspectRatio(f, request.pixelAspect);

    TransitionRecord& r = call.record;
    // The handle goes when the call is over, whatever the transition left in the field.
    struct SettingsOwner {
        TransitionRecord& record;
        // The guard is declared before the finish hooks' guard and so destroyed after it, which
        // lets those hooks still read the settings.
        ~SettingsOwner() { DisposeSettingsHandle(record.settings); }
    } settingsOwner{r};
    if (request.settings) r.settings = NewSettingsHandle(*request.settings);
    r.sourceA = frames.a;
    r.sourceB = frames.b;
    r.destination = frames.destination;
    r.part = request.part;
    r.total = request.total;
    r.direction = uint8_t(request.direction.value_or(transition.descriptor.DefaultDirection()));
    // Integer division rounds down: 720x480 gives 360,240, and a width of 5 gives 2.
    const cli::Point middle{request.size.width / 2, request.size.height / 2};
    const cli::Point start = request.start.value_or(middle), end = request.end.value_or(middle),
                     center = request.center.value_or(middle);
    r.startX = start.x;
    r.startY = start.y;
    r.endX = end.x;
    r.endY = end.y;
    r.centerX = center.x;
    r.centerY = center.y;
    FillHostTables(r);
    r.sizeFlags = request.sizeFlags;
    r.qualityFlags = request.qualityFlags;
    r.pixelFormat = request.format;

    // Set up before the prepare hooks run, so the finish hooks still run if one of those throws.
    FinishHooks finish{call};
    for (const RenderHook& hook : request.prepare) hook(call);

    RenderOutcome outcome;
    // Suites and lookup tables that transitions keep for the life of the library are counted
    // apart by the host, so every object of the call must be gone when it returns.
    const HostCounts before = HostLiveCounts();
    {
        // Seeding after the prepare hooks keeps numbers they may draw from shifting the sequence
        // the transition gets.
        HostSeedRandom(request.seed);
        // Armed only once frames and settings exist, so 0 means the first allocation of the call
        // itself. The enclosing block disarms it before the result is read back, which may
        // allocate frames too.
        FailureInjection injection(request.failAllocation);
        try {
            outcome.result = transition.entry(0, kExecute, &call.recordPointer);
        } catch (const std::bad_alloc&) {
            // Only running out of memory becomes an outcome; other exceptions pass to the caller,
            // with the guards cleaning up on the way.
            outcome.outOfMemory = true;
            outcome.result = -1;
        }
    }
    if (request.checkLeaks) {
        // The settings handle is still alive in both counts, so it does not show up as a leak.
        outcome.leakReport = CountDifference(before, HostLiveCounts());
        outcome.leaked = !outcome.leakReport.empty();
    }
    // The destination is read back even after a failed call, showing whatever the transition had
    // drawn by then.
    outcome.output = ImageFromFrame(frames.destination);
    if (request.outputDepth == 16) outcome.output16 = Image16FromFrame(frames.destination);
    return outcome;
}
