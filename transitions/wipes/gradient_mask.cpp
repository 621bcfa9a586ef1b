/*
 * Turns stored settings into a native picture path, previews that picture in a dialog and blends
 * rows of A and B by the brightness of a mask row. ReadGradientSettings has to run before
 * ResolveGradientFile, which may rewrite those settings and then fills the file specification; an
 * empty path there stands for no image through the rest of the code. The blending half is
 * independent of paths: Walk gives row addresses, ScratchRows gives room for four float rows, and
 * two interchangeable row functions do the mixing. Nothing is remembered here between calls, as
 * the registered path is held by the host.
 */
#include "transitions/wipes/gradient_mask.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "contract/host/image_renderer.h"
#include "contract/host/memory.h"
#include "contract/host/suites.h"
#include "contract/host/tavl.h"
#include "contract/host/utility.h"
#include "contract/win32.h"
#include "framework/core/resources.h"
#include "framework/dialog/dialog.h"

GradientWipeSettings ReadGradientSettings(const TransitionRecord& record) {
    GradientWipeSettings s;
    // Zeroing comes before the early return, which sets only the softness and relies on the path
    // being empty already.
    FillMem(&s, int32_t(sizeof s), 0);
    if (!record.settings || !*record.settings) {
        s.softness = kDefaultSoftness;
        return s;
    }
    // A block shorter than 262 bytes is read only as far as it goes.
    int32_t size = int32_t(sizeof s);
    // When the host offers no size function, the block is taken to have the full 262 bytes.
    const MemoryFuncs* memory = record.hostFuncs ? record.hostFuncs->memoryFuncs : nullptr;
    if (memory && memory->getHandleSize) size = memory->getHandleSize(record.settings);
    if (size > int32_t(sizeof s)) size = int32_t(sizeof s);
    if (size > 0) std::memcpy(&s, *record.settings, size_t(size));
    s.path[sizeof s.path - 1] = 0;
    return s;
}

void ResolveGradientFile(const TransitionRecord& record, GradientWipeSettings& settings,
                         GradientFileSpec& file) {
    {
        // The inner braces end the suite's scope before the path is decoded.
        ScopedSuite registration(record, kFileRegistrationSuiteName, 1);
        if (const auto* suite = registration.As<FileRegistrationSuite>()) {
            char registered[256];
            FillMem(registered, int32_t(sizeof registered), 0);
            // Zero means the lookup succeeded. The native path is then encoded into the settings
            // (last argument 1), so the caller's copy changes too; on failure the stored path
            // stays in force.
            if (suite->lookupFile(record.pluginId, kGradientMaskName, registered,
                                  int32_t(sizeof registered)) == 0)
                CodeXPPathName(settings.path, registered, 1);
        }
    }
    FillMem(&file, int32_t(sizeof file), 0);
    // The last argument 0 selects the opposite direction, stored form to native. A failed decode
    // may leave partial text, so the path is emptied.
    if (CodeXPPathName(settings.path, file.path, 0) != 0) file.path[0] = 0;
}

bool GradientFileReadable(const char* path) {
    if (!path || !path[0]) return false;
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

void RegisterGradientFile(const TransitionRecord& record, const char* nativePath) {
    ScopedSuite registration(record, kFileRegistrationSuiteName, 1);
    if (const auto* suite = registration.As<FileRegistrationSuite>())
        suite->registerFile(record.pluginId, kGradientMaskName, nativePath, 0, 0, 0);
}

void RemoveGradientRegistration(const TransitionRecord& record) {
    ScopedSuite registration(record, kFileRegistrationSuiteName, 1);
    if (const auto* suite = registration.As<FileRegistrationSuite>())
        suite->removeFile(record.pluginId, kGradientMaskName);
}

// Converts to UTF-8 in a local buffer and copies to the output only after the whole path has
// fitted. A null or empty input succeeds with an empty string.
bool NativePathFromPicked(const char16_t* picked, char out[256]) {
    char utf8[256];
    size_t n = 0;
    auto put = [&](uint32_t byte) {
        // One byte is kept back for the terminator, so at most 255 bytes of text fit.
        if (n + 1 >= sizeof utf8) return false;
        utf8[n++] = char(byte);
        return true;
    };
    for (const char16_t* p = picked; p && *p; ++p) {
        uint32_t c = *p;
        // Joins a surrogate pair into one code point and steps over its second half: D83D DE00
        // gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written below as F0 9F 98 80. Reading p[1]
        // stays within the string because c is not the terminator.
        if (c >= 0xd800 && c < 0xdc00 && p[1] >= 0xdc00 && p[1] < 0xe000)
            c = 0x10000 + ((c - 0xd800) << 10) + (uint32_t(*++p) - 0xdc00);
        bool ok;
        if (c < 0x80)
            ok = put(c);
        else if (c < 0x800)
            ok = put(0xc0 | c >> 6) && put(0x80 | (c & 0x3f));
        else if (c < 0x10000)
            ok = put(0xe0 | c >> 12) && put(0x80 | (c >> 6 & 0x3f)) && put(0x80 | (c & 0x3f));
        else
            ok = put(0xf0 | c >> 18) && put(0x80 | (c >> 12 & 0x3f)) &&
                 put(0x80 | (c >> 6 & 0x3f)) && put(0x80 | (c & 0x3f));
        if (!ok) return false;
    }
    utf8[n] = 0;
    std::memcpy(out, utf8, n + 1);
    return true;
}

namespace {

// Rows EE DD BB 77 repeated: 1-bits in the window colour, 0-bits black.
void FillHatch(HDC dc, const RECT& area) {
    // CreateBitmap expects each row padded to 16 bits, hence one WORD per row of 8 pixels.
    static const WORD kRows[8] = {0xEE, 0xDD, 0xBB, 0x77, 0xEE, 0xDD, 0xBB, 0x77};
    HBITMAP pattern = CreateBitmap(8, 8, 1, 1, kRows);
    HBRUSH brush = CreatePatternBrush(pattern);
    // A monochrome pattern brush takes its two colours from the device context's text and
    // background colours, so both are set for the fill and put back afterwards.
    const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    const COLORREF oldBack = SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    FillRect(dc, &area, brush);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
    DeleteObject(brush);
    DeleteObject(pattern);
}

}  // namespace

void DrawGradientPreview(HWND dialog, int controlId, const TransitionRecord& record,
                         GradientFileSpec& file, HostPort* port) {
    RECT box = ControlRectInDialog(dialog, controlId);
    HDC dc = GetDC(dialog);
    DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT);
    // The sunken edge is two pixels thick on each side; the picture goes inside it.
    const RECT inner = {box.left + 2, box.top + 2, box.right - 2, box.bottom - 2};
    const Rect target{inner.left, inner.top, inner.right, inner.bottom};
    const Rect size{0, 0, inner.right - inner.left, inner.bottom - inner.top};
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    // Becomes true only when the picture was both read and drawn, so a failure at either step
    // leads to the default image below.
    bool shown = false;
    const HostFuncs* host = record.hostFuncs;
    if (file.path[0] != 0 && host && host->offscreenFuncs && host->utilityFuncs) {
        TavlHand offscreen = host->offscreenFuncs->newOffscreen(&size);
        if (offscreen) {
            // A picture the host cannot read falls through to the default image.
            if (host->utilityFuncs->readImageFile &&
                host->utilityFuncs->readImageFile(&file, 0, offscreen, &size, 0) == 0)
                shown = tavlToScreen(offscreen, port, &target) == 0;
            host->offscreenFuncs->disposeOffscreen(offscreen);
        } else {
            // The caller's specification is changed here, so later uses of it see no image.
            FillMem(file.path, int32_t(sizeof file.path), 0);
        }
    }
    if (!shown) {
        OwnedFrame image(Bmp2Tavl(kDefaultGradientBitmap, ModuleInstance()));
        if (!image.frame || tavlToScreen(image.frame, port, &target) != 0) FillHatch(dc, inner);
    }
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    ReleaseDC(dialog, dc);
}

// The step is the negated row size: moving down the picture means moving to lower addresses from
// the top row.
RowWalk Walk(TavlHand frame, uint32_t fourCC) {
    Rect b;
    tavlGetBounds(frame, &b);
    const int32_t rowBytes = tavlGetRowbytes(frame);
    auto* top =
        static_cast<uint8_t*>(tavlTopLine(tavlGetPixels(frame), rowBytes, b.bottom - b.top));
    return {top, -rowBytes, VF::BEToIRPixelFormat(MF::SDKToBEPixelFormat(fourCC))};
}

ScratchRows::ScratchRows(int32_t width) : bytes(width * 16) {
    // 1024 pixels need 4 * 16384 = 65536 bytes and just fit the local array; 1025 need 65600 and
    // go to the renderer's block.
    if (4 * bytes <= int32_t(sizeof local))
        base = local;
    else
        base = static_cast<uint8_t*>(IR_AllocateTransientMemoryBlock(4 * bytes, &block, &size));
}

ScratchRows::~ScratchRows() {
    // The block is null when the local array was used or the allocation failed.
    if (block) IR_FreeTransientMemoryBlock(block, size);
}

namespace {

// One pixel of the blend; m is the mask level already clamped into [0, 1] (or NaN).
inline void BlendPixel(const float* a, const float* b, float m, float* out,
                       const SoftnessWindow& w) {
    // Outside the window the pixel is copied whole, alpha included. A NaN level fails both
    // comparisons and reaches the cross-fade.
    if (w.low > m) {
        std::memmove(out, b, 16);
    } else if (m > w.high) {
        std::memmove(out, a, 16);
    } else {
        // t is A's share: 0 at low and 1 at high, meeting the plain copies on either side. With
        // low 0.4, invWidth 5 and m 0.5, t is 0.5.
        float t = (m - w.low) * w.invWidth;
        if (std::isnan(t)) t = 0.0f;  // low = high = 1 at the end: level 1.0 shows B
        // Colours are weighted by alpha as well as by t, so a transparent pixel adds no colour.
        // With t 0.5, A's alpha 1 and B's 0.5, the weights are 0.5 and 0.25, the result's alpha is
        // 0.75 and A supplies two thirds of the colour.
        const float wA = a[3] * t, wB = (1.0f - t) * b[3];
        const float alpha = wA + wB;
        // Avoids dividing by an alpha of zero or nearly zero; the pixel becomes fully clear.
        if (alpha < 0.00001f) {
            std::fill(out, out + 4, 0.0f);
            return;
        }
        for (int c = 0; c < 3; ++c) out[c] = (a[c] * wA + b[c] * wB) / alpha;
        out[3] = alpha;
    }
}

void BlendRowPlain(const float* a, const float* b, const float* mask, float* out, int32_t width,
                   const SoftnessWindow& w) {
    // Index 2 is Y in the V U Y A order, so the mask's luma alone sets the level.
    for (int32_t x = 0; x < width; ++x, a += 4, b += 4, mask += 4, out += 4)
        BlendPixel(a, b, std::clamp(mask[2], 0.0f, 1.0f), out, w);
}

#if defined(__SSE2__)
// Four pixels a step. The levels are clamped as std::clamp does (NaN stays NaN, -0 stays -0);
// when none of the four lies inside the window each pixel is B's or A's by a lane mask, else the
// four go through BlendPixel.
void BlendRowSse2(const float* a, const float* b, const float* mask, float* out, int32_t width,
                  const SoftnessWindow& w) {
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
    const __m128 low = _mm_set1_ps(w.low), high = _mm_set1_ps(w.high);
    int32_t x = 0;
    for (; x + 4 <= width; x += 4, a += 16, b += 16, mask += 16, out += 16) {
        __m128 m = _mm_setr_ps(mask[2], mask[6], mask[10], mask[14]);
        // A comparison with NaN is false, so a NaN lane is not replaced by either bound.
        const __m128 below = _mm_cmplt_ps(m, zero);
        m = _mm_or_ps(_mm_and_ps(below, zero), _mm_andnot_ps(below, m));
        const __m128 above = _mm_cmplt_ps(one, m);
        m = _mm_or_ps(_mm_and_ps(above, one), _mm_andnot_ps(above, m));
        const __m128 showB = _mm_cmpgt_ps(low, m);
        const __m128 pure = _mm_or_ps(showB, _mm_cmpgt_ps(m, high));
        // The mask has one bit per pixel, and 0xF means all four are plain copies. A NaN lane sets
        // no bit, which sends its group to BlendPixel.
        if (_mm_movemask_ps(pure) != 0xF) {
            alignas(16) float levels[4];
            _mm_store_ps(levels, m);
            for (int i = 0; i < 4; ++i) BlendPixel(a + 4 * i, b + 4 * i, levels[i], out + 4 * i, w);
            continue;
        }
        const __m128i lanes = _mm_castps_si128(showB);
        // Each shuffle repeats one pixel's lane four times, so that its all-ones or all-zeros mask
        // covers that pixel's V, U, Y and A.
        const __m128 picks[4] = {
            _mm_castsi128_ps(_mm_shuffle_epi32(lanes, 0x00)),
            _mm_castsi128_ps(_mm_shuffle_epi32(lanes, 0x55)),
            _mm_castsi128_ps(_mm_shuffle_epi32(lanes, 0xAA)),
            _mm_castsi128_ps(_mm_shuffle_epi32(lanes, 0xFF)),
        };
        for (int i = 0; i < 4; ++i) {
            // Unaligned loads and stores put no alignment demand on the callers' rows.
            const __m128 pa = _mm_loadu_ps(a + 4 * i), pb = _mm_loadu_ps(b + 4 * i);
            _mm_storeu_ps(out + 4 * i,
                          _mm_or_ps(_mm_and_ps(picks[i], pb), _mm_andnot_ps(picks[i], pa)));
        }
    }
    // The pointers have already advanced, so this finishes the last zero to three pixels: a width
    // of 10 leaves two.
    BlendRowPlain(a, b, mask, out, width - x, w);
}
#endif

}  // namespace

GradientBlendRow PlainGradientBlendRow() {
    return BlendRowPlain;
}

// The choice is fixed when the code is built, by whether SSE2 is enabled, with no processor test
// at run time.
GradientBlendRow ChosenGradientBlendRow() {
#if defined(__SSE2__)
    return BlendRowSse2;
#else
    return BlendRowPlain;
#endif
}
