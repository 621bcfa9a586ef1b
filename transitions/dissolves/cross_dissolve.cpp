// Cross Dissolve: the image renderer fades A into B in the destination's own pixel format.
#include "contract/host/image_renderer.h"
#include "contract/host/tavl.h"
#include "framework/core/arith.h"
#include "framework/core/unit.h"
#include "transitions/dissolves/dissolve_formats.h"

namespace {

// Filled through the reference given to FrameFormatFromSuite and kept between renders.
const TavlSuite* g_tavlSuite = nullptr;

int32_t Render(RecordHandle record) {
    Rect bounds;
    tavlGetBounds((*record)->destination, &bounds);
    const int32_t width = bounds.right - bounds.left;
    const int32_t height = bounds.bottom - bounds.top;

    const uint32_t code = FrameFormatFromSuite(**record, (*record)->destination, g_tavlSuite);
    // Only the destination's format is looked up; "badf" has no row, so a failed query also ends
    // in the -100 below.
    const DissolveFormat* format = FindDissolveFormat(kCrossDissolveFormats, 30, code);
    if (!format) return -100;  // nothing drawn, nothing locked
    const uint32_t id = format->rendererId;
    const int32_t quality = ((*record)->qualityFlags & 1) ? 1 : 4;
    const float fraction = ProgressF(**record);

    TavlHand a = (*record)->sourceA, b = (*record)->sourceB, d = (*record)->destination;
    // Taken before the pixel addresses are fetched and held until Render returns, so the addresses
    // are used only under the locks.
    PixelLocks locks(a, b, d);
    // The same id is passed for both sources and the destination, so all three frames must share
    // the destination's format.
    IR_CrossDissolve(tavlGetPixels(a), tavlGetRowbytes(a), id, tavlGetPixels(b), tavlGetRowbytes(b),
                     id, tavlGetPixels(d), tavlGetRowbytes(d), id, width, height, fraction,
                     quality);
    return 0;
}

}  // namespace

constexpr TransitionUnit kCrossDissolveUnit{
    .descriptorId = descriptor_id::kCrossDissolve,
    .render = Render,
    .formats = &kCrossDissolveFormatList,
};
