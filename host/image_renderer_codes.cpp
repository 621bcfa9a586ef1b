// The media-format translation functions: four-character frame format -> the host's internal
// format -> the image renderer's format id. Both come from the host's format table
// (pixel_formats.h); renderer_formats.h tells what an id means.
#include "contract/host/image_renderer.h"
#include "host/pixel_formats.h"

namespace {

// Internal formats are numbered from this base in table order, so that they never pass for
// renderer ids or four-character codes by mistake.
constexpr uint32_t kInternalBase = 0xBE00;

}  // namespace

namespace MF {
uint32_t SDKToBEPixelFormat(uint32_t fourCC) {
    const int32_t index = PixelFormatIndex(fourCC);
    return index < 0 ? 0 : kInternalBase + uint32_t(index) + 1;
}
}  // namespace MF

namespace VF {
uint32_t BEToIRPixelFormat(uint32_t beFormat) {
    int32_t count = 0;
    const PixelFormatInfo* table = PixelFormatTable(&count);
    if (beFormat <= kInternalBase || beFormat > kInternalBase + uint32_t(count)) return 0;
    return table[beFormat - kInternalBase - 1].rendererId;
}
}  // namespace VF
