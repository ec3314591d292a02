// The rotate tool's feedback: the selection turned, from copies made once per drag.

#include "tools/TurnedSelection.h"

#include "dimensions/QVAssocDim.h"
#include "document/ToolDocument.h"
#include "geometry/Angle.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/drawing/DC.h"
#include "shapes/QVShape.h"
#include "view/ZandrelView.h"

namespace {

// The point a shape turns about when it turns about its own centre, which each kind of shape
// finds its own way. A half turn about that point mirrors the extents through it, so it lies
// midway between their centres before and after; a second half turn about it brings the copy
// back.
LongPoint OwnCentre(CQVShape& copy)
{
    const LongRect before = *copy.GetExtents();
    copy.DoShapeRotate(IntToFixed(180), kPivotCentre, nullptr);
    const LongRect after = *copy.GetExtents();
    const LongPoint centre{Fixed((std::int64_t(before.left) + before.right + after.left + after.right) / 4),
                           Fixed((std::int64_t(before.top) + before.bottom + after.top + after.bottom) / 4)};
    copy.DoShapeRotate(IntToFixed(180), kPivotPoint, &centre);
    return centre;
}

} // namespace

CTurnedSelection::CTurnedSelection() = default;
CTurnedSelection::~CTurnedSelection() = default;

void CTurnedSelection::MakeCopies(CZandrelView& view, int pivotKind, const LongPoint& point)
{
    m_turned.clear();
    m_made = true;
    m_pivotKind = pivotKind;
    m_point = point;
    m_angle = 0;
    for (CQVShape* shape : view.GetSelection()) {
        if (shape->locked || (shape->IsKindOf(RUNTIME_CLASS(CQVAssocDim)) && !view.IsDimFreeToRotate(shape)))
            continue;
        Turned turned{shape->Clone(), point};
        if (pivotKind == kPivotCentre)
            turned.pivot = OwnCentre(*turned.copy);
        else if (pivotKind == kPivotDatum)
            turned.pivot = shape->datum;
        m_turned.push_back(std::move(turned));
    }
}

void CTurnedSelection::Draw(CZandrelView& view, CDC& dc, Fixed angle, int pivotKind, const LongPoint& point)
{
    CToolDocument* document = view.GetToolDocument();
    if (document == nullptr)
        return;
    if (!m_made || pivotKind != m_pivotKind || point != m_point)
        MakeCopies(view, pivotKind, point);
    // Turned on from where they are: the erasing frame draws the same angle again and
    // turns nothing.
    if (angle != m_angle) {
        const Fixed by = WrapSub(angle, m_angle);
        for (Turned& turned : m_turned)
            turned.copy->DoShapeRotate(by, kPivotPoint, &turned.pivot);
        m_angle = angle;
    }
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    CDrawContext context(&dc, &view.GetMapper(), document);
    context.SetOutlineOnly(false);
    for (const Turned& turned : m_turned) {
        context.SetDottedPen();
        turned.copy->DrawShapeOutline(context);
    }
    dc.SetBkMode(oldMode);
}
