// Film Dissolve: the cross-fade done in linear-light float, one row at a time, so that its
// scratch memory is three rows whatever the frame height.
#include "contract/host/image_renderer.h"
#include "contract/host/tavl.h"
#include "framework/core/arith.h"
#include "framework/core/unit.h"
#include "transitions/dissolves/dissolve_formats.h"

namespace {

const TavlSuite* g_tavlSuite = nullptr;

// A one-row pixel buffer of the image renderer, freed when it ends.
struct RowBuffer {
    uint32_t format = 0;
    void* block = nullptr;
    void* pixels = nullptr;
    int32_t rowBytes = 0;
    int32_t size = 0;

    RowBuffer() = default;
    RowBuffer(const RowBuffer&) = delete;
    RowBuffer& operator=(const RowBuffer&) = delete;
    ~RowBuffer() {
        if (block) IR_FreePixelBuffer(format, block, size);
    }
    bool Allocate(uint32_t id, int32_t width) {
        format = id;
        return IR_AllocatePixelBuffer(id, width, 1, &block, &pixels, &rowBytes, &size) == 0;
    }
};

struct FrameRow {
    uint8_t* address;
    int32_t rowBytes;
    explicit FrameRow(TavlHand frame)
        : address(static_cast<uint8_t*>(tavlGetPixels(frame))), rowBytes(tavlGetRowbytes(frame)) {}
    void Next() { address += rowBytes; }
};

int32_t Render(RecordHandle record) {
    Rect bounds;
    tavlGetBounds((*record)->destination, &bounds);
    const int32_t width = bounds.right - bounds.left;
    const int32_t height = bounds.bottom - bounds.top;

    const uint32_t code = FrameFormatFromSuite(**record, (*record)->destination, g_tavlSuite);
    const DissolveFormat* format = FindDissolveFormat(kFilmDissolveFormats, 36, code);
    if (!format) return -100;  // nothing drawn, nothing locked
    const uint32_t id = format->rendererId;
    const int32_t quality = ((*record)->qualityFlags & 1) ? 1 : 4;
    const float fraction = ProgressF(**record);

    TavlHand a = (*record)->sourceA, b = (*record)->sourceB, d = (*record)->destination;
    PixelLocks locks(a, b, d);
    // Float, linear light, keeping the channel order and the alpha variant of the frame's format;
    // the blend is told the same layout without the linear bit (a per-channel blend either way).
    const uint32_t work = (id & 0x100C) | 0x0102;
    const uint32_t blend = (id & 0x100C) | 0x0100;
    RowBuffer rowA, rowB, result;
    if (!rowA.Allocate(work, width) || !rowB.Allocate(work, width) || !result.Allocate(work, width))
        return -100;

    FrameRow ra(a), rb(b), rd(d);
    for (int32_t y = 0; y < height; ++y, ra.Next(), rb.Next(), rd.Next()) {
        if (IR_Convert(ra.address, 0, id, rowA.pixels, 0, work, width, 1, quality) != 0 ||
            IR_Convert(rb.address, 0, id, rowB.pixels, 0, work, width, 1, quality) != 0 ||
            IR_CrossDissolve(rowA.pixels, rowA.rowBytes, blend, rowB.pixels, rowB.rowBytes, blend,
                             result.pixels, result.rowBytes, blend, width, 1, fraction,
                             quality) != 0 ||
            IR_Convert(result.pixels, 0, work, rd.address, 0, id, width, 1, quality) != 0)
            return -100;  // rows already written stay written
    }
    return 0;
}

}  // namespace

constexpr TransitionUnit kFilmDissolveUnit{
    .descriptorId = descriptor_id::kFilmDissolve,
    .render = Render,
    .formats = &kFilmDissolveFormatList,
};
