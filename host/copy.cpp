// Copies, fills and scaling between frames. Every operation clips to every frame it touches; rows
// are addressed through FrameView so nothing outside a frame's pixels is ever read or written.
//
// The destination row an operation edits is held in the "edit format": the destination's own
// format when it has four channels, else (packed 4:2:2) the float working layout, converted back
// after the edit. The source content is produced in the edit format and then either replaces the
// destination pixels or is blended over them.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "contract/host/image_renderer.h"
#include "contract/host/tavl.h"
#include "host/copy_rows.h"
#include "host/copy_scale.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include <new>
#endif

namespace {

Rect Intersect(const Rect& a, const Rect& b) {
    return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}
bool IsEmpty(const Rect& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

int32_t Clamp32(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}
Rect Offset(const Rect& r, int64_t dx, int64_t dy) {
    return Rect{Clamp32(r.left + dx), Clamp32(r.top + dy), Clamp32(r.right + dx),
                Clamp32(r.bottom + dy)};
}

// ---- blending, per channel type ----

// Colour channels: source over destination at opacity / 255; alpha: the source's.
template <class T>
void BlendRow(T* __restrict d, const T* __restrict s, int32_t pixels, int alphaAt,
              int32_t opacity) {
    const size_t values = size_t(pixels) * 4;
    if constexpr (sizeof(T) == 1) {
        // 16-bit arithmetic is enough: s * o + d * (255 - o) + 128 stays below 65536.
        const uint16_t o = uint16_t(opacity), r = uint16_t(255 - opacity);
        for (size_t i = 0; i < values; ++i) {
            const uint16_t v = uint16_t(s[i] * o + d[i] * r + 128);
            d[i] = T(uint16_t(v + (v >> 8)) >> 8);  // v / 255 rounded
        }
    } else {
        const float o = float(opacity) / 255.0f;
        for (size_t i = 0; i < values; ++i) {
            if constexpr (sizeof(T) == 2)
                d[i] = T(float(s[i]) * o + float(d[i]) * (1.0f - o) + 0.5f);
            else
                d[i] = s[i] * o + d[i] * (1.0f - o);
        }
    }
    for (size_t i = size_t(alphaAt); i < values; i += 4) d[i] = s[i];  // alpha: the source's
}

#if defined(__SSE2__)
// BlendRow's 8-bit sums sixteen bytes at a time in 16-bit lanes, the alpha bytes taken from the
// source through a mask in the same pass. Returns the pixels done; BlendRow does the rest.
int32_t BlendBytesSse2(uint8_t* d, const uint8_t* s, int32_t pixels, int alphaAt, int32_t opacity) {
    const __m128i o = _mm_set1_epi16(int16_t(opacity)), r = _mm_set1_epi16(int16_t(255 - opacity));
    const __m128i half = _mm_set1_epi16(128), zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi32(int32_t(0xFFu << (8 * alphaAt)));
    int32_t x = 0;
    for (; x + 4 <= pixels; x += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * x));
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 4 * x));
        __m128i halves[2];
        for (int h = 0; h < 2; ++h) {
            const __m128i sw = h ? _mm_unpackhi_epi8(sv, zero) : _mm_unpacklo_epi8(sv, zero);
            const __m128i dw = h ? _mm_unpackhi_epi8(dv, zero) : _mm_unpacklo_epi8(dv, zero);
            const __m128i v =
                _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(sw, o), _mm_mullo_epi16(dw, r)), half);
            halves[h] = _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
        }
        const __m128i blended = _mm_packus_epi16(halves[0], halves[1]);
        const __m128i out =
            _mm_or_si128(_mm_and_si128(alpha, sv), _mm_andnot_si128(alpha, blended));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * x), out);
    }
    return x;
}
#endif

void BlendAny(const PixelFormatInfo& edit, bool packedDest, uint8_t* d, const uint8_t* s,
              int32_t pixels, int32_t opacity) {
    // The float working layout keeps alpha last.
    const int alphaAt = packedDest ? 3 : edit.order[3];
    switch (packedDest ? ChannelType::kF32 : edit.type) {
        case ChannelType::kU8: {
            int32_t done = 0;
#if defined(__SSE2__)
            if (ChooseRowPath(HostOp::kBlend, nullptr, edit) == RowPath::kByteBlend)
                done = BlendBytesSse2(d, s, pixels, alphaAt, opacity);
#endif
            BlendRow(d + 4 * size_t(done), s + 4 * size_t(done), pixels - done, alphaAt, opacity);
            break;
        }
        case ChannelType::kU16:
            BlendRow(reinterpret_cast<uint16_t*>(d), reinterpret_cast<const uint16_t*>(s), pixels,
                     alphaAt, opacity);
            break;
        default:
            BlendRow(reinterpret_cast<float*>(d), reinterpret_cast<const float*>(s), pixels,
                     alphaAt, opacity);
            break;
    }
}

// ---- the destination side ----

// One destination row being edited: four-channel rows in place, packed rows as a float working
// row of the frame-and-row layer. The whole row is fetched and written back, as the edit formats
// of the packed layouts are defined on whole rows (a pair or group at the row's end is written
// from the pixels the row holds).
struct DestRows {
    FrameView view;
    bool packed = false;
    uint32_t editId = 0;
    size_t editPixelBytes = 0;
    WorkingLayout layout;
    WorkingRows working;

    bool Init(const FrameView& v) {
        view = v;
        packed = !IsFourChannel(*v.format);
        layout = {packed ? FloatWorkingFormatOf(*v.format) : v.format->code, false};
        const PixelFormatInfo* edit = FindPixelFormat(layout.format);
        editId = edit->rendererId;
        editPixelBytes = edit->bytesPerPixel;
        return true;
    }
    // The edit-format address of pixel column x of picture row y; null when the renderer fails.
    uint8_t* Begin(int32_t y, int32_t x) {
        if (!packed) return view.Row(y) + size_t(x) * editPixelBytes;
        if (!working.Fetch(view.Picture(), 0, y, view.width, y + 1, layout)) return nullptr;
        return working.Block().top + size_t(x) * editPixelBytes;
    }
    void End(int32_t) {
        if (packed) working.WriteBack();
    }
};

// Row moves of a copy too large for the caches: streaming stores that bypass them, as memcpy
// does for one block that large (rows of a frame are moved one by one, too short for that).
constexpr size_t kStreamingBytes = size_t(4) << 20;

void MoveRow(uint8_t* to, const uint8_t* from, size_t bytes, bool streaming) {
#if defined(__SSE2__)
    if (streaming && bytes >= 256) {
        // Only whole cache lines are streamed: a line that ordinary stores also touch (the row's
        // ragged ends) would be flushed from the write-combining buffers half written.
        const size_t head = (64 - (reinterpret_cast<uintptr_t>(to) & 63)) & 63;
        std::memcpy(to, from, head);
        size_t i = head;
        for (; i + 64 <= bytes; i += 64) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 16));
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 32));
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 48));
            _mm_stream_si128(reinterpret_cast<__m128i*>(to + i), a);
            _mm_stream_si128(reinterpret_cast<__m128i*>(to + i + 16), b);
            _mm_stream_si128(reinterpret_cast<__m128i*>(to + i + 32), c);
            _mm_stream_si128(reinterpret_cast<__m128i*>(to + i + 48), d);
        }
        std::memcpy(to + i, from + i, bytes - i);
        return;
    }
#else
    (void)streaming;
#endif
    std::memmove(to, from, bytes);
}

void EndStreaming() {
#if defined(__SSE2__)
    _mm_sfence();  // streamed rows visible before the copy returns
#endif
}

bool IsBlend(int32_t mode) {
    return (mode & 0x8000) != 0;
}
int32_t Opacity(int32_t mode) {
    return mode & 0xff;
}

// ---- translation ----

// Same-size copy: destination pixel (X, Y) takes source pixel (X - dx, Y - dy).
int32_t Translate(const FrameView& src, const FrameView& dst, const Rect& sr, const Rect& dr,
                  int32_t mode) {
    const int64_t dx = int64_t(dr.left) - sr.left, dy = int64_t(dr.top) - sr.top;
    const Rect area =
        Intersect(Intersect(dr, dst.bounds), Offset(Intersect(sr, src.bounds), dx, dy));
    if (IsEmpty(area)) return 0;
    DestRows out;
    if (!out.Init(dst)) return -1;
    const int32_t n = area.right - area.left;
    const bool direct =
        ChooseRowPath(HostOp::kTranslate, src.format, *dst.format) == RowPath::kMoveRows;
    ScratchBuffer row;
    SourceRows in;
    if (!direct && (!in.Init(src) || !row.Reserve(size_t(n) * out.editPixelBytes))) return -1;
    const int32_t x0 = area.left - dst.bounds.left;
    const int32_t sx0 = int32_t(area.left - dx - src.bounds.left);
    const size_t rowBytes = size_t(n) * out.editPixelBytes;
    // Streaming only moves whole rows of distinct frames (a snapshot stands in for the same one).
    const bool streaming =
        direct && !IsBlend(mode) && rowBytes * size_t(area.bottom - area.top) >= kStreamingBytes;
    for (int32_t Y = area.top; Y < area.bottom; ++Y) {
        const int32_t y = Y - dst.bounds.top, sy = int32_t(Y - dy - src.bounds.top);
        const uint8_t* from;
        if (direct) {
            from = src.Row(sy) + size_t(sx0) * out.editPixelBytes;
        } else {
            if (in.Convert(sy, sx0, n, out.editId, out.editPixelBytes, row.As<uint8_t>()) != 0)
                return -1;
            from = row.As<uint8_t>();
        }
        uint8_t* to = out.Begin(y, x0);
        if (!to) return -1;
        if (IsBlend(mode))
            BlendAny(*dst.format, out.packed, to, from, n, Opacity(mode));
        else
            MoveRow(to, from, rowBytes, streaming);
        out.End(y);
    }
    if (streaming) EndStreaming();
    return 0;
}

// ---- scaling ----

int32_t Scale(const FrameView& src, const FrameView& dst, const Rect& sr, const Rect& dr,
              int32_t mode) {
    const Rect valid = Intersect(sr, src.bounds);
    const Rect clip = Intersect(dr, dst.bounds);
    if (IsEmpty(valid) || IsEmpty(clip)) return 0;
    const ScaleFilter filter = (mode & 0x4000) ? ScaleFilter::kHighQuality : ScaleFilter::kStandard;
    AxisWeights across, down;
    if (!across.Build(sr.left, sr.right, valid.left, valid.right, dr.left, dr.right, clip.left,
                      clip.right, filter) ||
        !down.Build(sr.top, sr.bottom, valid.top, valid.bottom, dr.top, dr.bottom, clip.top,
                    clip.bottom, filter))
        return -1;
    if (across.Empty() || down.Empty()) return 0;
    DestRows out;
    if (!out.Init(dst)) return -1;
    const int32_t n = across.outEnd - across.outBegin;
    const int32_t x0 = across.outBegin - dst.bounds.left;
    ScratchBuffer row, edit;
    if (!row.Reserve(size_t(n) * kWorkingPixelBytes) ||
        !edit.Reserve(size_t(n) * out.editPixelBytes))
        return -1;

    const bool bytePath =
        ChooseRowPath(HostOp::kScale, src.format, *dst.format) == RowPath::kByteScaler;
    ByteScaler bytes;
    FloatScaler floats;
    SourceRows in;
    if (bytePath) {
        if (!bytes.Init(src, across, down)) return -1;
    } else {
        const uint32_t working = WorkingId(*dst.format);
        if (!in.Init(src) || !floats.Init(&in, working, across, down)) return -1;
    }
    // Without a blend, rows of a four-channel destination are produced in place.
    const bool inPlace = !IsBlend(mode) && !out.packed;
    const bool floatInPlace = inPlace && !bytePath && WorkingId(*dst.format) == out.editId;
    for (int32_t Y = down.outBegin; Y < down.outEnd; ++Y) {
        const int32_t y = Y - dst.bounds.top;
        uint8_t* to = out.Begin(y, x0);
        if (!to) return -1;
        uint8_t* produced = row.As<uint8_t>();
        if (bytePath) {
            if (!bytes.Row(Y, inPlace ? to : produced)) return -1;
            if (inPlace) produced = to;
        } else if (floatInPlace) {
            if (!floats.Row(Y, reinterpret_cast<float*>(to))) return -1;
            produced = to;
        } else {
            if (!floats.Row(Y, reinterpret_cast<float*>(produced))) return -1;
            // Into the edit format (the float working layout itself for packed destinations).
            if (!out.packed) {
                uint8_t* converted = inPlace ? to : edit.As<uint8_t>();
                if (IR_Convert(produced, 0, WorkingId(*dst.format), converted, 0, out.editId, n, 1,
                               4) != 0)
                    return -1;
                produced = converted;
            }
        }
        if (IsBlend(mode))
            BlendAny(*dst.format, out.packed, to, produced, n, Opacity(mode));
        else if (produced != to)
            std::memmove(to, produced, size_t(n) * out.editPixelBytes);
        out.End(y);
    }
    return 0;
}

// A copy of a frame's pixels, for copies whose source and destination are the same frame.
struct FrameSnapshot {
    ScratchBuffer pixels;
    FrameView view;
    bool Take(const FrameView& v) {
        view = v;
        const size_t bytes = size_t(v.rowBytes) * size_t(v.height);
        if (!pixels.Reserve(bytes ? bytes : 16)) return false;
        std::memcpy(pixels.As<uint8_t>(), v.bottomRow, bytes);
        view.bottomRow = pixels.As<uint8_t>();
        return true;
    }
};

int32_t CopyViews(FrameView src, const FrameView& dst, const Rect& sr, const Rect& dr,
                  int32_t mode) {
    if (!src || !dst) return -1;
    if (IsEmpty(sr) || IsEmpty(dr)) return 0;
    FrameSnapshot snapshot;
    if (src.bottomRow == dst.bottomRow) {
        if (!snapshot.Take(src)) return -1;
        src = snapshot.view;
    }
    const bool sameSize = int64_t(sr.right) - sr.left == int64_t(dr.right) - dr.left &&
                          int64_t(sr.bottom) - sr.top == int64_t(dr.bottom) - dr.top;
    return sameSize ? Translate(src, dst, sr, dr, mode) : Scale(src, dst, sr, dr, mode);
}

}  // namespace

uint32_t WorkingId(const PixelFormatInfo& format) {
    return RendererIdOf(FloatWorkingFormatOf(format));
}

int32_t tavlCopy(TavlHand source, TavlHand destination, const Rect* sourceRect,
                 const Rect* destRect, int32_t mode) try {
    if (!sourceRect || !destRect) return -1;
    return CopyViews(ViewFrame(source), ViewFrame(destination), *sourceRect, *destRect, mode);
} catch (const std::bad_alloc&) {
    return -1;  // memory ran out: a failure result, never an exception to the caller
}

// Whole frame onto whole frame, top-left corners together; frames of different sizes share
// only their overlap (no scaling: that is tavlStraightScale).
int32_t tavlStraightCopy(TavlHand source, TavlHand destination) try {
    const FrameView src = ViewFrame(source), dst = ViewFrame(destination);
    if (!src || !dst) return -1;
    const int32_t w = std::min(src.width, dst.width), h = std::min(src.height, dst.height);
    const Rect sr{src.bounds.left, src.bounds.top, src.bounds.left + w, src.bounds.top + h};
    const Rect dr{dst.bounds.left, dst.bounds.top, dst.bounds.left + w, dst.bounds.top + h};
    return CopyViews(src, dst, sr, dr, 0);
} catch (const std::bad_alloc&) {
    return -1;
}

int32_t tavlStraightCopyRect(TavlHand source, int32_t sourceLeft, int32_t sourceTop,
                             TavlHand destination, int32_t left, int32_t top, int32_t right,
                             int32_t bottom) try {
    const Rect dr{left, top, right, bottom};
    if (IsEmpty(dr)) return 0;
    const Rect sr{sourceLeft, sourceTop, Clamp32(int64_t(sourceLeft) + (int64_t(right) - left)),
                  Clamp32(int64_t(sourceTop) + (int64_t(bottom) - top))};
    const Rect fitted{left, top, Clamp32(int64_t(left) + (int64_t(sr.right) - sr.left)),
                      Clamp32(int64_t(top) + (int64_t(sr.bottom) - sr.top))};
    return CopyViews(ViewFrame(source), ViewFrame(destination), sr, fitted, 0);
} catch (const std::bad_alloc&) {
    return -1;
}

int32_t tavlStraightScale(TavlHand source, TavlHand destination) try {
    const FrameView src = ViewFrame(source), dst = ViewFrame(destination);
    if (!src || !dst) return -1;
    return CopyViews(src, dst, src.bounds, dst.bounds, 0);
} catch (const std::bad_alloc&) {
    return -1;
}

// The colour is one "bgra" pixel (0xAARRGGBB read little-endian) converted into the frame's
// format by the image renderer, then repeated.
void tavlFillRect(TavlHand frame, const Rect* rect, uint32_t colour) try {
    const FrameView v = ViewFrame(frame);
    if (!v || !rect) return;
    const Rect area = Intersect(*rect, v.bounds);
    if (IsEmpty(area)) return;
    DestRows out;
    if (!out.Init(v)) return;
    uint8_t pixel[16];
    const uint8_t bgra[4] = {uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16),
                             uint8_t(colour >> 24)};
    if (IR_Convert(bgra, 0, RendererIdOf(FourCC("bgra")), pixel, 0, out.editId, 1, 1, 4) != 0)
        return;
    const int32_t n = area.right - area.left;
    const size_t size = out.editPixelBytes;
    const bool words = ChooseRowPath(HostOp::kFill, nullptr, *v.format) == RowPath::kWordFill;
    for (int32_t Y = area.top; Y < area.bottom; ++Y) {
        const int32_t y = Y - v.bounds.top;
        uint8_t* to = out.Begin(y, area.left - v.bounds.left);
        if (!to) return;
        if (words) {
            uint32_t value;
            std::memcpy(&value, pixel, 4);
            std::fill_n(reinterpret_cast<uint32_t*>(to), n, value);  // rows are 4-byte aligned
        } else {
            for (int32_t i = 0; i < n; ++i) std::memcpy(to + size_t(i) * size, pixel, size);
        }
        out.End(y);
    }
} catch (const std::bad_alloc&) {
    // memory ran out: the rows filled so far stay filled
}
