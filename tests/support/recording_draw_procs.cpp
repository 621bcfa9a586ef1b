#include "tests/support/recording_draw_procs.h"

#include <cstring>

#include "framework/host/tavl.h"
#include "host/host_api.h"
#include "host/warp.h"

namespace {

RecordingDrawProcs* g_active = nullptr;

int32_t RecordRectToQuad(TavlHand image, TavlHand destination, const Rect* source,
                         const IntQuad* quad) {
    DrawCall call{DrawCall::kRectToQuad};
    call.image = image;
    call.sourceRect = *source;
    call.quad = *quad;
    g_active->calls.push_back(call);
    return g_active->forward ? HostDrawProcs()->stretchRectToQuad(image, destination, source, quad)
                             : 0;
}

int32_t RecordRectToFixedQuad(TavlHand image, TavlHand destination, const Rect* source,
                              const FixedQuad* quad) {
    DrawCall call{DrawCall::kRectToFixedQuad};
    call.image = image;
    call.sourceRect = *source;
    call.fixedQuad = *quad;
    g_active->calls.push_back(call);
    return g_active->forward
               ? HostDrawProcs()->stretchRectToFixedQuad(image, destination, source, quad)
               : 0;
}

int32_t RecordQuadToQuad(TavlHand image, TavlHand destination, const FixedQuad* source,
                         const FixedQuad* quad) {
    DrawCall call{DrawCall::kQuadToQuad};
    call.image = image;
    call.sourceFixed = *source;
    call.fixedQuad = *quad;
    g_active->calls.push_back(call);
    return g_active->forward ? HostDrawProcs()->mapQuadToQuad(image, destination, source, quad)
                             : 0;
}

void ObserveWarp(const WarpAffineCall& c, void*) {
    if (!g_active) return;
    DrawCall call{DrawCall::kWarpAffine};
    call.imagePixels = c.sourcePixels;
    call.sourceWidth = c.sourceWidth;
    call.sourceHeight = c.sourceHeight;
    call.warpSource = c.sourceQuad;
    call.warpDest = c.destQuad;
    std::memcpy(call.constants, c.constants, sizeof call.constants);
    call.lastConstant = c.last;
    g_active->calls.push_back(call);
}

uint8_t* MutablePixelAt(TavlHand frame, int x, int y) {
    const WarpImage img = WarpImageOfFrame(frame);
    return img.top + ptrdiff_t(y) * img.step + 4 * x;
}

class CaptureRegistry : public Ykt::PluginRegistry {
public:
    TransitionEntry entry = nullptr;
    int32_t AddEntry(uint32_t, TransitionEntry e, uint16_t) override {
        entry = e;
        return 0;
    }
};

}  // namespace

RecordingDrawProcs::RecordingDrawProcs() {
    table = *HostDrawProcs();
    table.stretchRectToQuad = RecordRectToQuad;
    table.stretchRectToFixedQuad = RecordRectToFixedQuad;
    table.mapQuadToQuad = RecordQuadToQuad;
    g_active = this;
    SetWarpAffineObserver(ObserveWarp, nullptr);
}

RecordingDrawProcs::~RecordingDrawProcs() {
    SetWarpAffineObserver(nullptr, nullptr);
    if (g_active == this) g_active = nullptr;
}

const uint8_t* PixelAt(TavlHand frame, int x, int y) { return MutablePixelAt(frame, x, y); }

void FillOrigin(TavlHand frame, uint8_t id) {
    const WarpImage img = WarpImageOfFrame(frame);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            uint8_t* p = MutablePixelAt(frame, x, y);
            p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = id, p[3] = 255;
        }
}

std::string Describe(TavlHand frame, int x, int y) {
    const uint8_t* p = PixelAt(frame, x, y);
    const char* from = p[2] == 1 ? "A" : p[2] == 2 ? "B" : "neither";
    return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") came from " + from +
           " at (" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ")";
}

std::string CheckAllFrom(TavlHand frame, uint8_t id) {
    const WarpImage img = WarpImageOfFrame(frame);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = PixelAt(frame, x, y);
            if (p[0] != uint8_t(x) || p[1] != uint8_t(y) || p[2] != id || p[3] != 255)
                return Describe(frame, x, y);
        }
    return "";
}

DrawTestHost::DrawTestHost(int width, int height, uint32_t format) {
    const Rect bounds{0, 0, width, height};
    a = HostNewFrame(bounds, format);
    b = HostNewFrame(bounds, format);
    destination = HostNewFrame(bounds, format);
    if (format == 0x61726762) {
        FillOrigin(a, 1);
        FillOrigin(b, 2);
    }
    record.sourceA = a;
    record.sourceB = b;
    record.destination = destination;
    record.total = 1;
    record.drawProcs = &procs.table;
    record.hostFuncs = HostFunctionTables();
    record.pixelFormat = format;
}

DrawTestHost::~DrawTestHost() {
    tavlDispose(a);
    tavlDispose(b);
    tavlDispose(destination);
}

int32_t DrawTestHost::Run(TransitionEntry entry, int32_t part, int32_t total, uint8_t direction) {
    procs.calls.clear();
    const WarpImage img = WarpImageOfFrame(destination);
    for (int y = 0; y < img.height; ++y)
        std::memset(img.top + ptrdiff_t(y) * img.step, 0, size_t(img.step < 0 ? -img.step : img.step));
    record.part = part;
    record.total = total;
    record.direction = direction;
    return entry(0, kExecute, Handle());
}

TransitionEntry EntryOf(RegistrationFunction registration) {
    CaptureRegistry registry;
    registration(&registry, 0);
    return registry.entry;
}
