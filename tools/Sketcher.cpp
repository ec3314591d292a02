// The tracking loop every tool runs in, and the creation steps of the tools that make shapes.

#include "tools/Sketcher.h"

#include "document/Layer.h"
#include "document/ToolDocument.h"
#include "geometry/GDI.h"
#include "platform/commands/KeyState.h"
#include "platform/drawing/DC.h"
#include "platform/drawing/GdiObject.h"
#include "shapes/GestureFeedback.h"
#include "shapes/QVShape.h"
#include "shapes/attributes/ShapeAttributes.h"
#include "view/ZandrelView.h"

#include <algorithm>

CSketcher::~CSketcher() = default;

bool CSketcher::IsKeyDown(int key) const
{
    // Before Track has set the view, every key counts as up.
    return m_view != nullptr && m_view->GetTrackEvents().IsKeyDown(key);
}

void CSketcher::Report(int field, int kind, Fixed value)
{
    if (m_view != nullptr)
        m_view->SetPanelFieldText(field, kind, value);
}

void CSketcher::OnBegin(CDC& dc, const LongPoint&)
{
    // R2_NOT inverts the pixels under the pen whatever its colour, so drawing the same figure a
    // second time takes it away again.
    dc.SetROP2(R2_NOT);
    // The current pen and brush are remembered before the stock ones replace them;
    // RestoreDrawingTools puts them back. An override of OnBegin has to call this one first.
    m_savedPen = dc.GetCurrentPen();
    m_savedBrush = dc.GetCurrentBrush();
    dc.SelectStockObject(WHITE_PEN);
    dc.SelectStockObject(NULL_BRUSH);
}

void CSketcher::RestoreDrawingTools(CDC& dc)
{
    if (m_savedBrush != nullptr)
        dc.SelectObject(m_savedBrush);
    if (m_savedPen != nullptr)
        dc.SelectObject(m_savedPen);
    // Clearing both pointers makes a second call do nothing.
    m_savedBrush = nullptr;
    m_savedPen = nullptr;
}

void CSketcher::OnCancel(CDC& dc, const LongPoint&)
{
    RestoreDrawingTools(dc);
    if (m_view != nullptr)
        m_view->ClearPanelFields();
}

bool CSketcher::OnFinish(CDC& dc, const LongPoint& at)
{
    // The qualified call runs only the base clean-up, so a derived tool's OnCancel does not
    // discard its state when the gesture succeeds.
    CSketcher::OnCancel(dc, at);
    return true;
}

int CSketcher::ClassifyMessage()
{
    switch (m_message.kind) {
    case TrackEvent::KeyDown:
        // Keys other than Escape give an update, so pressing or releasing Shift reshapes the
        // figure without a mouse move.
        return m_message.key == VK_ESCAPE ? Cancel : Update;
    case TrackEvent::KeyUp:
    case TrackEvent::MouseMove:
        return Update;
    case TrackEvent::LButtonUp:
    case TrackEvent::LButtonDblClk:
        return Finish;
    case TrackEvent::RButtonDown:
        return Cancel;
    default:
        return Ignore;
    }
}

void CSketcher::FollowView()
{
    // Track calls this after each pass that keeps the loop running. The feedback comes down before
    // OnViewMoved lets the tool react, and goes up again with the new state.
    if (!m_feedback->Moved())
        return;
    DrawBracketed(true);
    OnViewMoved();
    DrawBracketed(false);
}

// The cursor label keeps the pixels it covers and puts them back when it goes. On a window the
// feedback lies on a layer of its own and the label never touches it; a host without one draws
// the feedback into the image (CShapeView::CreateFeedbackDC), where the label comes down around
// it, or it would put back pixels the feedback changed.
void CSketcher::DrawBracketed(bool erase)
{
    m_view->DragShowNolock(false);
    PutFeedback(!erase);
    m_view->DragShowNolock(true);
}

void CSketcher::PutFeedback(bool show)
{
    if (show)
        m_feedback->Show();
    else
        m_feedback->TakeDown();
}

LongPoint CSketcher::TrackedPoint(POINT client, bool* clamped)
{
    LongPoint p = m_view->ClientToDoc(client);
    // The point is first brought into range and then snapped, unless the flag or Ctrl turns
    // snapping off. Tools that may leave the drawing are held only at zero: (-3, 8) becomes (0, 8)
    // and counts as clamped.
    if (KeepsPointInDrawing()) {
        *clamped = m_view->ClampPointToDrawing(&p);
    } else {
        const LongPoint before = p;
        p.x = std::max<Fixed>(p.x, 0);
        p.y = std::max<Fixed>(p.y, 0);
        *clamped = !(before == p);
    }
    if ((m_flags & kSketchNoSnap) == 0 && !IsKeyDown(VK_CONTROL))
        m_view->SnapPoint(&p, true);
    return p;
}

bool CSketcher::Track(CZandrelView& view, POINT press, int flags)
{
    m_view = &view;
    m_flags = flags;
    // The token expires with the view. It is tested after each call that can run foreign code,
    // since the window may be closed from there.
    m_alive = view.GetLifeToken();
    CTrackEventSource& events = view.GetTrackEvents();

    LongPoint start = view.GetMapper().PointToDoc(press);
    if ((flags & kSketchNoSnap) == 0 && !events.IsKeyDown(VK_CONTROL))
        view.SnapPoint(&start, false);
    m_previous = start;

    // The feedback object calls back into this sketcher to draw or erase, so it must not outlive
    // it; each way out of Track resets it.
    m_feedback = std::make_unique<CGestureFeedback>(view, [this](CDC& dc, bool showing) {
        if (showing)
            DrawFeedback(dc);
        else
            EraseFeedback(dc);
    });
    // Without a DC there is nothing to draw on. The return comes before the capture is taken, so
    // nothing has to be given back.
    if (m_feedback->DC() == nullptr) {
        m_feedback.reset();
        return false;
    }
    events.SetCapture();
    m_captured = true;

    // Whatever way the loop is left, also by an exception, the capture goes back and the
    // feedback layer is let go (the window clears what is left on it).
    struct Release {
        CSketcher& sketcher;
        ~Release()
        {
            // Finishing and cancelling clear m_captured themselves, so this releases only a
            // capture still held, and only while the view exists.
            if (sketcher.m_captured && !sketcher.m_alive.expired())
                sketcher.m_view->GetTrackEvents().ReleaseCapture();
            sketcher.m_captured = false;
            sketcher.m_feedback.reset();
        }
    } release{*this};

    // OnBegin has to set up the DC and the tool's points before the first drawing.
    OnBegin(*m_feedback->DC(), start);
    DrawBracketed(false);

    for (;;) {
        TrackEvent event;
        Ended ended = Ended::Running;
        if (!events.PeekEvent(event)) {
            for (long count = 0; events.OnIdle(count); ++count)
                if (m_alive.expired())
                    break;
            // The token is tested before the document, because asking a destroyed view for its
            // document would touch freed memory.
            if (m_alive.expired())
                ended = Ended::ViewGone;
            else if (view.GetDocument() == nullptr)
                ended = Ended::Cancelled;
            else
                Idle();
        } else {
            ended = Handle(event);
        }
        if (ended == Ended::Running) {
            FollowView();
            continue;
        }
        if (ended == Ended::ViewGone) {
            // Nothing of the view may be touched: it went with its window.
            m_captured = false;
            m_feedback.reset();
            return false;
        }
        // Handle can return Cancelled for a closed document without having cancelled the tool. A
        // capture still held shows that DoCancel has not run, so it is made up for here; otherwise
        // it would run twice.
        if (ended == Ended::Cancelled && view.GetDocument() == nullptr && m_captured) {
            DrawBracketed(true);
            DoCancel(false);
        }
        m_feedback.reset();
        // Only a finished gesture passes on the result of OnFinish; a cancelled one always gives
        // false.
        return ended == Ended::Finished && m_result;
    }
}

bool CSketcher::InDrawingArea(POINT client) const
{
    POINT origin{};
    SIZE size{};
    m_view->GetRulerOffset(&origin);
    m_view->GetDrawingAreaSize(&size);
    // The right and bottom limits lie outside: an origin of 20 and a width of 400 take in 20 to
    // 419.
    return client.x >= origin.x && client.x < origin.x + size.cx && client.y >= origin.y &&
           client.y < origin.y + size.cy;
}

void CSketcher::Idle()
{
    if (m_flags & kSketchNoAutoScroll)
        return;
    CTrackEventSource& events = m_view->GetTrackEvents();
    const POINT cursor = events.GetCursorPos();
    if (InDrawingArea(cursor))
        return;
    // Label and feedback both come down before the image scrolls and repaints, and return in the
    // opposite order, so that neither leaves or restores stale pixels.
    m_view->ShowDragImage(false);
    PutFeedback(false);
    m_view->AutoScroll(cursor, true);
    m_view->UpdateWindow();
    PutFeedback(true);
    m_view->ShowDragImage(true);
    unsigned flags = 0;
    const std::pair<int, unsigned> keys[] = {{VK_LBUTTON, MK_LBUTTON},
                                             {VK_RBUTTON, MK_RBUTTON},
                                             {VK_SHIFT, MK_SHIFT},
                                             {VK_CONTROL, MK_CONTROL},
                                             {VK_MBUTTON, MK_MBUTTON}};
    for (const auto& [key, flag] : keys)
        if (events.IsKeyDown(key))
            flags |= flag;
    // A pointer resting outside the area sends no moves. This posted one makes Handle compute the
    // point anew, so the figure keeps growing while the view scrolls. Its flags are rebuilt from
    // the keys held now.
    events.PostMouseMove(cursor, flags);
}

void CSketcher::DoCancel(bool captureLost)
{
    OnCancel(*m_feedback->DC(), m_previous);
    // After a lost capture another window may already hold it, so it is released only when this
    // gesture still has it.
    if (!captureLost && m_captured)
        m_view->GetTrackEvents().ReleaseCapture();
    m_captured = false;
    if (m_snapCursor != 0)
        m_view->ShowDragImage(true);
    m_snapCursor = 0;
    m_result = false;
}

CSketcher::Ended CSketcher::Handle(const TrackEvent& event)
{
    CTrackEventSource& events = m_view->GetTrackEvents();
    // Stored first because ClassifyMessage and the tools' handlers read the event from here.
    m_message = event;
    bool cursorChanged = false;
    bool forced = false;
    bool newPoint = false;
    // Passes the event on to its window and tells whether the view survived that.
    const auto dispatch = [&] {
        events.DispatchEvent(event);
        return !m_alive.expired();
    };

    switch (event.kind) {
    case TrackEvent::CancelMode:
    case TrackEvent::CaptureChanged:
        DrawBracketed(true);
        DoCancel(event.kind == TrackEvent::CaptureChanged);
        return Ended::Cancelled;
    case TrackEvent::KeyDown:
    case TrackEvent::KeyUp:
        // Auto-repeat would only erase and redraw the same figure.
        if (event.kind == TrackEvent::KeyDown && event.repeat)
            return Ended::Running;
        // These keys count even if the pointer has not moved, since they can change the figure or
        // end it. Other keys are dropped further down when the point is unchanged. The modifiers
        // also go on to their window, which Backspace and Escape do not.
        if (event.key == VK_BACK || event.key == VK_ESCAPE) {
            forced = true;
        } else if (event.key == VK_SHIFT || event.key == VK_CONTROL || event.key == VK_MENU) {
            if (!dispatch())
                return Ended::ViewGone;
            forced = true;
        }
        newPoint = true;
        break;
    case TrackEvent::MouseMove:
        newPoint = true;
        break;
    case TrackEvent::LButtonDown:
    case TrackEvent::LButtonUp:
    case TrackEvent::LButtonDblClk:
    case TrackEvent::RButtonDown:
    case TrackEvent::RButtonUp:
    case TrackEvent::OtherButton:
        break;
    default:
        // Events the gesture does not use go to their window, and their handling may close the
        // view or the document; both are tested before the loop goes on.
        if (!dispatch())
            return Ended::ViewGone;
        if (m_view->GetDocument() == nullptr)
            return Ended::Cancelled;
        return Ended::Running;
    }
    if (m_view->GetDocument() == nullptr)
        return Ended::Cancelled;

    // Button events use the last tracked point rather than their own position, so a figure ends
    // where it was last drawn.
    LongPoint point = m_previous;
    if (newPoint) {
        bool clamped = false;
        point = TrackedPoint(event.client, &clamped);
        const int snapCursor = events.IsKeyDown('C')   ? kCursorSnapCenter
                               : events.IsKeyDown('E') ? kCursorSnapEnd
                               : events.IsKeyDown('M') ? kCursorSnapMiddle
                                                       : 0;
        // The snap cursor replaces the drag image while C, E or M is held; the image comes back
        // when the key goes up. C wins over E, and E over M.
        if (snapCursor != 0 && m_snapCursor == 0) {
            m_view->ShowDragImage(false);
            events.SetCursor(snapCursor);
            m_snapCursor = snapCursor;
            cursorChanged = true;
        } else if (snapCursor == 0 && m_snapCursor != 0) {
            m_view->ShowDragImage(true);
            events.SetCursor(m_view->GetCursorForMode(false));
            m_snapCursor = 0;
            cursorChanged = true;
        }
        if (!forced && point == m_previous)
            return Ended::Running;
        // The tool's constraint can bring a moved pointer back to the previous point, so the
        // comparison is made again after it.
        point = AdjustPoint(point);
        if (!forced && point == m_previous)
            return Ended::Running;
        // A clamped point no longer lies under the pointer, so the display follows the pointer
        // itself. Otherwise it follows the snapped point, brought from view to client coordinates
        // by the scroll origin.
        if (clamped) {
            m_view->ShowCursorPosition(event.client, false);
        } else {
            const POINT at = m_view->GetMapper().PointToView(point);
            const POINT o = m_view->GetScrollOrigin(true);
            m_view->ShowCursorPosition({at.x - o.x, at.y - o.y}, false);
        }
        events.OnIdle(0);
        if (m_alive.expired())
            return Ended::ViewGone;
    }

    // An ignored event that changed the cursor still becomes an update, so the feedback is
    // redrawn. A press in another window cancels whatever the tool answered.
    int kind = ClassifyMessage();
    if (kind == Ignore && cursorChanged)
        kind = Update;
    if (event.kind == TrackEvent::LButtonDown && event.otherWindow)
        kind = Cancel;
    // The old figure has to be erased before OnStep or OnUpdate changes the points it was drawn
    // from; afterwards the inverting pen would draw a different figure and leave the old one
    // standing.
    if (kind != Ignore)
        DrawBracketed(true);

    switch (kind) {
    case Finish:
        // The capture goes back before OnFinish creates anything, and the cleared flag keeps the
        // guard in Track from releasing it again.
        events.ReleaseCapture();
        m_captured = false;
        if (m_snapCursor != 0)
            m_view->ShowDragImage(true);
        m_snapCursor = 0;
        m_result = OnFinish(*m_feedback->DC(), point);
        return Ended::Finished;
    case Cancel:
        // DoCancel passes m_previous to OnCancel, so it has to hold the current point first.
        m_previous = point;
        DoCancel(false);
        return Ended::Cancelled;
    case Step:
        OnStep(point);
        break;
    case Update:
        OnUpdate(point);
        break;
    default:
        break;
    }
    const bool scrolls = (m_flags & kSketchNoAutoScroll) == 0;
    // An event that changed nothing left the feedback up: it comes down all the same while
    // the image may scroll under it (a window's feedback layer does not scroll), and so does
    // the cursor label, which keeps the pixels under it.
    const bool redraw = kind != Ignore || (scrolls && !InDrawingArea(event.client));
    if (kind == Ignore && redraw)
        DrawBracketed(true);
    if (redraw)
        m_view->DragShowNolock(false);
    if (scrolls)
        m_view->AutoScroll(event.client, true);
    if (redraw) {
        PutFeedback(true);
        m_view->DragShowNolock(true);
    }
    // Set for ignored events too, so that the next move to the same point is filtered out above.
    m_previous = point;
    return Ended::Running;
}

bool CreateToolShape(CZandrelView& view, CQVShape* shape, bool filled)
{
    // Takes ownership before any test, so each early return deletes the shape and callers need no
    // clean-up of their own.
    std::unique_ptr<CQVShape> owned(shape);
    CToolDocument* document = view.GetToolDocument();
    if (document == nullptr || document->GetActiveLayer() == nullptr || shape == nullptr)
        return false;
    // Saved after the tests, so a failed creation leaves no undo step, and before the document
    // changes, so that undo returns to the state without the shape.
    view.SaveUndo(kUndoCreation);
    shape->SetPenModel(document->GetCurrentPen());
    if (filled)
        shape->SetFillModel(document->GetCurrentFill());
    shape->UpdateExtents();
    shape->SetDatumType(kDatumDefault);
    // The document takes the shape over here; the raw pointer is still used to select it.
    document->AddShape(owned.release(), nullptr);
    view.SelectShape(shape, false);
    document->SetModifiedFlag(true);
    return true;
}
