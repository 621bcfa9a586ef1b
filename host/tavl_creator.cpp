// "Orsoni Tavl Creator 2 Suite", version 3: frames in any pixel format with a pixel aspect ratio.
#include "contract/host/suites.h"
#include "contract/host/tavl.h"
#include "host/host_api.h"
#include "host/suite_broker.h"

namespace {

// The kind argument is accepted whatever its value; the host makes one kind of frame.
int32_t NewFrame(TavlHand* frame, int32_t, uint32_t pixelFormat, int32_t width, int32_t height,
                 int32_t, int32_t, int32_t aspectHigh, int32_t aspectLow) {
    if (!frame) return -1;
    *frame = nullptr;
    if (width < 0 || height < 0) return -1;
    TavlHand made = HostNewFrame(Rect{0, 0, width, height}, pixelFormat);
    if (!made) return -1;
    const uint32_t aspect = uint32_t(aspectHigh & 0xffff) << 16 | uint32_t(aspectLow & 0xffff);
    HostSetPixelAspectRatio(made, aspect ? aspect : 0x10001);
    *frame = made;
    return 0;
}

const TavlCreator2Suite g_suite = {NewFrame};
const bool g_registered = HostRegisterSuite(kTavlCreator2SuiteName, 3, &g_suite);

}  // namespace
