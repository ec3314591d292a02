#pragma once

// The drawing view as Find/Replace works on it: its selection, scrolling, repainting, undo
// history and pick mode.

#include "reports/FindReplace.h"

class CZandrelView;

class CZandrelFindReplaceView : public CFindReplaceView {
public:
    explicit CZandrelFindReplaceView(CZandrelView& view) : m_view(view) {}

    CZandrelDoc& GetDocument() override;
    void DeselectAll() override;
    void SelectShape(CQVShape* shape) override;
    void CenterOnShape(CQVShape* shape) override;
    void InvalidateShape(CQVShape* shape) override;
    void RemoveAreaLabel(CQVShape* shape) override;
    void SaveUndo(int action) override;
    void UndoLastAction() override;
    void PickShapeFor(IShapeSelectedNotify* requester) override;
    void CancelPick(IShapeSelectedNotify* requester) override;

private:
    CZandrelView& m_view;
};
