// Headless 2-D drawing: device contexts on dialog surfaces and off-screen bitmaps, brushes, pens,
// rectangles, ellipses, polygons and copies between surfaces.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/headless_internal.h"

using headless::GdiKind;
using headless::GdiObject;
using headless::Surface;

namespace {

// Draws in software on pixel surfaces, keeping device contexts and drawing objects as heap records
// in two process-wide registries. A handle is the record's own address, and entry points look it
// up there before using it. Drawing calls then build a Painter, which ties the DC to a dialog's
// surface or to the selected bitmap, converts colours and applies origin and clip. Repainting is
// driven by flags: InvalidateRect marks a dialog, UpdateWindow runs PaintNow, and that redraws
// background and controls before WM_PAINT, whose handler gets its DC from BeginPaint. An object
// has to be selected out of every DC before DeleteObject frees it.
struct GdiState {
    std::vector<GdiObject*> objects;  // alive, stock objects excluded
    std::vector<HDC__*> dcs;
    // Objects and DCs together. A memory DC adds two, itself and its 1 x 1 bitmap, and DeleteDC
    // takes both off again.
    int64_t live = 0;
};

// A function-local static, so the registries exist as soon as anything asks for them, even during
// static initialisation.
GdiState& Gdi() {
    static GdiState state;
    return state;
}

// Stock objects bypass NewObject: they are neither registered nor counted as live, and the stock
// flag keeps DeleteObject from freeing them.
GdiObject MakeStock(GdiKind kind, COLORREF colour) {
    GdiObject o;
    o.magic = headless::kGdiMagic;
    o.kind = kind;
    o.stock = true;
    o.colour = colour;
    return o;
}

GdiObject& StockWhiteBrush() {
    static GdiObject o = MakeStock(GdiKind::kBrush, 0xFFFFFF);
    return o;
}
GdiObject& StockBlackBrush() {
    static GdiObject o = MakeStock(GdiKind::kBrush, 0);
    return o;
}
GdiObject& StockNullBrush() {
    static GdiObject o = MakeStock(GdiKind::kNullBrush, 0);
    return o;
}
GdiObject& StockWhitePen() {
    static GdiObject o = MakeStock(GdiKind::kPen, 0xFFFFFF);
    return o;
}
GdiObject& StockBlackPen() {
    static GdiObject o = MakeStock(GdiKind::kPen, 0);
    return o;
}
GdiObject& StockNullPen() {
    static GdiObject o = MakeStock(GdiKind::kNullPen, 0);
    return o;
}

// Registers and counts the object; the caller fills in the rest. FreeObject is the only
// counterpart, since a plain delete would leave a dangling registry entry.
GdiObject* NewObject(GdiKind kind) {
    auto* o = new GdiObject();
    o->magic = headless::kGdiMagic;
    o->kind = kind;
    Gdi().objects.push_back(o);
    ++Gdi().live;
    return o;
}

// Takes only objects from NewObject. It does not check whether the object is still selected;
// callers settle that first.
void FreeObject(GdiObject* o) {
    auto& all = Gdi().objects;
    all.erase(std::remove(all.begin(), all.end(), o), all.end());
    --Gdi().live;
    o->magic = 0;
    delete o;
}

// The clip is left to the caller: GetDC sets it from the window, CreateCompatibleDC opens it wide.
HDC__* NewDc() {
    auto* dc = new HDC__();
    dc->magic = headless::kDcMagic;
    dc->brush = &StockWhiteBrush();
    dc->pen = &StockBlackPen();
    Gdi().dcs.push_back(dc);
    ++Gdi().live;
    return dc;
}

// Frees the DC alone. Objects selected into it stay alive, but no longer count as selected for
// SelectedAnywhere.
void FreeDc(HDC__* dc) {
    auto& all = Gdi().dcs;
    all.erase(std::remove(all.begin(), all.end(), dc), all.end());
    --Gdi().live;
    dc->magic = 0;
    delete dc;
}

bool SelectedAnywhere(const GdiObject* o) {
    for (HDC__* dc : Gdi().dcs)
        if (dc->brush == o || dc->pen == o || dc->bitmap == o) return true;
    return false;
}

// ---- pixel writing through a DC: logical coordinates, the DC's origin and clip ----

struct Painter {
    HDC__* dc;
    // Null when the handle is no live DC or has nothing to draw on. dc may then be null too, so
    // callers test Valid() before anything else.
    Surface* surface;
    bool monochrome;

    bool Valid() const { return surface != nullptr; }
    // The value stored for a colour on this surface (0/1 on a one-bit bitmap).
    COLORREF Store(COLORREF colour) const {
        if (!monochrome) return colour & 0xFFFFFF;
        // One-bit rule: the DC's background colour or a bright colour becomes 1. With a black
        // background RGB(200,100,100) sums to 400 and gives 1, while RGB(255,0,0) sums to 255 and
        // gives 0.
        return (colour & 0xFFFFFF) == (dc->bkColour & 0xFFFFFF) ||
                       (GetRValue(colour) + GetGValue(colour) + GetBValue(colour)) >= 384
                   ? 1
                   : 0;
    }
    // Expects a value already passed through Store. The clip is in surface coordinates, hence
    // tested after the origin is added; the Contains test is still needed because a memory DC's
    // clip is practically unbounded.
    void Put(int x, int y, COLORREF stored) {
        const int sx = x + dc->originX, sy = y + dc->originY;
        if (sx < dc->clip.left || sx >= dc->clip.right || sy < dc->clip.top ||
            sy >= dc->clip.bottom || !surface->Contains(sx, sy))
            return;
        surface->At(sx, sy) = stored;
    }
    // The brush's colour at logical (x, y), or false for a null brush.
    bool BrushAt(const GdiObject* brush, int x, int y, COLORREF* out) const {
        if (!brush || brush->kind == GdiKind::kNullBrush) return false;
        if (brush->kind == GdiKind::kPatternBrush) {
            const Surface& p = brush->bitmap;
            if (p.width <= 0 || p.height <= 0) return false;
            // The remainder of a negative number is negative in C++, so the width is added before
            // a second remainder: x = -3 with width 8 gives -3, then 5. The pattern thus repeats
            // evenly from logical (0, 0) in both directions.
            const int px = ((x % p.width) + p.width) % p.width;
            const int py = ((y % p.height) + p.height) % p.height;
            // A one-bit pattern has no colours of its own: 1 takes the DC's background colour and
            // 0 its text colour, as set at the time of drawing.
            const COLORREF v = p.At(px, py);
            *out = brush->monochrome ? (v ? dc->bkColour : dc->textColour) : v;
            return true;
        }
        *out = brush->colour;
        return true;
    }
    // Covers x0 up to but not including x1, so an empty or reversed span draws nothing. A null
    // brush leaves the pixels as they are.
    void FillSpan(int y, int x0, int x1, const GdiObject* brush) {
        for (int x = x0; x < x1; ++x) {
            COLORREF c;
            if (BrushAt(brush, x, y, &c)) Put(x, y, Store(c));
        }
    }
    // False means no outline is to be drawn, and *out is then left unset.
    bool PenColour(COLORREF* out) const {
        if (!dc->pen || dc->pen->kind == GdiKind::kNullPen) return false;
        *out = dc->pen->colour;
        return true;
    }
    void Line(int x0, int y0, int x1, int y1, COLORREF stored) {
        // Bresenham, both end points included.
        const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        // dy is negative, so err balances both directions. From (0,0) to (4,2) it starts at 4 - 2
        // = 2 and the pixels are (0,0), (1,1), (2,1), (3,2), (4,2).
        int err = dx + dy;
        for (;;) {
            Put(x0, y0, stored);
            // Tested after the Put, so the last point is drawn and a line of zero length still
            // gives one pixel.
            if (x0 == x1 && y0 == y1) break;
            const int e2 = 2 * err;
            // Both tests use the same e2, which lets one pass step in x and y together for a
            // diagonal move.
            if (e2 >= dy) err += dy, x0 += sx;
            if (e2 <= dx) err += dx, y0 += sy;
        }
    }
};

// Never fails outright: a bad handle gives a Painter whose Valid() is false.
Painter PainterFor(HDC hdc) {
    HDC__* dc = headless::Dc(hdc);
    Surface* s = dc ? headless::Target(dc) : nullptr;
    return {dc, s, dc && dc->memory && dc->bitmap && dc->bitmap->monochrome};
}

void NormalizeRect(int& l, int& t, int& r, int& b) {
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
}

}  // namespace

namespace headless {

// Compares addresses without reading through the handle, so an unknown pointer gives null instead
// of a bad access. Stock objects need the second search because they are not in the registry.
GdiObject* Object(HGDIOBJ handle) {
    auto* o = static_cast<GdiObject*>(handle);
    if (!o) return nullptr;
    auto& all = Gdi().objects;
    if (std::find(all.begin(), all.end(), o) != all.end()) return o;
    for (GdiObject* stock : {&StockWhiteBrush(), &StockBlackBrush(), &StockNullBrush(),
                             &StockWhitePen(), &StockBlackPen(), &StockNullPen()})
        if (o == stock) return o;
    return nullptr;
}

HDC__* Dc(HDC handle) {
    if (!handle) return nullptr;
    auto& all = Gdi().dcs;
    return std::find(all.begin(), all.end(), handle) != all.end() ? handle : nullptr;
}

// A control has no surface of its own; its DC draws on the parent dialog's, moved and clipped by
// what GetDC stored. The window is looked up again on each call instead of relying on the stored
// handle.
Surface* Target(HDC__* dc) {
    if (dc->memory) return dc->bitmap ? &dc->bitmap->bitmap : nullptr;
    HWND w = Window(dc->window);
    if (!w) return nullptr;
    HWND top = w->topLevel ? w : w->parent;
    return top && top->dialog ? &top->surface : nullptr;
}

// Draws straight on the parent dialog's surface, without a DC, so c->rect must be in the dialog's
// client coordinates. Hidden controls are skipped, and kinds without a case below leave the
// surface untouched.
void DrawControl(HWND c) {
    if (!c || c->topLevel || !c->parent || !c->parent->dialog) return;
    if (!(c->style & WS_VISIBLE)) return;
    Surface& s = c->parent->surface;
    const RECT r = c->rect;
    // Checks each pixel against the surface, so a control reaching past the dialog's edge is cut
    // off there.
    auto put = [&](int x, int y, COLORREF v) {
        if (s.Contains(x, y)) s.At(x, y) = v;
    };
    auto fill = [&](int l, int t, int rr, int b, COLORREF v) {
        for (int y = t; y < b; ++y)
            for (int x = l; x < rr; ++x) put(x, y, v);
    };
    // Right and bottom are exclusive as in fill, hence the - 1: both helpers cover the same
    // rectangle for the same arguments.
    auto outline = [&](int l, int t, int rr, int b, COLORREF v) {
        for (int x = l; x < rr; ++x) put(x, t, v), put(x, b - 1, v);
        for (int y = t; y < b; ++y) put(l, y, v), put(rr - 1, y, v);
    };
    switch (c->kind) {
        case ControlKind::kFrame: {
            const DWORD type = c->style & SS_TYPEMASK;
            if (type == SS_ETCHEDFRAME) {
                // The white frame is shifted one pixel right and down and drawn first, so the grey
                // one wins where they cross and white remains as the highlight beside it.
                outline(r.left + 1, r.top + 1, r.right, r.bottom, 0xFFFFFF);
                outline(r.left, r.top, r.right - 1, r.bottom - 1, 0xA0A0A0);
            } else if (type == 0x4 || type == 0x5 || type == 0x6) {  // filled rectangles
                fill(r.left, r.top, r.right, r.bottom,
                     type == 0x4   ? 0
                     : type == 0x5 ? 0x808080
                                   : 0xFFFFFF);
            } else {
                outline(r.left, r.top, r.right, r.bottom,
                        type == SS_BLACKFRAME  ? 0
                        : type == SS_GRAYFRAME ? 0x808080
                                               : 0xFFFFFF);
            }
            break;
        }
        case ControlKind::kGroupBox:
            // Only the frame is drawn, never the interior, so controls inside the box that were
            // drawn earlier stay visible.
            outline(r.left, r.top + 6, r.right, r.bottom, 0xA0A0A0);
            break;
        case ControlKind::kEdit:
        case ControlKind::kComboBox:
        case ControlKind::kListBox:
            fill(r.left, r.top, r.right, r.bottom, c->enabled ? 0xFFFFFF : kFaceColour);
            outline(r.left, r.top, r.right, r.bottom, 0x7A7A7A);
            break;
        case ControlKind::kPushButton:
            fill(r.left, r.top, r.right, r.bottom, 0xE1E1E1);
            outline(r.left, r.top, r.right, r.bottom, 0xADADAD);
            break;
        case ControlKind::kCheckBox:
        case ControlKind::kRadioButton: {
            // Centres the box vertically: a control 20 high leaves (20 - 13) / 2 = 3 rows above
            // it.
            const int box = 13, top = r.top + (r.bottom - r.top - box) / 2;
            fill(r.left, top, r.left + box, top + box, 0xFFFFFF);
            outline(r.left, top, r.left + box, top + box, 0x333333);
            // The mark is inset by 3 on each side, which leaves 7 x 7 of the 13 x 13 box.
            if (c->check == BST_CHECKED)
                fill(r.left + 3, top + 3, r.left + box - 3, top + box - 3, 0);
            break;
        }
        case ControlKind::kTrackbar: {
            fill(r.left, r.top, r.right, r.bottom, kFaceColour);
            const int mid = (r.top + r.bottom) / 2;
            fill(r.left + 4, mid - 2, r.right - 4, mid + 2, 0xD6D6D6);
            // At least 1, so an empty range does not divide by zero below.
            const int span = std::max(1, c->rangeMax - c->rangeMin);
            // Multiplies before dividing to keep the precision. With left 0, right 108, range 0 to
            // 10 and position 5, x = 4 + 100 * 5 / 10 = 54, and the thumb covers columns 51 to 56.
            const int x = r.left + 4 + (r.right - r.left - 8) * (c->position - c->rangeMin) / span;
            fill(x - 3, r.top + 2, x + 3, r.bottom - 2, 0x0078D7);
            break;
        }
        default:
            break;
    }
}

// Paints at once, whether or not the dialog is marked invalid; d must not be null.
void PaintNow(HWND d) {
    if (!d->dialog) return;
    // Without the erase flag the old pixels stay and the controls are not redrawn; the dialog only
    // gets WM_PAINT.
    if (d->erase) {
        std::fill(d->surface.pixels.begin(), d->surface.pixels.end(), kFaceColour);
        // Controls come before WM_PAINT, so whatever the dialog draws in its handler lands on top
        // of them.
        for (HWND c : d->children) DrawControl(c);
    }
    // Cleared before the message is sent, so an InvalidateRect the handler makes after BeginPaint
    // stays pending for the next UpdateWindow.
    d->invalid = d->erase = false;
    SendMessageW(d, WM_PAINT, 0, 0);
}

}  // namespace headless

// ---- painting ----

BOOL WINAPI InvalidateRect(HWND window, const RECT*, BOOL erase) {
    // The rectangle is ignored: invalidation always concerns the whole window.
    HWND w = headless::Window(window);
    if (!w) return FALSE;
    // Controls have no pending state here; they are redrawn immediately.
    if (!w->topLevel) {
        headless::DrawControl(w);
        return TRUE;
    }
    if (!w->dialog) return TRUE;
    w->invalid = true;
    // Only ever set here, so a later call without erase does not cancel an earlier request for it.
    if (erase) w->erase = true;
    return TRUE;
}

BOOL WINAPI UpdateWindow(HWND window) {
    HWND w = headless::Window(window);
    if (!w) return FALSE;
    // Does nothing when no invalidation is pending, so calling it twice in a row paints once.
    if (w->dialog && w->invalid) headless::PaintNow(w);
    return TRUE;
}

// Makes a new DC on each call, which stays in the registry until ReleaseDC, EndPaint or DeleteDC.
HDC WINAPI GetDC(HWND window) {
    HWND w = headless::Window(window);
    if (!w) return nullptr;
    HDC__* dc = NewDc();
    dc->window = w;
    HWND top = w->topLevel ? w : w->parent;
    // A window without a dialog surface gets size 0 and thus an empty clip.
    const Surface* s = top && top->dialog ? &top->surface : nullptr;
    const int sw = s ? s->width : 0, sh = s ? s->height : 0;
    if (w->topLevel) {
        dc->clip = {0, 0, sw, sh};
    } else {
        dc->originX = w->rect.left;
        dc->originY = w->rect.top;
        // The control's rectangle cut to the surface. For a control at (10,20,60,40) on a surface
        // 50 wide and 100 high the clip is (10,20,50,40), and logical (0,0) lands on (10,20).
        dc->clip = {std::max(0, int(w->rect.left)), std::max(0, int(w->rect.top)),
                    std::min(sw, int(w->rect.right)), std::min(sh, int(w->rect.bottom))};
    }
    return dc;
}

int WINAPI ReleaseDC(HWND, HDC hdc) {
    HDC__* dc = headless::Dc(hdc);
    // Memory DCs are refused because their 1 x 1 bitmap has to be freed as well, which DeleteDC
    // does.
    if (!dc || dc->memory) return 0;
    FreeDc(dc);
    return 1;
}

HDC WINAPI BeginPaint(HWND window, PAINTSTRUCT* paint) {
    HWND w = headless::Window(window);
    if (!w || !paint) return nullptr;
    HDC dc = GetDC(w);
    dc->fromPaint = true;
    // Marks the dialog as painted, so a following UpdateWindow does not paint it again.
    w->invalid = false;
    paint->hdc = dc;
    paint->fErase = FALSE;  // the background is drawn before WM_PAINT
    // The whole client area, since no smaller invalid region is recorded.
    paint->rcPaint = {0, 0, w->surface.width, w->surface.height};
    w->painting = true;
    return dc;
}

// Releases the DC that BeginPaint stored in paint, so the two calls must be paired and the DC not
// used afterwards.
BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT* paint) {
    HWND w = headless::Window(window);
    if (w) w->painting = false;
    if (paint) ReleaseDC(window, paint->hdc);
    return TRUE;
}

// ---- objects ----

HBRUSH WINAPI CreateSolidBrush(COLORREF colour) {
    GdiObject* o = NewObject(GdiKind::kBrush);
    o->colour = colour & 0xFFFFFF;
    return reinterpret_cast<HBRUSH>(o);
}

HBRUSH WINAPI CreatePatternBrush(HBITMAP pattern) {
    GdiObject* b = headless::Object(pattern);
    if (!b || b->kind != GdiKind::kBitmap) return nullptr;
    GdiObject* o = NewObject(GdiKind::kPatternBrush);
    // The brush carries its own Surface and does not mark the bitmap as selected, so the brush
    // does not keep DeleteObject from freeing the bitmap.
    o->bitmap = b->bitmap;
    o->monochrome = b->monochrome;
    return reinterpret_cast<HBRUSH>(o);
}

HPEN WINAPI CreatePen(int style, int width, COLORREF colour) {
    // Every style other than PS_NULL draws as a solid line.
    GdiObject* o = NewObject(style == PS_NULL ? GdiKind::kNullPen : GdiKind::kPen);
    o->colour = colour & 0xFFFFFF;
    // Only Rectangle uses the width; Ellipse and Polygon draw outlines one pixel wide.
    o->penWidth = width < 1 ? 1 : width;
    return reinterpret_cast<HPEN>(o);
}

HGDIOBJ WINAPI GetStockObject(int index) {
    switch (index) {
        case WHITE_BRUSH:
            return &StockWhiteBrush();
        case BLACK_BRUSH:
            return &StockBlackBrush();
        case NULL_BRUSH:
            return &StockNullBrush();
        case WHITE_PEN:
            return &StockWhitePen();
        case BLACK_PEN:
            return &StockBlackPen();
        case NULL_PEN:
            return &StockNullPen();
        default:
            return nullptr;
    }
}

COLORREF WINAPI GetSysColor(int index) {
    switch (index) {
        case COLOR_WINDOW:
            return 0xFFFFFF;
        case COLOR_BTNFACE:
            return headless::kFaceColour;
        default:
            return 0x808080;
    }
}

// The object's kind decides which slot of the DC it replaces. The caller keeps the returned object
// and selects it back before deleting its own.
HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ object) {
    HDC__* dc = headless::Dc(hdc);
    GdiObject* o = headless::Object(object);
    if (!dc || !o) return nullptr;
    GdiObject* previous = nullptr;
    switch (o->kind) {
        case GdiKind::kBrush:
        case GdiKind::kPatternBrush:
        case GdiKind::kNullBrush:
            previous = dc->brush;
            dc->brush = o;
            break;
        case GdiKind::kPen:
        case GdiKind::kNullPen:
            previous = dc->pen;
            dc->pen = o;
            break;
        case GdiKind::kBitmap:
            // A bitmap goes into one memory DC at a time.
            if (!dc->memory || (o->selectedInto > 0 && dc->bitmap != o)) return nullptr;
            previous = dc->bitmap;
            // The old bitmap's count drops before the new one's rises, so selecting the bitmap
            // already held goes from 1 to 0 and back to 1.
            if (previous) --previous->selectedInto;
            dc->bitmap = o;
            ++o->selectedInto;
            break;
    }
    return previous;
}

// The stock test comes before the selection test, so a stock object reports TRUE even while
// selected. Unknown handles give FALSE.
BOOL WINAPI DeleteObject(HGDIOBJ object) {
    GdiObject* o = headless::Object(object);
    if (!o) return FALSE;
    if (o->stock) return TRUE;
    if (SelectedAnywhere(o)) return FALSE;  // still selected into a DC: not deleted
    FreeObject(o);
    return TRUE;
}

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF colour) {
    HDC__* dc = headless::Dc(hdc);
    if (!dc) return CLR_INVALID;
    const COLORREF previous = dc->textColour;
    // No text is drawn here; this colour is what 0 pixels become when a one-bit pattern or bitmap
    // is drawn on a colour surface.
    dc->textColour = colour & 0xFFFFFF;
    return previous;
}

COLORREF WINAPI SetBkColor(HDC hdc, COLORREF colour) {
    HDC__* dc = headless::Dc(hdc);
    if (!dc) return CLR_INVALID;
    const COLORREF previous = dc->bkColour;
    // Used in both directions: 1 pixels turn into this colour on a colour surface, and pixels of
    // this colour turn into 1 on a one-bit surface.
    dc->bkColour = colour & 0xFFFFFF;
    return previous;
}

// ---- drawing ----

int WINAPI FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    Painter p = PainterFor(hdc);
    GdiObject* b = headless::Object(brush);
    if (!p.Valid() || !rect || !b) return 0;
    // Right and bottom are excluded. The edges are not put in order, so a reversed rectangle fills
    // nothing. The DC's selected brush plays no part.
    for (int y = rect->top; y < rect->bottom; ++y) p.FillSpan(y, rect->left, rect->right, b);
    return 1;
}

BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    Painter p = PainterFor(hdc);
    if (!p.Valid()) return FALSE;
    NormalizeRect(left, top, right, bottom);
    COLORREF pen;
    if (!p.PenColour(&pen)) {
        // Without a pen the filled area is one pixel smaller on the right and bottom.
        for (int y = top; y < bottom - 1; ++y) p.FillSpan(y, left, right - 1, p.dc->brush);
        return TRUE;
    }
    const int w = std::max(1, p.dc->pen->penWidth);
    // The fill keeps clear of the outline, which lies wholly inside the rectangle. For (0,0,10,8)
    // and pen width 2 it covers columns 2 to 7 and rows 2 to 5.
    for (int y = top + w; y < bottom - w; ++y) p.FillSpan(y, left + w, right - w, p.dc->brush);
    const COLORREF v = p.Store(pen);
    for (int k = 0; k < w; ++k) {
        for (int x = left; x < right; ++x) p.Put(x, top + k, v), p.Put(x, bottom - 1 - k, v);
        for (int y = top; y < bottom; ++y) p.Put(left + k, y, v), p.Put(right - 1 - k, y, v);
    }
    return TRUE;
}

BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    Painter p = PainterFor(hdc);
    if (!p.Valid()) return FALSE;
    NormalizeRect(left, top, right, bottom);
    const int w = right - left, h = bottom - top;
    // Also keeps the radii above zero, since the inside test divides by them.
    if (w <= 0 || h <= 0) return TRUE;
    // A pixel is inside when its centre lies within the ellipse inscribed in the rectangle.
    const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0, rx = w / 2.0, ry = h / 2.0;
    // For a 4 x 4 rectangle at (0,0) centre and radius are 2: pixel (0,0) gives 0.5625 + 0.5625 =
    // 1.125 and is outside, pixel (1,0) gives 0.0625 + 0.5625 = 0.625 and is inside.
    auto inside = [&](int x, int y) {
        if (x < left || x >= right || y < top || y >= bottom) return false;
        const double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
        return u * u + v * v <= 1.0;
    };
    COLORREF pen;
    const bool outlined = p.PenColour(&pen);
    const COLORREF penValue = outlined ? p.Store(pen) : 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (!inside(x, y)) continue;
            // An inside pixel with at least one outside neighbour left, right, above or below
            // forms the outline. Without a pen such pixels are filled like the others.
            const bool edge =
                !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            if (edge && outlined) {
                p.Put(x, y, penValue);
            } else {
                COLORREF c;
                if (p.BrushAt(p.dc->brush, x, y, &c)) p.Put(x, y, p.Store(c));
            }
        }
    }
    return TRUE;
}

BOOL WINAPI Polygon(HDC hdc, const POINT* points, int count) {
    Painter p = PainterFor(hdc);
    if (!p.Valid() || !points || count < 2) return FALSE;
    int minY = points[0].y, maxY = points[0].y;
    for (int i = 1; i < count; ++i) {
        minY = std::min(minY, int(points[i].y));
        maxY = std::max(maxY, int(points[i].y));
    }
    // Alternate fill: pixel centres between pairs of edge crossings on each row.
    std::vector<double> xs;
    for (int y = minY; y <= maxY; ++y) {
        xs.clear();
        // Vertices have whole coordinates, so a row's centre never meets one and each edge is
        // either crossed or not. Horizontal edges fail the test below, which also rules out a
        // division by zero.
        const double sy = y + 0.5;
        for (int i = 0; i < count; ++i) {
            const POINT a = points[i], b = points[(i + 1) % count];
            if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy))
                xs.push_back(a.x + (sy - a.y) * double(b.x - a.x) / double(b.y - a.y));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t k = 0; k + 1 < xs.size(); k += 2) {
            // Gives the first pixel whose centre is at or right of the crossing: 2.0 gives 2, 2.6
            // gives 3. With the exclusive end, polygons sharing an edge neither overlap nor leave
            // a gap in their fills.
            const int x0 = int(std::ceil(xs[k] - 0.5)), x1 = int(std::ceil(xs[k + 1] - 0.5));
            p.FillSpan(y, x0, x1, p.dc->brush);
        }
    }
    COLORREF pen;
    // Drawn after the fill so the outline covers its border pixels; the modulo joins the last
    // point back to the first.
    if (p.PenColour(&pen)) {
        const COLORREF v = p.Store(pen);
        for (int i = 0; i < count; ++i) {
            const POINT a = points[i], b = points[(i + 1) % count];
            p.Line(a.x, a.y, b.x, b.y, v);
        }
    }
    return TRUE;
}

BOOL WINAPI DrawEdge(HDC hdc, RECT* rect, UINT edge, UINT flags) {
    Painter p = PainterFor(hdc);
    if (!p.Valid() || !rect) return FALSE;
    const RECT r = *rect;
    auto frame = [&](int inset, COLORREF topLeft, COLORREF bottomRight) {
        // Right and bottom become the last pixels inside, because Line includes its end points:
        // for right = 10 the outer line is at x = 9 and the inner one at 8.
        const int l = r.left + inset, t = r.top + inset, rr = r.right - 1 - inset,
                  b = r.bottom - 1 - inset;
        // The flag bits pick left, top, right and bottom in this order. Later lines overwrite
        // shared corners, so the top right one takes the bottomRight colour when both sides are
        // drawn.
        if (flags & 0x1) p.Line(l, t, l, b, p.Store(topLeft));
        if (flags & 0x2) p.Line(l, t, rr, t, p.Store(topLeft));
        if (flags & 0x4) p.Line(rr, t, rr, b, p.Store(bottomRight));
        if (flags & 0x8) p.Line(l, b, rr, b, p.Store(bottomRight));
    };
    if (edge & BDR_SUNKENOUTER) frame(0, 0xA0A0A0, 0xFFFFFF);
    if (edge & BDR_SUNKENINNER) frame(1, 0x696969, 0xE3E3E3);
    return TRUE;
}

COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF colour) {
    Painter p = PainterFor(hdc);
    if (!p.Valid()) return CLR_INVALID;
    p.Put(x, y, p.Store(colour));
    return colour & 0xFFFFFF;
}

COLORREF WINAPI GetPixel(HDC hdc, int x, int y) {
    Painter p = PainterFor(hdc);
    if (!p.Valid()) return CLR_INVALID;
    // Applies the same origin and clip as Put, so a pixel that cannot be written through this DC
    // cannot be read through it either.
    const int sx = x + p.dc->originX, sy = y + p.dc->originY;
    if (sx < p.dc->clip.left || sx >= p.dc->clip.right || sy < p.dc->clip.top ||
        sy >= p.dc->clip.bottom || !p.surface->Contains(sx, sy))
        return CLR_INVALID;
    const COLORREF v = p.surface->At(sx, sy);
    // One-bit pixels read back as white or black, whatever text and background colours the DC has.
    return p.monochrome ? (v ? 0xFFFFFF : 0) : v;
}

// ---- off-screen bitmaps ----

HDC WINAPI CreateCompatibleDC(HDC) {
    HDC__* dc = NewDc();
    dc->memory = true;
    GdiObject* one = NewObject(GdiKind::kBitmap);  // a new memory DC holds a 1 x 1 one-bit bitmap
    one->monochrome = true;
    one->bitmap.Resize(1, 1, 0);
    one->selectedInto = 1;
    one->stock = true;  // belongs to the DC: DeleteObject leaves it, DeleteDC frees it
    // defaultBitmap remembers the 1 x 1 bitmap after another one is selected, so DeleteDC can
    // still free it.
    dc->bitmap = dc->defaultBitmap = one;
    // Wide open, because bitmaps of any size may be selected later; the surface's own bounds do
    // the limiting.
    dc->clip = {0, 0, 0x7FFFFFFF, 0x7FFFFFFF};
    return dc;
}

BOOL WINAPI DeleteDC(HDC hdc) {
    HDC__* dc = headless::Dc(hdc);
    if (!dc) return FALSE;
    if (!dc->memory) return ReleaseDC(dc->window, dc);
    // Releases the caller's bitmap so that it can be selected into another DC; it is not deleted
    // here.
    if (dc->bitmap) --dc->bitmap->selectedInto;
    dc->bitmap = nullptr;
    // Read before FreeDc, which deletes the record it comes from.
    GdiObject* one = dc->defaultBitmap;
    FreeDc(dc);
    if (one) FreeObject(one);
    return TRUE;
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int width, int height) {
    // Multiplies in 64 bits so that large sizes cannot overflow int. The limit is 67108864 pixels,
    // so 8192 x 8192 still passes.
    if (width <= 0 || height <= 0 || int64_t(width) * height > (int64_t(1) << 26)) return nullptr;
    HDC__* dc = headless::Dc(hdc);
    GdiObject* o = NewObject(GdiKind::kBitmap);
    // Compatible with a memory DC that holds a one-bit bitmap means one-bit, as on the platform.
    o->monochrome = dc && dc->memory && dc->bitmap && dc->bitmap->monochrome;
    o->bitmap.Resize(width, height, 0);
    return reinterpret_cast<HBITMAP>(o);
}

HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel,
                            const void* bits) {
    if (width <= 0 || height <= 0 || int64_t(width) * height > (int64_t(1) << 26)) return nullptr;
    GdiObject* o = NewObject(GdiKind::kBitmap);
    o->bitmap.Resize(width, height, 0);
    o->monochrome = planes == 1 && bitsPerPixel == 1;
    if (!bits) return reinterpret_cast<HBITMAP>(o);
    const auto* b = static_cast<const uint8_t*>(bits);
    if (o->monochrome) {
        // Rows are padded to 16 bits: width 17 takes (32 / 16) * 2 = 4 bytes. The highest bit is
        // the leftmost pixel, so x = 10 is byte 1, shifted right by 5.
        const int stride = ((width + 15) / 16) * 2;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                o->bitmap.At(x, y) = (b[y * stride + x / 8] >> (7 - x % 8)) & 1;
    } else if (planes == 1 && bitsPerPixel == 32) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint8_t* px = b + (size_t(y) * size_t(width) + size_t(x)) * 4;
                // The source bytes are in the order blue, green, red; the fourth is ignored.
                o->bitmap.At(x, y) = RGB(px[2], px[1], px[0]);
            }
    }
    return reinterpret_cast<HBITMAP>(o);
}

BOOL WINAPI BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                   int sourceY, DWORD operation) {
    Painter d = PainterFor(destination);
    Painter s = PainterFor(source);
    if (!d.Valid() || !s.Valid() || operation != SRCCOPY) return FALSE;
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            const int sx = sourceX + i + s.dc->originX, sy = sourceY + j + s.dc->originY;
            // Source pixels outside the surface or clip are skipped, and the destination keeps
            // what it had there.
            if (!s.surface->Contains(sx, sy) || sx < s.dc->clip.left || sx >= s.dc->clip.right ||
                sy < s.dc->clip.top || sy >= s.dc->clip.bottom)
                continue;
            COLORREF v = s.surface->At(sx, sy);
            if (s.monochrome && !d.monochrome) {
                v = v ? d.dc->bkColour : d.dc->textColour;  // one-bit to colour: 0 text, 1 back
            } else if (!s.monochrome && d.monochrome) {
                // An exact match with the source DC's background colour, not the brightness rule
                // of Store. With a white background, white gives 1 and all other colours 0, which
                // makes a mask.
                v = v == (s.dc->bkColour & 0xFFFFFF) ? 1 : 0;
            }
            // v is already in the destination's form here, so it goes to Put without Store.
            d.Put(x + i, y + j, v);
        }
    }
    return TRUE;
}

// ---- cursors ----

namespace {
// Only the addresses of these slots matter: they serve as distinct cursor handles.
struct CursorSlot {
    int dummy;
};
CursorSlot g_arrow, g_wait;
HCURSOR g_current = nullptr;
}  // namespace

// Any name other than IDC_WAIT gives the arrow, and repeated loads return the same handle.
HCURSOR WINAPI LoadCursorW(HINSTANCE, LPCWSTR name) {
    if (name == IDC_WAIT) return reinterpret_cast<HCURSOR>(&g_wait);
    return reinterpret_cast<HCURSOR>(&g_arrow);
}

// Only records the handle; the returned one lets the caller restore the earlier cursor.
HCURSOR WINAPI SetCursor(HCURSOR cursor) {
    HCURSOR previous = g_current;
    g_current = cursor;
    return previous;
}

int64_t HeadlessLiveGdiObjects() {
    return Gdi().live;
}

// Reads the surface directly and triggers no painting, so a pending invalidation does not show
// yet.
COLORREF HeadlessClientPixel(HWND dialog, int x, int y) {
    HWND d = headless::Window(dialog);
    if (!d || !d->dialog || !d->surface.Contains(x, y)) return CLR_INVALID;
    return d->surface.At(x, y);
}
