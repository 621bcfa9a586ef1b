// Random Wipe: a straight front moves across the frame block by block; the four blocks at the
// front are frayed with cells of B picked at random places in a fixed cell order.
#include <cstdlib>
#include <cstring>

#include "contract/c_runtime.h"
#include "contract/host/tavl.h"
#include "framework/core/arith.h"
#include "framework/core/frame_extent.h"
#include "framework/core/lookup.h"
#include "framework/core/unit.h"
#include "framework/shapes/region_paths.h"

namespace {

// No settings.

constexpr uint16_t kRowCellOrder = 3250;     // 32 cells across a row block
constexpr uint16_t kColumnCellOrder = 3251;  // 24 cells down a column block
LookupTableSlot g_tables(kRowCellOrder, kColumnCellOrder);

int16_t TableEntry(const void* table, int32_t i) {
    int16_t v;
    std::memcpy(&v, static_cast<const uint8_t*>(table) + 2 * i, 2);
    return v;
}

// B over the rectangle given as offsets from the frame's top-left.
void CopyFromB(RevealedRects& revealed, const Rect& f, int32_t x0, int32_t y0, int32_t x1,
               int32_t y1) {
    revealed.Add({f.left + x0, f.top + y0, f.left + x1, f.top + y1});
}

int32_t Render(RecordHandle record) {
    const TransitionRecord& r = **record;
    const void* rowOrder = LoadLookupTable(g_tables, kRowCellOrder);
    const void* columnOrder = LoadLookupTable(g_tables, kColumnCellOrder);
    // a module without its tables shows A
    if (!rowOrder || !columnOrder) return tavlStraightCopy(r.sourceA, r.destination), 0;
    RevealedRects revealed(r);

    const Rect f = DestinationBounds(r);
    const int32_t W = HeldWidth(f);
    const int32_t H = HeldHeight(f);
    const double p = ProgressD(r);
    const bool down = r.direction == 5;  // every other value moves the front to the right

    // L, M: extent and count of the blocks along the motion; K, Q: across it.
    const int32_t L = down ? H : W, M = down ? 24 : 32;
    const int32_t K = down ? W : H, Q = down ? 32 : 24;
    const void* order = down ? rowOrder : columnOrder;
    const int16_t pos = hold16(p * (down ? 27.0 : 35.0) * 8.0);
    const int32_t c = pos / 8, grown = pos % 8;

    for (int32_t t = 0; t < 4; ++t) {
        const int32_t block = c - t;
        const int32_t e0 = hold16(int64_t(block) * L / M);
        const int32_t e1 = hold16(int64_t(block + 1) * L / M);
        const int32_t s = crt::rand() % Q;  // drawn for every block, inside the frame or not
        for (int32_t j = s; j < s + 8 * t + grown; ++j) {
            const int32_t v = TableEntry(order, j % Q);
            const int32_t k0 = hold16(int64_t(v) * K / Q);
            const int32_t k1 = hold16(int64_t(v + 1) * K / Q);
            if (down)
                CopyFromB(revealed, f, k0, e0, k1, e1);
            else
                CopyFromB(revealed, f, e0, k0, e1, k1);
        }
    }

    // The solid part behind the front.
    if (down) {
        int32_t ys = hold16(int64_t(c - 3) * H / 24);
        if (ys < 0) ys = 0;
        CopyFromB(revealed, f, 0, 0, W, ys);
    } else {
        int32_t xs = hold16(int64_t(c - 3) * W / 32);
        if (xs > W) xs = W;
        CopyFromB(revealed, f, 0, 0, xs, H);
    }
    revealed.Compose();
    return 0;
}

}  // namespace

constexpr TransitionUnit kRandomWipeUnit{
    .descriptorId = descriptor_id::kRandomWipe,
    .render = Render,
    .formats = &kTwelveFormats,
};
