/*
 * Builds a constant table of frame formats at compile time from a compact list of rows, and
 * answers lookups in it by four-character code or renderer id. Pixel size, channel order and
 * renderer id are derived from a row's few flags, so they are never typed in by hand. Static
 * assertions then decode each id again, compare it with its row and refuse duplicate ids, which
 * stops the build when a row and the renderer disagree. Lookups scan the table from the start and
 * return pointers into it, which stay valid for the whole run and are not the caller's to free.
 */
#include "host/pixel_formats.h"

#include <iterator>

#include "contract/types.h"
#include "host/renderer_formats.h"

namespace {

using CT = ChannelType;
using CM = ColourModel;
using AK = AlphaKind;

constexpr uint8_t kBgra[4] = {0, 1, 2, 3};  // canonical order as stored
constexpr uint8_t kArgb[4] = {3, 2, 1, 0};  // A R G B: B last, alpha first

// The hand-written part of a format; code holds four characters and the closing zero.
struct Row {
    const char code[5];
    CT type;
    CM model;
    AK alpha;
    bool argbOrder;  // packed 4:2:2: luma first
    bool bt709;
    bool linear;
};

// Codes are case-sensitive: vuya and VUYA are separate rows with different matrices. A row's
// position here is what PixelFormatIndex returns, so inserting or moving rows renumbers those
// after it.
constexpr Row kRows[] = {
    // 8-bit
    {"bgra", CT::kU8, CM::kRgb, AK::kStraight, false, false, false},
    {"argb", CT::kU8, CM::kRgb, AK::kStraight, true, false, false},
    {"vuya", CT::kU8, CM::kYuv, AK::kStraight, false, false, false},
    {"VUYA", CT::kU8, CM::kYuv, AK::kStraight, false, true, false},
    {"bgrp", CT::kU8, CM::kRgb, AK::kPremultiplied, false, false, false},
    {"vuyp", CT::kU8, CM::kYuv, AK::kPremultiplied, false, false, false},
    {"vup7", CT::kU8, CM::kYuv, AK::kPremultiplied, false, true, false},
    {"prgb", CT::kU8, CM::kRgb, AK::kPremultiplied, true, false, false},
    {"bgrx", CT::kU8, CM::kRgb, AK::kNone, false, false, false},
    {"vuyx", CT::kU8, CM::kYuv, AK::kNone, false, false, false},
    {"vux7", CT::kU8, CM::kYuv, AK::kNone, false, true, false},
    {"xrgb", CT::kU8, CM::kRgb, AK::kNone, true, false, false},
    // 16-bit
    {"Bgra", CT::kU16, CM::kRgb, AK::kStraight, false, false, false},
    {"Argb", CT::kU16, CM::kRgb, AK::kStraight, true, false, false},
    {"Vuya", CT::kU16, CM::kYuv, AK::kStraight, false, false, false},
    // 32-bit float
    {"BGra", CT::kF32, CM::kRgb, AK::kStraight, false, false, false},
    {"BGaL", CT::kF32, CM::kRgb, AK::kStraight, false, false, true},
    {"VUya", CT::kF32, CM::kYuv, AK::kStraight, false, false, false},
    {"vUYa", CT::kF32, CM::kYuv, AK::kStraight, false, true, false},
    {"ARgb", CT::kF32, CM::kRgb, AK::kStraight, true, false, false},
    {"ARgL", CT::kF32, CM::kRgb, AK::kStraight, true, false, true},
    {"BGrp", CT::kF32, CM::kRgb, AK::kPremultiplied, false, false, false},
    {"BGpL", CT::kF32, CM::kRgb, AK::kPremultiplied, false, false, true},
    {"VUyp", CT::kF32, CM::kYuv, AK::kPremultiplied, false, false, false},
    {"VUp7", CT::kF32, CM::kYuv, AK::kPremultiplied, false, true, false},
    {"PRgb", CT::kF32, CM::kRgb, AK::kPremultiplied, true, false, false},
    {"PRgL", CT::kF32, CM::kRgb, AK::kPremultiplied, true, false, true},
    {"BGrx", CT::kF32, CM::kRgb, AK::kNone, false, false, false},
    {"BGxL", CT::kF32, CM::kRgb, AK::kNone, false, false, true},
    {"VUyx", CT::kF32, CM::kYuv, AK::kNone, false, false, false},
    {"VUx7", CT::kF32, CM::kYuv, AK::kNone, false, true, false},
    {"XRgb", CT::kF32, CM::kRgb, AK::kNone, true, false, false},
    {"XRgL", CT::kF32, CM::kRgb, AK::kNone, true, false, true},
    // packed 4:2:2
    {"yuy2", CT::kPacked422, CM::kYuv, AK::kNone, true, false, false},
    {"uyvy", CT::kPacked422, CM::kYuv, AK::kNone, false, false, false},
    {"yuy3", CT::kPacked422, CM::kYuv, AK::kNone, true, true, false},
    {"uyv7", CT::kPacked422, CM::kYuv, AK::kNone, false, true, false},
    {"v210", CT::kPacked10Bit, CM::kYuv, AK::kNone, false, false, false},
    {"v211", CT::kPacked10Bit, CM::kYuv, AK::kNone, false, true, false},
};
constexpr int32_t kCount = int32_t(std::size(kRows));

// The 0 for packed types doubles as the packed marker when Table fills its entries.
constexpr uint8_t BytesPerPixel(CT t) {
    switch (t) {
        case CT::kU8:
            return 4;
        case CT::kU16:
            return 8;
        case CT::kF32:
            return 16;
        default:
            return 0;
    }
}

// The renderer's id of a row: its bits say colour model, channel type, alpha, order and packing.
constexpr uint32_t RendererIdOfRow(const Row& r) {
    using namespace renderer;
    uint32_t id = r.model == CM::kYuv ? kIdYuv : 0;
    if (r.bt709) id |= kIdBt709;
    if (r.linear) id |= kIdLinear;
    switch (r.type) {
        case CT::kPacked422:
            // Packed rows return before the alpha bits are added; yuy2 and uyvy differ only by
            // kIdArgb.
            return id | kIdPacked | (r.argbOrder ? kIdArgb : 0);
        case CT::kPacked10Bit:
            return id | kIdPacked | kId10Bit;
        case CT::kU16:
            id |= kId16;
            break;
        case CT::kF32:
            id |= kIdFloat;
            break;
        case CT::kU8:
            break;
    }
    if (r.argbOrder) id |= kIdArgb;
    // bgra sets no other flag, so its id is 0x4; bgrp, the same but premultiplied, gets 0x8, and
    // bgrx 0xC.
    return id | (r.alpha == AK::kStraight ? 0x4 : r.alpha == AK::kPremultiplied ? 0x8 : 0xC);
}

struct Table {
    PixelFormatInfo info[kCount];
    constexpr Table() : info{} {
        for (int32_t i = 0; i < kCount; ++i) {
            const Row& r = kRows[i];
            PixelFormatInfo& f = info[i];
            f.code = FourCC(r.code);
            f.type = r.type;
            f.model = r.model;
            f.alpha = r.alpha;
            f.bytesPerPixel = BytesPerPixel(r.type);
            const bool packed = f.bytesPerPixel == 0;
            // order maps a canonical channel to its place in memory: argb gets {3, 2, 1, 0}, so
            // order[3] is 0 and DoLine finds alpha in the first channel. Packed rows start from
            // zeros, and order[0] is then reused as the luma-first mark.
            for (int k = 0; k < 4; ++k) f.order[k] = packed ? 0 : (r.argbOrder ? kArgb : kBgra)[k];
            if (packed) f.order[0] = r.argbOrder ? 1 : 0;
            f.bt709 = r.bt709;
            f.linear = r.linear;
            f.rendererId = RendererIdOfRow(r);
        }
    }
};
constexpr Table kTable;

// Every row is a layout the renderer handles, and agrees with what the renderer reads in its id.
constexpr bool RowsDecode() {
    for (const PixelFormatInfo& f : kTable.info) {
        renderer::Layout l{};
        if (!renderer::DecodeFormat(f.rendererId, &l)) return false;
        if (l.bt709 != f.bt709 || l.linear != f.linear) return false;
        const bool packed = !IsFourChannel(f);
        if (packed !=
            (l.storage == renderer::Storage::kPacked8 || l.storage == renderer::Storage::kV210))
            return false;
        // order[0] is 3 only in the reversed order, but means something else in packed rows, hence
        // the guard. The casts compare two separate enums by number, so AlphaKind must keep its
        // enumerators in step with the renderer's.
        if (!packed && (l.argbOrder != (f.order[0] == 3) || int(l.alpha) != int(f.alpha)))
            return false;
    }
    return true;
}
static_assert(RowsDecode(), "every row's renderer id decodes to the row's own layout");

// FindPixelFormatOfRendererId returns the first match, so a shared id would hide the later row.
constexpr bool RendererIdsDistinct() {
    for (int32_t i = 0; i < kCount; ++i)
        for (int32_t j = 0; j < i; ++j)
            if (kTable.info[i].rendererId == kTable.info[j].rendererId) return false;
    return true;
}
static_assert(RendererIdsDistinct(), "a renderer id names one row");

}  // namespace

const PixelFormatInfo* FindPixelFormat(uint32_t code) {
    for (const PixelFormatInfo& f : kTable.info)
        if (f.code == code) return &f;
    return nullptr;
}

const PixelFormatInfo* FindPixelFormatOfRendererId(uint32_t rendererId) {
    for (const PixelFormatInfo& f : kTable.info)
        if (f.rendererId == rendererId) return &f;
    return nullptr;
}

uint32_t RendererIdOf(uint32_t code) {
    const PixelFormatInfo* f = FindPixelFormat(code);
    // 0 can stand for an unknown code because each row's id carries alpha bits or the packed flag.
    return f ? f->rendererId : 0;
}

int32_t PixelFormatIndex(uint32_t code) {
    const PixelFormatInfo* f = FindPixelFormat(code);
    // The subtraction is valid because FindPixelFormat returns a pointer into this same array;
    // bgra gives 0, argb 1.
    return f ? int32_t(f - kTable.info) : -1;
}

const PixelFormatInfo* PixelFormatTable(int32_t* count) {
    if (count) *count = kCount;
    return kTable.info;
}

int64_t PixelFormatRowBytes(const PixelFormatInfo& f, int64_t width) {
    if (width <= 0) return 0;
    switch (f.type) {
        case CT::kPacked422:
            // Width 5 takes three pairs, 12 bytes; the odd last pixel still needs a whole pair.
            return (width + 1) / 2 * 4;
        case CT::kPacked10Bit:
            // Width 48 gives 95 / 48 = 1 group, 128 bytes; width 49 gives 96 / 48 = 2 groups, 256
            // bytes.
            return (width + 47) / 48 * 128;
        default:
            // The product is 64-bit, so any 32-bit width times 16 bytes fits.
            return width * f.bytesPerPixel;
    }
}
