// Handle tracking of shapes: the drag loop and the base's track operations.

#include "geometry/drawing/DrawContext.h"
#include "geometry/GDI.h"
#include "geometry/Mapper.h"
#include "platform/drawing/DC.h"
#include "platform/commands/TrackEventSource.h"
#include "shapes/DimensionServices.h"
#include "shapes/GestureFeedback.h"
#include "shapes/QVShape.h"
#include "shapes/ShapeView.h"

#include <optional>

std::unique_ptr<CTrackContext> CQVShape::TrackCreateContext(int, RotateParams*, const CMapper&)
{
    return nullptr;
}

void CQVShape::TrackFeedback(const LongPoint&, CTrackContext&)
{
}

void CQVShape::TrackShowSize(CTrackContext&)
{
}

void CQVShape::TrackWireFrame(CDrawContext&, CTrackContext&)
{
}

void CQVShape::TrackComplete(CTrackContext&)
{
}

namespace {

// The blank label shown beside the cursor while no snap key is held.
constexpr int kCursorLabelString = 680;

// One handle drag: the view's feedback it hides and shows, the capture, and the exclusive-or
// drawing on the view's feedback layer. Whatever way the drag ends, also by an exception, the
// feedback the drag hid is shown again, the capture is released, the panel is cleared and the
// layer is let go (the window clears whatever is left on it).
class CHandleDrag {
public:
    CHandleDrag(CQVShape& shape, CShapeView& view, CTrackContext& context)
        : m_shape(shape), m_view(view), m_events(view.GetTrackEvents()), m_context(context),
          m_alive(view.GetLifeToken())
    {
    }
    ~CHandleDrag() { Finish(); }
    CHandleDrag(const CHandleDrag&) = delete;
    CHandleDrag& operator=(const CHandleDrag&) = delete;

    // The start of the drag up to the first wire frame. The down point is in scrolled pixels.
    void Start(int handle, POINT downPoint)
    {
        HideFeedback(false, true);
        m_view.SetHandleDrag(true);
        m_dragFlagSet = true;
        SetCursorLabel(true);
        POINT scroll = ScrollOrigin();
        m_view.ShowCursorPosition({downPoint.x - scroll.x, downPoint.y - scroll.y}, false);

        m_events.SetCapture();
        m_captured = true;

        // Drawn twice, the wire frame is gone.
        m_feedback.emplace(m_view, [this](CDC&, bool) {
            m_draw->SetDottedPen();
            m_shape.TrackWireFrame(*m_draw, m_context);
        });
        CDC* dc = m_feedback->DC();
        m_rop.emplace(dc, R2_NOT);
        m_backMode.emplace(dc, TRANSPARENT);
        m_draw.emplace(dc, &m_view.GetMapper());
        m_draw->SetOutlineOnly(false);

        m_startCentre = m_shape.GetExtents()->Center();
        m_shape.GetShapePoint(&m_last, handle);

        m_feedback->Show();
        m_shape.TrackShowSize(m_context);
        ShowFeedback();
    }

    enum class Outcome { Released, Cancelled, ViewGone };
    // Runs until a terminating event: the button's release, a cancel, or the view gone with
    // its window while events were dispatched.
    Outcome Run()
    {
        for (;;) {
            // A new size or a scroll since the last event moved the drawing under the frame.
            m_feedback->Follow();
            TrackEvent event;
            const bool read = m_events.PeekEvent(event);
            if (!read)
                Idle();
            if (m_alive.expired())
                return Outcome::ViewGone;
            if (!read)
                continue;
            switch (event.kind) {
            case TrackEvent::LButtonUp:
                return Outcome::Released;
            case TrackEvent::CancelMode:
            case TrackEvent::RButtonDown:
            case TrackEvent::CaptureChanged:
                return Outcome::Cancelled;
            case TrackEvent::KeyDown:
                if (event.key == VK_ESCAPE)
                    return Outcome::Cancelled;
                Step(event.client);
                break;
            case TrackEvent::KeyUp:
            case TrackEvent::MouseMove:
                Step(event.client);
                break;
            case TrackEvent::Other:
            case TrackEvent::Timer:
            case TrackEvent::SysKeyDown:
            case TrackEvent::SysKeyUp:
                m_events.DispatchEvent(event);
                break;
            case TrackEvent::LButtonDown:
            case TrackEvent::LButtonDblClk:
            case TrackEvent::RButtonUp:
            case TrackEvent::OtherButton:
                break;
            }
        }
    }

    // Takes the last wire frame away; then applies the drag when it was released after a
    // step. True when the shape changed.
    bool End(bool released)
    {
        HideFeedback(false, false);
        m_feedback->TakeDown();
        if (!released || !m_changed)
            return false;

        m_view.InvalidateShape(&m_shape, true);
        m_shape.TrackComplete(m_context);
        m_shape.OffsetAreaLabel(m_shape.GetExtents()->Center() - m_startCentre, &m_view);
        m_shape.RecalcDim(m_view.GetMapper());
        m_shape.UpdateMeasure(&m_view);
        m_shape.RefreshDatum();
        m_view.InvalidateShape(&m_shape, true);
        return true;
    }

    // The view went with its window: only what the drag owns itself is let go.
    void Abandon()
    {
        m_finished = true;
        m_draw.reset();
        m_backMode.reset();
        m_rop.reset();
        m_feedback.reset();
    }

    void Finish()
    {
        if (m_finished)
            return;
        m_finished = true;
        if (m_captured)
            m_events.ReleaseCapture();
        m_view.ClearPanelFields();
        if (m_dragFlagSet)
            m_view.SetHandleDrag(false);
        if (m_labelShown)
            SetCursorLabel(false);
        m_view.EndMouseTracking(false);
        ShowFeedback();
        m_draw.reset();
        m_backMode.reset();
        m_rop.reset();
        m_feedback.reset();
    }

private:
    // A mouse move or a key at the client point.
    void Step(POINT client)
    {
        const POINT scroll = ScrollOrigin();
        LongPoint p = m_view.GetMapper().PointToDoc({client.x + scroll.x, client.y + scroll.y});
        m_view.ClampToDrawing(&p);
        if (!m_events.IsKeyDown(VK_CONTROL))
            m_view.SnapPoint(&p, true);

        const bool inDrawing = m_view.IsPointInDrawing(&p);
        if (inDrawing) {
            int cursor = kCursorTrack;
            if (m_events.IsKeyDown('C'))
                cursor = kCursorSnapCenter;
            else if (m_events.IsKeyDown('E'))
                cursor = kCursorSnapEnd;
            else if (m_events.IsKeyDown('M'))
                cursor = kCursorSnapMiddle;
            if (cursor != kCursorTrack) {
                if (m_labelShown)
                    SetCursorLabel(false);
            } else if (!m_labelShown) {
                SetCursorLabel(true);
            }
            m_events.SetCursor(cursor);
        }
        m_view.ShowCursorPosition(client, true);
        if (!inDrawing || p == m_last)
            return;

        HideFeedback(true, false);
        m_feedback->TakeDown();
        m_view.AutoScroll(client, true);
        m_context.shiftDown = m_events.IsKeyDown(VK_SHIFT);
        m_context.altDown = m_events.IsKeyDown(VK_MENU);
        m_shape.TrackFeedback(p, m_context);
        m_feedback->Show();
        m_shape.TrackShowSize(m_context);
        m_last = p;
        m_changed = true;
        ShowFeedback();
    }

    // Nothing waiting: idle processing, then one scroll step while the pointer rests outside
    // the drawing area, with a mouse move that tracks the scrolled position.
    void Idle()
    {
        for (long count = 0; m_events.OnIdle(count); ++count)
            if (m_alive.expired())
                return;
        if (m_alive.expired())
            return;
        const POINT cursor = m_events.GetCursorPos();
        POINT origin{};
        SIZE size{};
        m_view.GetRulerOffset(&origin);
        m_view.GetDrawingAreaSize(&size);
        if (cursor.x >= origin.x && cursor.x < origin.x + size.cx && cursor.y >= origin.y &&
            cursor.y < origin.y + size.cy)
            return;
        m_feedback->TakeDown();
        m_view.AutoScroll(cursor, true);
        m_feedback->Show();
        unsigned flags = 0;
        if (m_events.IsKeyDown(VK_LBUTTON))
            flags |= MK_LBUTTON;
        if (m_events.IsKeyDown(VK_RBUTTON))
            flags |= MK_RBUTTON;
        if (m_events.IsKeyDown(VK_SHIFT))
            flags |= MK_SHIFT;
        if (m_events.IsKeyDown(VK_CONTROL))
            flags |= MK_CONTROL;
        if (m_events.IsKeyDown(VK_MBUTTON))
            flags |= MK_MBUTTON;
        m_events.PostMouseMove(cursor, flags);
    }

    POINT ScrollOrigin()
    {
        POINT scroll{};
        m_view.GetScrollOrigin(&scroll, true);
        return scroll;
    }

    void SetCursorLabel(bool show)
    {
        m_view.SetCursorLabel(show ? kCursorLabelString : 0);
        m_labelShown = show;
    }

    // The drag image and the selection handles go off and on in pairs.
    void HideFeedback(bool noLock, bool redrawNow)
    {
        if (noLock)
            m_view.DragShowNolock(false);
        else
            m_view.ShowDragImage(false);
        m_view.ShowSelectionHandles(false, redrawNow);
        m_hidden = noLock ? Hidden::NoLock : Hidden::Image;
    }

    void ShowFeedback()
    {
        if (m_hidden == Hidden::None)
            return;
        m_view.ShowSelectionHandles(true, false);
        if (m_hidden == Hidden::NoLock)
            m_view.DragShowNolock(true);
        else
            m_view.ShowDragImage(true);
        m_hidden = Hidden::None;
    }

    enum class Hidden { None, Image, NoLock };

    CQVShape& m_shape;
    CShapeView& m_view;
    CTrackEventSource& m_events;
    CTrackContext& m_context;
    std::weak_ptr<int> m_alive;

    std::optional<CGestureFeedback> m_feedback;
    std::optional<CGDIROP> m_rop;
    std::optional<CGDIBackMode> m_backMode;
    std::optional<CDrawContext> m_draw;

    LongPoint m_startCentre;
    LongPoint m_last;
    bool m_changed = false;
    bool m_labelShown = false;
    bool m_captured = false;
    bool m_dragFlagSet = false;
    bool m_finished = false;
    Hidden m_hidden = Hidden::None;
};

} // namespace

bool CQVShape::TrackHandle(int handle, POINT downPoint, CShapeView* view)
{
    // Only a shape point can be picked up, or a dimension's text, which is its handle 2; the
    // whole-shape and rotation drags have callers of their own.
    const CDimensionServices* dims = GetDimensionServices();
    const bool dimensionText = handle == 2 && dims != nullptr && dims->IsAssociativeDimension(this);
    if (view == nullptr || handle < 0 || (handle >= GetNumShapePoints() && !dimensionText))
        return false;
    std::unique_ptr<CTrackContext> context = TrackCreateContext(handle, nullptr, view->GetMapper());
    if (!context)
        return false;
    context->view = view;

    bool changed = false;
    {
        CHandleDrag drag(*this, *view, *context);
        drag.Start(handle, downPoint);
        const CHandleDrag::Outcome outcome = drag.Run();
        if (outcome == CHandleDrag::Outcome::ViewGone) {
            drag.Abandon();
            return false;
        }
        changed = drag.End(outcome == CHandleDrag::Outcome::Released);
    }
    return changed;
}
