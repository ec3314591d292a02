#pragma once

// The view an import measures its dimensions with while the drawing has no window yet (a file
// opened as a new drawing is read before its window exists): the drawing's own mapper at full
// size and a memory device context, and nothing of a window's feedback. Dragging is never
// asked of it: its event source has no events.

#include "geometry/Mapper.h"
#include "platform/TrackEventSource.h"
#include "shapes/ShapeView.h"

class CZandrelDoc;

class CImportMeasureView : public CShapeView {
public:
    explicit CImportMeasureView(CZandrelDoc& document);

    bool IsFor(const CZandrelDoc& document) const { return &m_document == &document; }

    CShapeDocument* GetShapeDocument() override;
    CMapper& GetMapper() override { return m_mapper; }
    std::unique_ptr<CDC> CreateClientDC() override;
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
    CTrackEventSource& GetTrackEvents() override { return m_events; }

private:
    class CNoEvents : public CTrackEventSource {
    public:
        bool PeekEvent(TrackEvent&) override { return false; }
        void DispatchEvent(const TrackEvent&) override {}
        bool OnIdle(long) override { return false; }
        bool IsKeyDown(int) const override { return false; }
        POINT GetCursorPos() const override { return {0, 0}; }
        void PostMouseMove(POINT, unsigned) override {}
        void SetCapture() override {}
        void ReleaseCapture() override {}
        void SetCursor(int) override {}
    };

    CZandrelDoc& m_document;
    CDocMapper m_mapper;
    CNoEvents m_events;
};
