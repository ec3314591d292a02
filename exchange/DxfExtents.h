#pragma once

// The geometric extents of the entities of a DXF drawing, in world coordinates: exact bounds of
// circles, arcs, ellipses and bulge segments, the control points of splines, the boxes texts are
// drawn in (a little larger rather than smaller: estimated from their height, characters and
// alignment), and block references through their transform.

#include "exchange/DxfDatabase.h"

#include <optional>

struct DxfExtents {
    DxfPoint min, max;
};

// None for the kinds that have no finite extents (rays, construction lines), those whose shape
// is not kept (regions, solids, bodies, hatches, unknown kinds), entities without points, and a
// reference whose blocks would take too long to measure (nested too deep or too often).
std::optional<DxfExtents> DxfEntityExtents(const CDxfDatabase& db, const DxfEntity& entity);

// Whether the entity's extents depend on the drawing's blocks (references and dimensions), so
// that they can be measured only once every block is read.
bool DxfExtentsNeedBlocks(const DxfEntity& entity);

// The box of a drawing's entities, grown one entity at a time; extents with a coordinate that
// is not finite are left out.
struct DxfExtentsUnion {
    std::optional<DxfExtents> box;
    void Add(const std::optional<DxfExtents>& extents);
};
