#pragma once

// A view that shows nothing of what the shapes ask of a window: no panel, no invalidation, no
// selection, no drag feedback, no snapping or scrolling, and input where nobody types or clicks.
// What it measures with (its document, mapper and device context) is the deriving class's.

#include "platform/commands/NoTrackEvents.h"
#include "shapes/ShapeView.h"

class CQuietShapeView : public CShapeView {
public:
    void SetHandleDrag(bool) override {}
    void SetPanelFieldText(int, int, Fixed) override {}
    void ClearPanelFields() override {}
    void ShowCursorPosition(POINT, bool) override {}
    void InvalidateShape(CQVShape*, bool) override {}
    void SelectShape(CQVShape*, bool, bool) override {}
    void DeselectShape(CQVShape*, bool) override {}
    CLinkVertexList* GetActiveLinkList() override { return nullptr; }
    void ShowDragImage(bool) override {}
    void DragShowNolock(bool) override {}
    void ShowSelectionHandles(bool, bool) override {}
    void SetCursorLabel(int) override {}
    void EndMouseTracking(bool) override {}
    void ClampToDrawing(LongPoint*) override {}
    bool IsPointInDrawing(const LongPoint*) override { return true; }
    void SnapPoint(LongPoint*, bool) override {}
    void SnapToGridStep(Fixed*) override {}
    void AutoScroll(POINT, bool) override {}
    void GetScrollOrigin(POINT* out, bool) override { *out = {0, 0}; }
    void GetDrawingAreaSize(SIZE* out) override { *out = {0, 0}; }
    void GetRulerOffset(POINT* out) override { *out = {0, 0}; }
    CTrackEventSource& GetTrackEvents() override { return m_noEvents; }

private:
    CNoTrackEvents m_noEvents;
};
