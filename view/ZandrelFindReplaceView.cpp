/*
 * Forwards the calls of Find/Replace to the drawing view it was built on, keeping no state but
 * that reference, so the view must outlive this object.
 */
#include "view/ZandrelFindReplaceView.h"

#include "shapes/QVShape.h"
#include "view/ZandrelView.h"

// The view must have a document attached by now, because its pointer is turned into a reference
// here.
CZandrelDoc& CZandrelFindReplaceView::GetDocument()
{
    return *m_view.GetDocument();
}

void CZandrelFindReplaceView::DeselectAll()
{
    m_view.DeselectAll();
}

void CZandrelFindReplaceView::SelectShape(CQVShape* shape)
{
    m_view.SelectShape(shape, false);
}

void CZandrelFindReplaceView::CenterOnShape(CQVShape* shape)
{
    m_view.CenterOnShape(shape);
}

void CZandrelFindReplaceView::InvalidateShape(CQVShape* shape)
{
    m_view.InvalidateShape(shape, true);
}

void CZandrelFindReplaceView::RemoveAreaLabel(CQVShape* shape)
{
    shape->RemoveAreaLabel(&m_view);
}

void CZandrelFindReplaceView::SaveUndo(int action)
{
    m_view.SaveUndo(action);
}

void CZandrelFindReplaceView::UndoLastAction()
{
    m_view.UndoLastAction();
}

void CZandrelFindReplaceView::PickShapeFor(IShapeSelectedNotify* requester)
{
    m_view.PickShapeFor(requester);
}

void CZandrelFindReplaceView::CancelPick(IShapeSelectedNotify* requester)
{
    m_view.CancelPickShapeFor(requester);
}
