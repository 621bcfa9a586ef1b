// Zoom Trails: A shrinks toward the start point as a trail of copies of decreasing size; in the
// second half the trail lies over B and vanishes from its large end.
#include "contract/host/tavl.h"
#include "framework/core/settings.h"
#include "framework/core/unit.h"
#include "framework/dialog/field_dialog.h"
#include "framework/zoom_rect.h"
#include "transitions/zooms/rect_parts.h"

namespace {

constexpr int16_t kDefaultTrails = 10;

// Visits k = total - q, total - 2q, ... while keep(k), as the copies are drawn: largest first.
template <class Keep, class Draw>
void ForEachTrail(int64_t total, int64_t q, Keep keep, Draw draw) {
    for (int64_t k = total - q; keep(k); k -= q) draw(k);
}

// Every copy is drawn over the one before it, so of each only the part outside the next one
// shows; the rest is left for the next copy to draw. The host's scaled copy weighs each
// destination pixel by its own position in the destination rectangle alone, so a scaled copy into
// a frame covering just one part gives that part's pixels exactly as the whole copy would.
class TrailPainter {
public:
    TrailPainter(TavlHand destination, const Rect& frame) : dest_(destination), frame_(frame) {}

    // Queues `image`'s `source` copied onto `to`, drawing the copy queued before it.
    void Copy(TavlHand image, const Rect& source, const Rect& to) {
        // The copy writes every pixel of `to` in the frame when its source lies in the image.
        Rect bounds;
        tavlGetBounds(image, &bounds);
        const bool whole = SameRect(Intersection(source, bounds), source);
        Flush(whole ? Intersection(to, frame_) : Rect{});
        pending_ = true, image_ = image, source_ = source, to_ = to;
    }
    // Draws the last copy queued, whole.
    void Finish() { Flush(Rect{}); }

private:
    // Draws the pending copy outside `next`, the area the next copy writes.
    void Flush(const Rect& next) {
        if (!pending_) return;
        pending_ = false;
        const Rect written = Intersection(to_, frame_);
        Rect parts[4];
        const int32_t n = PartsOutside(written, next, parts);
        if (n == 1 && SameRect(parts[0], written)) {
            tavlCopy(image_, dest_, &source_, &to_, 0);
            return;
        }
        const bool scaled = to_.right - to_.left != source_.right - source_.left ||
                            to_.bottom - to_.top != source_.bottom - source_.top;
        for (int32_t i = 0; i < n; ++i) {
            const Rect& p = parts[i];
            if (!scaled) {  // the matching part of the source, straight
                const Rect from = {p.left + source_.left - to_.left, p.top + source_.top - to_.top,
                                   p.right + source_.left - to_.left,
                                   p.bottom + source_.top - to_.top};
                tavlCopy(image_, dest_, &from, &p, 0);
                continue;
            }
            TavlHand piece = tavlNew(&p);
            if (!piece) {  // no memory for the part: the copy goes down whole instead
                tavlCopy(image_, dest_, &source_, &to_, 0);
                return;
            }
            tavlCopy(image_, piece, &source_, &to_, 0);
            tavlCopy(piece, dest_, &p, &p, 0);
            tavlDispose(piece);
        }
    }

    TavlHand dest_;
    Rect frame_;
    bool pending_ = false;
    TavlHand image_ = nullptr;
    Rect source_{}, to_{};
};

int32_t Render(RecordHandle record) {
    TransitionRecord& r = **record;
    const uint8_t* bytes = SettingsBytes(r);
    const int64_t n = bytes ? uint16_t(SettingsI16(bytes, 0)) : kDefaultTrails;
    const int64_t total = r.total, part = r.part;
    const Rect f = (*r.destination)->bounds;
    // A stored count of 0 (the dialog accepts 1 to 50) would divide by zero: no trail then.
    const int64_t q = n > 0 ? total / n : 0;
    if (q == 0) return tavlCopy(r.sourceA, r.destination, &f, &f, 0), 0;

    const int32_t dx = int32_t(int64_t(r.endX) - r.centerX),
                  dy = int32_t(int64_t(r.endY) - r.centerY);
    // The frame moved by the offset, each edge held in 32 bits as the offset is.
    const Rect final = {hold32(int64_t(f.left) + dx), hold32(int64_t(f.top) + dy),
                        hold32(int64_t(f.right) + dx), hold32(int64_t(f.bottom) + dy)};
    TrailPainter painter(r.destination, f);
    // The copies shrink steadily, so equal rectangles come one after another, and a copy of A
    // into the rectangle just filled changes nothing: it is skipped. A stored count of thousands
    // of trails (the dialog offers 1 to 50) then costs one copy per distinct size, not per trail.
    bool any = false;
    Rect last{};
    auto drawCopy = [&](int64_t k) {
        const Rect z = ZoomRect(r.startX, r.startY, final, double(k) / double(total));
        if (any && SameRect(z, last)) return;
        painter.Copy(r.sourceA, f, z);
        any = true;
        last = z;
    };
    if (part < (total >> 1)) {
        painter.Copy(r.sourceA, f, f);
        if (2 * part >= q)
            ForEachTrail(
                total, q, [&](int64_t k) { return k >= total - 2 * part; }, drawCopy);
    } else {
        painter.Copy(r.sourceB, f, f);
        const int64_t limit = total - (total % 2) - 2 * part + total;
        ForEachTrail(
            total, q, [](int64_t k) { return k > 0; },
            [&](int64_t k) {
                if (k <= limit) drawCopy(k);
            });
    }
    painter.Finish();
    return 0;
}

// ---- settings dialog (template 4100), placed on the screen by the dialog itself ----
constexpr DialogField kFields[] = {
    {
        .controlId = 10,
        .offset = 0,
        .lo = 1,
        .hi = 50,
        .defaultValue = kDefaultTrails,
        .textLimit = 2,
    },
};
constexpr DialogText kTexts[] = {
    {
        .controlId = 1000,
        .key = "$$$/Quillon/Transitions/ZoomTrails/NumberOfTrailsLabel=Number of trails:",
    },
};
constexpr DialogSpec kDialog = {
    .titleKey = "$$$/Quillon/Transitions/ZoomTrails/Title=Zoom Trails Settings",
    .texts = kTexts,
    .textCount = 1,
    .cancelKey = "$$$/Quillon/Transitions/ZoomTrails/Cancel=Cancel",
    .okKey = "$$$/Quillon/Transitions/ZoomTrails/OK=OK",
    .fields = kFields,
    .fieldCount = 1,
    .settingsSize = 2,
    .placement = DialogPlacement::kScreen,
};
using Dialog = FieldDialog<kDialog, 4100>;
}  // namespace

constexpr TransitionUnit kZoomTrailsUnit{
    .descriptorId = descriptor_id::kZoomTrails,
    .render = Render,
    .setup = Dialog::Setup,
};
