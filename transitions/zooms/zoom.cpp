// Zoom: image B grows out of the start point until it covers the frame, over image A.
#include "contract/host/tavl.h"
#include "framework/core/arith.h"
#include "framework/core/unit.h"
#include "framework/shapes/shape_region.h"
#include "framework/zoom_rect.h"

namespace {

int32_t Render(RecordHandle record) {
    const TransitionRecord& r = **record;
    const double p = ProgressD(r);
    const Rect frame = (*r.destination)->bounds;
    const int32_t dx = hold32(int64_t(r.endX) - r.centerX),
                  dy = hold32(int64_t(r.endY) - r.centerY);
    // The frame moved by the offset, each edge held in 32 bits as the offset is.
    const Rect finalRect = {hold32(int64_t(frame.left) + dx), hold32(int64_t(frame.top) + dy),
                            hold32(int64_t(frame.right) + dx), hold32(int64_t(frame.bottom) + dy)};
    const Rect zoom = ZoomRect(r.startX, r.startY, finalRect, p);
    RegionPtr zoomRegion = NewRectRegion(zoom.left, zoom.top, zoom.right, zoom.bottom);
    RegionPtr outside = NewRectRegion(frame.left, frame.top, frame.right, frame.bottom);
    if (zoomRegion && outside &&
        CombineRegion(outside.get(), outside.get(), zoomRegion.get(), kRegionDifference)) {
        tavlCopyRgn(r.sourceA, r.destination, &frame, &frame, 0, outside.get());
    } else {
        // Without regions A goes down whole; B covers its share next.
        tavlCopy(r.sourceA, r.destination, &frame, &frame, 0);
    }
    tavlCopy(r.sourceB, r.destination, &frame, &zoom, 0);
    return 0;
}

}  // namespace

constexpr TransitionUnit kZoomUnit{
    .descriptorId = descriptor_id::kZoom,
    .render = Render,
};
