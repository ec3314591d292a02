#pragma once

// What an operation changes in a drawing, for the check that the drawing holds it without
// growing: the shapes the operation may change are noted with their extents before it, and the
// shapes it may have changed or added after it. A shape noted after counts unless it was noted
// before with the same extents, so a shape that already stood outside the drawing refuses
// nothing it took no part in. The cost grows with the shapes noted, not with the drawing.

#include "geometry/LongRect.h"

#include <optional>
#include <unordered_map>
#include <vector>

class CQVShape;

class CChangedShapes {
public:
    // Before the operation: a shape it may change, with its extents (without pen) as they stand.
    void NoteBefore(const CQVShape* shape);
    template <class Shapes> void NoteAllBefore(const Shapes& shapes)
    {
        for (const CQVShape* shape : shapes)
            NoteBefore(shape);
    }
    // After it: a shape it may have changed, or one it added.
    void NoteAfter(const CQVShape* shape) { m_after.push_back(shape); }
    template <class Shapes> void NoteAllAfter(const Shapes& shapes)
    {
        for (const CQVShape* shape : shapes)
            m_after.push_back(shape);
    }

    // The extents of every shape noted after that was not noted before with the same extents,
    // together; nothing when there is none.
    std::optional<LongRect> ChangedExtents() const;

private:
    std::unordered_map<const CQVShape*, LongRect> m_before;
    std::vector<const CQVShape*> m_after;
};
