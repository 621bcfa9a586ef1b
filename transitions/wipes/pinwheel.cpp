// Pinwheel: several sectors about the frame centre, one per wedge, sweep at once to reveal B.
#include "contract/host/tavl.h"
#include "framework/angle_arc.h"
#include "framework/core/frame_extent.h"
#include "framework/core/settings.h"
#include "framework/core/unit.h"
#include "framework/dialog/field_dialog.h"
#include "framework/owners.h"
#include "framework/shapes/mask_composite.h"
#include "framework/shapes/mask_raster.h"

namespace {

// Render builds one polygon from all wedges in a host-allocated point buffer, fills it into a mask
// of the frame's size and composes B inside that mask over A. Each wedge is traced degree by
// degree with points from the sector arc, which is built from the two lookup tables. The dialog
// edits the same two-byte wedge count that Render reads.
constexpr uint16_t kSineTable = 3050, kCosineTable = 3051;
LookupTableSlot g_tables(kSineTable, kCosineTable);

// The 2-byte settings block: the number of wedges, 1..32, 8 by default.
constexpr int16_t kDefaultWedges = 8;
// A stored count is returned as it is, without a check against 1..32; Render guards its buffer
// itself.
int16_t ReadWedges(const TransitionRecord& r) {
    const uint8_t* bytes = SettingsBytes(r);
    return bytes ? SettingsI16(bytes, 0) : kDefaultWedges;
}

int32_t Render(RecordHandle record) {
    TransitionRecord& r = **record;
    const Rect bounds = DestinationBounds(r);
    SectorArc arc;
    HostBlock buffer = AllocateHostBlock(r, kVertexScratchBytes);
    const bool ready =
        MakeSectorArc(g_tables, kSineTable, kCosineTable, bounds, r.sizeFlags, arc) &&
        !buffer.IsNull();
    // Tested before ready, so the finished transition shows B even if the tables or the buffer are
    // not available.
    if (r.part == r.total) return tavlStraightCopy(r.sourceB, r.destination), 0;
    if (r.part == 0 || !ready) return tavlStraightCopy(r.sourceA, r.destination), 0;

    // All wedges form one closed outline that returns to the centre between wedges.
    const int32_t wedges = ReadWedges(r);
    const double p = ProgressD(r);
    constexpr int32_t kCapacity = kVertexScratchBytes / int32_t(sizeof(IntPoint));
    IntPoint* points = buffer.As<IntPoint>();
    int32_t count = 0;
    for (int32_t i = 0; i < wedges; ++i) {
        // Both ends come from i * 360 / wedges, so rounding never adds up: 7 wedges start at 0,
        // 51, 102 and so on, and the last ends at 360. With 8 wedges at half progress, wedge 1
        // runs from 45 to 67.
        const int16_t a0 = hold16(int64_t(i) * 360 / wedges);
        const int16_t a1 = hold16(double((int64_t(i) * 360 + 360) / wedges - a0) * p + a0);
        // A stored count far beyond 32 would overrun the point buffer: its outline stops there.
        if (count + (a1 - a0 + 1) + 2 > kCapacity) break;
        // Starting and ending at the centre makes the joins between wedges zero-length, so they
        // enclose no area.
        points[count++] = {arc.midX, arc.midY};
        for (int32_t a = a0; a <= a1; ++a) points[count++] = ArcPoint(arc, a);
        points[count++] = {arc.midX, arc.midY};
    }

    MaskRaster mask = MakeMaskRaster(bounds);  // all bits 0
    MaskFillPolygon(mask, points, count);
    ComposeBInsideMask(r, mask);
    return 0;
}

// ---- settings dialog (template 3000) ----

constexpr uint16_t kDialogTemplate = 3000;
// Offset 0 and the settings size of 2 below must match the 16-bit read in ReadWedges.
constexpr DialogField kFields[] = {
    {
        .controlId = 10,
        .offset = 0,
        .lo = 1,
        .hi = 32,
        .defaultValue = kDefaultWedges,
        .textLimit = 2,
    },
};
constexpr DialogText kTexts[] = {
    {.controlId = 1000, .key = "$$$/Quillon/Transitions/Pinwheel/NumberOfWedges=Number of wedges:"},
};
constexpr DialogSpec kDialog = {
    .titleKey = "$$$/Quillon/Transitions/Pinwheel/Title=Pinwheel Settings",
    .texts = kTexts,
    .textCount = 1,
    .cancelKey = "$$$/Quillon/Transitions/Pinwheel/Cancel=Cancel",
    .okKey = "$$$/Quillon/Transitions/Pinwheel/OK=OK",
    .fields = kFields,
    .fieldCount = 1,
    .settingsSize = 2,
    .placement = DialogPlacement::kScreen,
};
using Dialog = FieldDialog<kDialog, kDialogTemplate>;
}  // namespace

constexpr TransitionUnit kPinwheelUnit{
    .descriptorId = descriptor_id::kPinwheel,
    .render = Render,
    .setup = Dialog::Setup,
    .formats = &kTwelveFormats,
};
