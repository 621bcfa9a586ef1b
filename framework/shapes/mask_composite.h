// The last step of every mask user: hand the mask's bits to the host and compose B inside the
// shapes over A outside them; without bits the frame stays A.
#pragma once
#include "contract/host/tavl.h"
#include "contract/record.h"
#include "framework/shapes/mask_raster.h"
#include "framework/shapes/shape_region.h"

inline void ComposeBInsideMask(const TransitionRecord& r, const MaskRaster& mask) {
    HostBlock bits = HandOutMaskBits(mask, r);
    if (bits.IsNull())
        tavlStraightCopy(r.sourceA, r.destination);
    else
        tavlOneBitMaskComposite(r.sourceB, r.sourceA, r.destination, bits.As<uint8_t>());
}

// The same through a region; an absent region (creation failed) leaves the frame as A.
inline void ComposeBInsideRegion(const TransitionRecord& r, const ShapeRegion* region) {
    if (!region)
        tavlStraightCopy(r.sourceA, r.destination);
    else
        tavlOneBitMaskRegionComposite(r.sourceB, r.sourceA, r.destination, region);
}
