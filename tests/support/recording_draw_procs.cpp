/*
 * Logs the quad draws and warps a transition asks for, and checks by pixel pattern what reached
 * its destination. The table's callbacks copy their arguments into a DrawCall, then pass the call
 * to the host or return 0; warps arrive through an observer instead. Both find the recorder
 * through one global, which its constructor sets and its destructor clears. DrawTestHost points a
 * record at that table, and its Run empties the log and the destination first, so both describe a
 * single call.
 */
#include "tests/support/recording_draw_procs.h"

#include <cstring>

#include "contract/host/tavl.h"
#include "host/host_api.h"
#include "host/warp.h"
#include "tests/support/patterns.h"

namespace {

// The callbacks get no context argument, so this is how they reach the recorder; constructing
// another one redirects the calls to it.
RecordingDrawProcs* g_active = nullptr;

// The rectangle and quad are copied because the caller's may be gone when the test reads the log;
// neither may be null. With `forward` off nothing is drawn and the result is 0.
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

// The corners go into fixedQuad and `quad` stays zero, so a test must look at `kind` before
// choosing which to read.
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

// Here the source is a quad as well, kept in sourceFixed, and sourceRect stays empty.
int32_t RecordQuadToQuad(TavlHand image, TavlHand destination, const FixedQuad* source,
                         const FixedQuad* quad) {
    DrawCall call{DrawCall::kQuadToQuad};
    call.image = image;
    call.sourceFixed = *source;
    call.fixedQuad = *quad;
    g_active->calls.push_back(call);
    return g_active->forward ? HostDrawProcs()->mapQuadToQuad(image, destination, source, quad) : 0;
}

// Only notes the warp: `forward` has no effect here, and nothing is returned to the renderer.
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

}  // namespace

RecordingDrawProcs::RecordingDrawProcs() {
    // Works on a copy, so entries not replaced below still go to the host, and forwarding through
    // HostDrawProcs() does not come back to the recorder.
    table = *HostDrawProcs();
    table.stretchRectToQuad = RecordRectToQuad;
    table.stretchRectToFixedQuad = RecordRectToFixedQuad;
    table.mapQuadToQuad = RecordQuadToQuad;
    g_active = this;
    SetWarpAffineObserver(ObserveWarp, nullptr);
}

RecordingDrawProcs::~RecordingDrawProcs() {
    SetWarpAffineObserver(nullptr, nullptr);
    // A newer recorder may have taken over, and its pointer must stay.
    if (g_active == this) g_active = nullptr;
}

char TagAt(TavlHand frame, int x, int y) {
    return WhereFrom(frame, x, y).tag;
}

std::string Describe(TavlHand frame, int x, int y) {
    return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") came from " +
           WhereFrom(frame, x, y).Describe();
}

std::string CheckAllFrom(TavlHand frame, char tag) {
    const WarpImage img = WarpImageOfFrame(frame);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (!(WhereFrom(frame, x, y) == Origin(tag, x, y))) return Describe(frame, x, y);
    return "";
}

// The members are constructed before this body runs, so procs.table is already filled when the
// record takes its address.
DrawTestHost::DrawTestHost(int width, int height, uint32_t format) {
    const Rect bounds{0, 0, width, height};
    a = HostNewFrame(bounds, format);
    b = HostNewFrame(bounds, format);
    destination = HostNewFrame(bounds, format);
    PaintPattern(a, 'A');
    PaintPattern(b, 'B');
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
    // The step may be negative for rows stored bottom-up, so its absolute value gives the bytes to
    // clear: a step of -64 clears 64 bytes from each row's start.
    for (int y = 0; y < img.height; ++y)
        std::memset(img.top + ptrdiff_t(y) * img.step, 0,
                    size_t(img.step < 0 ? -img.step : img.step));
    record.part = part;
    record.total = total;
    record.direction = direction;
    return entry(0, kExecute, Handle());
}
