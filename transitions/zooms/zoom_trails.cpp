// Zoom Trails: A shrinks toward the start point as a trail of copies of decreasing size; in the
// second half the trail lies over B and vanishes from its large end.
#include "contract/host/tavl.h"
#include "framework/core/settings.h"
#include "framework/core/unit.h"
#include "framework/dialog/field_dialog.h"
#include "framework/zoom_rect.h"

namespace {

constexpr int16_t kDefaultTrails = 10;

// Visits k = total - q, total - 2q, ... while keep(k), as the copies are drawn: largest first.
template <class Keep, class Draw>
void ForEachTrail(int64_t total, int64_t q, Keep keep, Draw draw) {
    for (int64_t k = total - q; keep(k); k -= q) draw(k);
}

int32_t Render(RecordHandle record) {
    TransitionRecord& r = **record;
    const uint8_t* bytes = SettingsBytes(r);
    const int64_t n = bytes ? uint16_t(SettingsI16(bytes, 0)) : kDefaultTrails;
    const int64_t total = r.total, part = r.part;
    const Rect f = (*r.destination)->bounds;
    // A stored count of 0 (the dialog accepts 1 to 50) would divide by zero: no trail then.
    const int64_t q = n > 0 ? total / n : 0;
    if (q == 0) return tavlCopy(r.sourceA, r.destination, &f, &f, 0), 0;

    const int32_t dx = int32_t(int64_t(r.endX) - r.centerX), dy = int32_t(int64_t(r.endY) - r.centerY);
    // The frame moved by the offset, each edge held in 32 bits as the offset is.
    const Rect final = {hold32(int64_t(f.left) + dx), hold32(int64_t(f.top) + dy),
                        hold32(int64_t(f.right) + dx), hold32(int64_t(f.bottom) + dy)};
    // The copies shrink steadily, so equal rectangles come one after another, and a copy of A
    // into the rectangle just filled changes nothing: it is skipped. A stored count of thousands
    // of trails (the dialog offers 1 to 50) then costs one copy per distinct size, not per trail.
    bool any = false;
    Rect last{};
    auto drawCopy = [&](int64_t k) {
        const Rect z = ZoomRect(r.startX, r.startY, final, double(k) / double(total));
        if (any && z.left == last.left && z.top == last.top && z.right == last.right &&
            z.bottom == last.bottom)
            return;
        tavlCopy(r.sourceA, r.destination, &f, &z, 0);
        any = true;
        last = z;
    };
    if (part < (total >> 1)) {
        tavlCopy(r.sourceA, r.destination, &f, &f, 0);
        if (2 * part < q) return 0;
        ForEachTrail(total, q, [&](int64_t k) { return k >= total - 2 * part; }, drawCopy);
    } else {
        tavlCopy(r.sourceB, r.destination, &f, &f, 0);
        const int64_t limit = total - (total % 2) - 2 * part + total;
        ForEachTrail(total, q, [](int64_t k) { return k > 0; }, [&](int64_t k) {
            if (k <= limit) drawCopy(k);
        });
    }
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
