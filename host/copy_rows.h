// Inside the stand-in host: the row machinery of the copies. A frame's pixels are reached row by
// row; rows of another format come through the image renderer's IR_Convert, and the packed
// formats are read and edited through float working rows of the frame-and-row layer
// (frame_view.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "contract/host/image_renderer.h"
#include "host/frame_store.h"
#include "host/row_paths.h"
#include "platform/aligned_memory.h"

// Scratch memory of one operation: not handed out, so neither counted nor failure-injected.
class ScratchBuffer {
public:
    ScratchBuffer() = default;
    ScratchBuffer(const ScratchBuffer&) = delete;
    ScratchBuffer& operator=(const ScratchBuffer&) = delete;
    ~ScratchBuffer() { AlignedFree(data_); }
    // False when memory runs out; the contents are not kept.
    bool Reserve(size_t bytes) {
        if (bytes <= size_) return true;
        AlignedFree(data_);
        size_ = 0;
        data_ = AlignedAllocate(16, (bytes + 15) / 16 * 16);
        if (data_) size_ = bytes;
        return data_ != nullptr;
    }
    template <class T>
    T* As() const {
        return static_cast<T*>(data_);
    }

private:
    void* data_ = nullptr;
    size_t size_ = 0;
};

// Id of the float working layout for a frame format: four straight-alpha floats in canonical
// order (B G R A, or V U Y A with the format's colour matrix).
uint32_t WorkingId(const PixelFormatInfo& format);
inline constexpr size_t kWorkingPixelBytes = 16;

// A source frame read as rows of another layout; packed rows come through the frame-and-row
// layer's fetch. Convert gives pixels [x, x + n) of picture row y in the renderer layout `toId`
// (the copies and scalers); Row gives pixels [x0, x1) in the destination's format the rows were
// made for (the composites, polygons and region copies): the source's own row where the
// fast-path table lets the run move as it is, else converted into a scratch row.
struct SourceRows {
    FrameView view;
    uint32_t id = 0;
    WorkingRows packed;  // a packed source's fetched run
    uint32_t wanted = 0;
    int32_t wantedBytes = 0;
    bool direct = false;
    std::vector<uint8_t> scratch;

    SourceRows() = default;
    SourceRows(const FrameView& source, const FrameView& destination)
        : view(source),
          id(source.format->rendererId),
          wanted(destination.format->code),
          wantedBytes(destination.format->bytesPerPixel),
          direct(ChooseRowPath(HostOp::kCompositeRuns, source.format, *destination.format) ==
                 RowPath::kMoveRows) {}
    bool Init(const FrameView& v) {
        view = v;
        id = RendererIdOf(v.format->code);
        return id != 0;
    }
    int32_t Convert(int32_t y, int32_t x, int32_t n, uint32_t toId, size_t /*toPixelBytes*/,
                    uint8_t* out) {
        const PixelFormatInfo* to = FindPixelFormatOfRendererId(toId);
        return to ? FetchRun(view, y, x, x + n, to->code, out, packed) : -1;
    }
    // Null when the renderer cannot convert between the two formats.
    const uint8_t* Row(int32_t y, int32_t x0, int32_t x1) {
        if (direct) return view.Row(y) + int64_t(x0) * wantedBytes;
        scratch.resize(size_t(x1 - x0) * size_t(wantedBytes));
        if (FetchRun(view, y, x0, x1, wanted, scratch.data(), packed) != 0) return nullptr;
        return scratch.data();
    }
};
