// What an operation changes in a drawing, for the drawing's edge check.

#include "document/ChangedShapes.h"

#include "shapes/QVShape.h"

void CChangedShapes::NoteBefore(const CQVShape* shape)
{
    if (shape != nullptr)
        shape->CalcExtents(&m_before[shape]);
}

// Extents are measured here, not in NoteAfter, so shapes noted after must still exist. Those noted
// before serve only as keys.
std::optional<LongRect> CChangedShapes::ChangedExtents() const
{
    std::optional<LongRect> changed;
    for (const CQVShape* shape : m_after) {
        if (shape == nullptr)
            continue;
        LongRect now;
        shape->CalcExtents(&now);
        const auto was = m_before.find(shape);
        if (was != m_before.end() && was->second == now)
            continue;
        // The first changed shape starts the union, so no default rectangle enters it.
        if (changed)
            changed->Union(now);
        else
            changed = now;
    }
    return changed;
}
