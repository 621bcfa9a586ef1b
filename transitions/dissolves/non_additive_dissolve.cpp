// Non-Additive Dissolve: every output pixel is A's or B's. A pixel of A stays while its gray
// value beats B's gray value scaled by the progress, so B takes over the darker parts of A first.
#include "contract/host/memory.h"
#include "framework/core/arith.h"
#include "framework/core/lookup.h"
#include "framework/core/unit.h"
#include "framework/owners.h"
#include "framework/pixel_map.h"
#include "transitions/dissolves/dissolve_rows.h"

namespace {

constexpr uint16_t kGrayTableId = 2950;
LookupTableSlot g_tables(kGrayTableId);

constexpr int32_t kGrayBytes = 768;
constexpr int32_t kScratchBytes = 1280;  // the gray table, then 256 level pairs

// Level pairs (first, second) for v = trunc(p * 512): A survives where
// first[gray(a)] > second[gray(b)].
void FillLevelPairs(uint8_t* pairs, int16_t v) {
    for (int32_t i = 0; i < 256; ++i) {
        int32_t first, second;
        if (v < 256) {
            first = i;
            second = i * v / 256;
        } else {
            const int16_t w = hold16(int64_t(511) - v);  // -1 at the last frame: all firsts 0
            first = i * w / 256;
            second = i;
        }
        pairs[2 * i] = uint8_t(first);
        pairs[2 * i + 1] = uint8_t(second);
    }
}

int32_t Render(RecordHandle record) {
    const TransitionRecord& r = **record;
    const void* table = LoadLookupTable(g_tables, kGrayTableId);
    if (!table) return 0;
    HostBlock scratch = AllocateHostBlock(r, kScratchBytes);
    if (scratch.IsNull()) return 0;
    uint8_t* gray = scratch.As<uint8_t>();
    QkBlockMove(table, gray, kGrayBytes);
    uint8_t* pairs = gray + kGrayBytes;
    FillLevelPairs(pairs, hold16(ProgressD(r) * 512.0));

    const PixelMap map = MakePixelMap(r, RowBytesRule::kMultipleOf4);
    LevelScales scales;
    if (UsualGrayTable(gray) && ScalesOfLevelPairs(pairs, &scales)) {
        // The tables are the formulas: the row works them out instead of looking them up.
        const auto choose = ChosenDissolveRows().choose;
        ForEachRow(map, [&](uint8_t* out, const uint8_t* a, const uint8_t* b, int32_t width,
                            int32_t) { choose(a, b, out, width, scales); });
        return 0;
    }
    const PairedGray grayOf(gray);
    MapPixelWords(map, [&](uint32_t pa, uint32_t pb) {
        const uint8_t first = pairs[2 * grayOf(pa)];
        const uint8_t second = pairs[2 * grayOf(pb) + 1];
        return first > second ? pa : pb;
    });
    return 0;
}

}  // namespace

constexpr TransitionUnit kNonAdditiveDissolveUnit{
    .descriptorId = descriptor_id::kNonAdditiveDissolve,
    .render = Render,
};
