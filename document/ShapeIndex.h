#pragma once

// A lookup of a layer's shapes by place: each shape's reach (everything a click, a snap or a
// handle search can find of it: outline, fresh and cached extents, handles, shape points,
// end marks and pen, members of groups, in document units) sits in the buckets of a grid.
// A lookup near a point tests only the shapes whose reach meets it, in layer order, so it
// answers what a walk of the whole layer would.
//
// Shapes that changed are put back one by one (they are tested from a short list until the
// next full build); a change of the list itself needs a full build.

#include "geometry/LongRect.h"
#include "platform/files/PointerIndex.h"

#include <bitset>
#include <cstdint>
#include <vector>

class CMapper;
class CQVShape;

// A document rectangle with room to grow past the 32-bit coordinates.
struct ShapeReach {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = -1;
    std::int64_t bottom = -1;

    bool Meets(const ShapeReach& other) const
    {
        return left <= other.right && other.left <= right && top <= other.bottom && other.top <= bottom;
    }
    bool IsEmpty() const { return right < left || bottom < top; }
};

class CShapeIndex {
public:
    // Where the shape can be found (never empty: a shape with no extent reaches its datum).
    static ShapeReach ReachOf(CQVShape& shape);

    // Indexes the shapes in their order.
    void Build(const std::vector<CQVShape*>& shapes);
    // The shape's reach taken again; false when it is not indexed (or too many shapes moved
    // since the build: the caller builds again).
    bool Update(CQVShape* shape);
    // Whether so many of the shapes changed since the build that one build is cheaper than
    // putting them back one by one.
    static bool TooManyMoved(std::size_t moved, std::size_t shapes);
    // Positions, ascending, of the shapes whose reach meets the rectangle.
    void Query(const ShapeReach& rect, std::vector<int>& out) const;
    // The widest pen of the indexed shapes and their members, in pixels of the mapper.
    int WidestPenPixels(const CMapper& mapper) const;
    std::size_t Size() const { return m_reach.size(); }
    // The shape's position in the order indexed, or -1.
    int PositionOf(const CQVShape* shape) const;

private:
    int CellX(std::int64_t x) const;
    int CellY(std::int64_t y) const;
    // The reach, with parts as room for the shape's parts and the pens of the parts noted.
    static ShapeReach ReachOf(CQVShape& shape, std::vector<CQVShape*>& parts, std::bitset<256>* penCodes);

    std::vector<ShapeReach> m_reach;
    // The shapes as indexed, and their positions by address once a look-up asked for one.
    std::vector<CQVShape*> m_shapes;
    mutable CPointerIndex m_positions;
    mutable bool m_positionsBuilt = false;
    // Buckets of the grid, row by row: m_cells[m_cellStart[c] .. m_cellStart[c + 1]).
    std::vector<int> m_cellStart;
    std::vector<int> m_cells;
    // Shapes reaching over too many cells, and shapes that changed since the build.
    std::vector<int> m_wide;
    std::vector<int> m_moved;
    std::vector<bool> m_isMoved;
    std::int64_t m_originX = 0;
    std::int64_t m_originY = 0;
    std::int64_t m_cellWidth = 1;
    std::int64_t m_cellHeight = 1;
    int m_columns = 0;
    int m_rows = 0;
    std::bitset<256> m_penCodes; // the width codes in use
};
