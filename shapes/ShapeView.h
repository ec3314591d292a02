#pragma once

// What the shapes need of the drawing view: its document and mapper, the coordinate panel,
// selection and invalidation, the link list of the active layer, and the feedback, snapping
// and scrolling services of a handle drag. The view implements it; tests use a fake.

#include "geometry/LongPoint.h"
#include "geometry/LongRect.h"
#include "platform/WinTypes.h"

#include <memory>
#include <optional>

class CDC;
class CLinkVertexList;
class CMapper;
class CQVShape;
class CShapeDocument;
class CTrackEventSource;

class CShapeView {
public:
    virtual ~CShapeView() = default;

    virtual CShapeDocument* GetShapeDocument() = 0;
    // The view's own document mapper, with which it draws and hit-tests.
    virtual CMapper& GetMapper() = 0;
    // A device context on the view's window (its backing surface); released when dropped.
    virtual std::unique_ptr<CDC> CreateClientDC() = 0;
    // A device context for a gesture's exclusive-or feedback, held from its start to its end: on
    // the screen after every event, outlasting paints (a window keeps it on a layer of its own,
    // cleared when the last such context goes). Where nothing paints, the client DC.
    virtual std::unique_ptr<CDC> CreateFeedbackDC() { return CreateClientDC(); }
    // The client rectangle a gesture's feedback keeps to at this moment: the part of the window
    // that shows the drawing, as the window's size and the scroll make it now (CGestureFeedback
    // asks at every showing). None where nothing limits it.
    virtual std::optional<RECT> GetFeedbackClip() { return std::nullopt; }
    // Set while a handle is dragged; the view picks its cursor by it.
    virtual void SetHandleDrag(bool dragging) = 0;

    // Coordinate panel: field 0-3, the label string 820 + labelCode, the value as an angle
    // (labelCode below 1) or a length in the active layer's scale and units.
    virtual void SetPanelFieldText(int field, int labelCode, Fixed value) = 0;
    // The label code of an angle field, "A° = ".
    static constexpr int kPanelAngle = -1;
    virtual void ClearPanelFields() = 0;
    virtual void ShowCursorPosition(POINT client, bool checkWindow) = 0;

    virtual void InvalidateShape(CQVShape* shape, bool withHandles) = 0;
    virtual void SelectShape(CQVShape* shape, bool keepSelection, bool withoutLabel) = 0;
    virtual void DeselectShape(CQVShape* shape, bool withLabel) = 0;
    // The active layer's links; only while the document has an active layer.
    virtual CLinkVertexList* GetActiveLinkList() = 0;

    // Drag feedback.
    virtual void ShowDragImage(bool show) = 0;
    virtual void DragShowNolock(bool show) = 0;
    virtual void ShowSelectionHandles(bool show, bool redrawNow) = 0;
    virtual void SetCursorLabel(int stringId) = 0;
    virtual void EndMouseTracking(bool restoreArrow) = 0;

    // Points, snapping and scrolling.
    virtual void ClampToDrawing(LongPoint* p) = 0;
    virtual bool IsPointInDrawing(const LongPoint* p) = 0;
    // Snaps a tracked point; snapKeysAllowed lets held C, E, M snap to shape features.
    virtual void SnapPoint(LongPoint* p, bool snapKeysAllowed) = 0;
    virtual void SnapToGridStep(Fixed* length) = 0;
    virtual void AutoScroll(POINT client, bool force) = 0;
    virtual void GetScrollOrigin(POINT* out, bool withMargin) = 0;
    virtual void GetDrawingAreaSize(SIZE* out) = 0;
    virtual void GetRulerOffset(POINT* out) = 0;

    // The input of a handle drag: the window's events, idle processing, key state, capture
    // and cursor.
    virtual CTrackEventSource& GetTrackEvents() = 0;
    // Expires with the view: a drag that dispatches events checks it before touching the view
    // again (its window may close meanwhile). A view that cannot go away mid-drag never expires.
    virtual std::weak_ptr<int> GetLifeToken() const
    {
        static const auto forever = std::make_shared<int>(0);
        return forever;
    }
};
