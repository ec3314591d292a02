// The arrow tool: picking, the marquee, dragging the selection with snapping and auto-scroll,
// resizing by a handle, the links that follow a move, nudges and the hand.

#include "view/ZandrelView.h"

#include "dimensions/QVAssocDim.h"
#include "document/ChangedShapes.h"
#include "document/Layer.h"
#include "document/ShapeListData.h"
#include "document/ZandrelDoc.h"
#include "geometry/GridStep.h"
#include "geometry/drawing/DrawContext.h"
#include "library/LibraryItem.h"
#include "platform/drawing/DC.h"
#include "platform/Exception.h"
#include "platform/commands/KeyState.h"
#include "platform/text/StringTable.h"
#include "platform/commands/TrackEventSource.h"
#include "shapes/GestureFeedback.h"
#include "shapes/QVShape.h"
#include "shapes/QVText.h"
#include "shapes/records/LinkVertexContext.h"
#include "view/ClientRect.h"
#include "view/library/LibraryItemDragger.h"
#include "view/models/ObjectInfoEditor.h"
#include "view/StringIds.h"
#include "view/ToolTable.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <unordered_set>

namespace {

constexpr int kCursorDrag = 186;
constexpr int kCursorArrowTool = 199;
constexpr int kCursorEnclosing = 177;
constexpr int kCursorTouching = 178;
constexpr int kCursorOutline = 140;

RECT Normalised(POINT a, POINT b)
{
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
}

bool IsDimension(const CQVShape* shape)
{
    return shape->IsKindOf(RUNTIME_CLASS(CQVAssocDim));
}

// What a drag that follows the pointer follows besides the pointer's moves.
enum FollowAlso : unsigned {
    kFollowRelease = 1,     // the button going up, at its point
    kFollowKeysAndTick = 2, // a key going down or up and the drag timer's tick, at the pointer
};

// The event handler of a tracking loop (LoopEnd: the view's) whose feedback follows the
// pointer: Escape cancels; follow takes the pointer's client point at each move and at the
// events `also` names. Everything else is left to the loop's own rules, which finish it when
// the button goes up.
template <class LoopEnd>
std::function<std::optional<LoopEnd>(const TrackEvent&)>
FollowPointer(CTrackEventSource& events, unsigned also, std::function<void(POINT)> follow)
{
    return [&events, also, follow = std::move(follow)](const TrackEvent& event) -> std::optional<LoopEnd> {
        const bool keysAndTick = (also & kFollowKeysAndTick) != 0;
        switch (event.kind) {
        case TrackEvent::KeyDown:
            if (event.key == VK_ESCAPE)
                return LoopEnd::Cancel;
            [[fallthrough]];
        case TrackEvent::KeyUp:
            if (keysAndTick)
                follow(events.GetCursorPos());
            break;
        case TrackEvent::Timer:
            if (keysAndTick && event.id == int(kDragTimerId))
                follow(events.GetCursorPos());
            break;
        case TrackEvent::MouseMove:
            follow(event.client);
            break;
        case TrackEvent::LButtonUp:
            if ((also & kFollowRelease) != 0)
                follow(event.client);
            break;
        default:
            break;
        }
        return std::nullopt;
    };
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The arrow tool's click

void CZandrelView::ArrowToolClick(const ToolClick& click)
{
    CLayer* layer = m_document->GetActiveLayer();
    if (layer == nullptr)
        return;
    const CTrackEventSource& keys = m_host.GetTrackEvents();
    if (click.ctrl && click.alt && PickLayerAt(click.drawing))
        return;
    const bool shiftFlag = (click.flags & MK_SHIFT) != 0;
    // A loop below may see the window or the drawing close: then nothing more happens here.
    const std::weak_ptr<int> alive = m_lifeToken;
    const auto ended = [&] { return alive.expired() || m_document == nullptr; };
    // A change tracked under a pending snapshot: kept as the action once the links follow it,
    // dropped when track makes none.
    const auto trackChange = [&](int action, const std::function<bool()>& track,
                                 const std::function<bool()>& followLinks) {
        BeginPendingSnapshot();
        const bool changed = track();
        if (ended())
            return;
        if (changed)
            FinishMove(action, followLinks());
        else
            DropPendingSnapshot(false);
    };
    // The whole selection dragged from the click.
    const auto moveSelection = [&] {
        trackChange(
            kUndoMove, [&] { return DragSelection(click.client, false); },
            [&] { return PropagateLinks(true); });
    };

    bool altHit = false;
    // The last selected first: it is drawn on top of its handles.
    const std::vector<CQVShape*> selected(m_selection.rbegin(), m_selection.rend());
    for (CQVShape* shape : selected) {
        if (click.alt) {
            if (shape->PtInShape(click.drawing, m_mapper) ||
                shape->HitTestHandle(click.drawing, m_mapper) >= 0)
                altHit = true;
            continue;
        }
        const int handle = shape->HitTestHandle(click.drawing, m_mapper);
        if (handle >= 0) {
            if (shape->locked || (IsDimension(shape) && layer->m_links.FindLink(shape, handle)))
                return;
            if (keys.IsKeyDown(VK_MENU) && !keys.IsKeyDown(VK_SHIFT)) {
                moveSelection();
                return;
            }
            trackChange(
                kUndoResize, [&] { return shape->TrackHandle(handle, click.drawing, this); },
                [&] { return PropagateShapeLinks(shape); });
            return;
        }
        if (!shape->PtInShape(click.drawing, m_mapper))
            continue;
        BeginPendingSnapshot();
        if (click.shift) {
            m_selection.remove(shape);
            m_selection.push_back(shape);
        }
        bool moved = false;
        if (!shape->locked) {
            moved = DragSelection(click.client, click.shift);
            if (ended())
                return;
        }
        if (moved) {
            FinishMove(kUndoMove, click.shift ? PropagateShapeLinks(shape) : PropagateLinks(true));
            return;
        }
        DropPendingSnapshot(false);
        // Alt held now (not at the press, which would only have noted the hit): the object
        // information of the selection; not after a Ctrl drag, whose Alt meant a copy.
        if (keys.IsKeyDown(VK_MENU) && !click.ctrl) {
            IObjectInfoEditor* editor = GetObjectInfoEditor();
            if (editor != nullptr && editor->Edit(*m_document, m_selection))
                m_document->SetModifiedFlag(true);
            return;
        }
        CQVShape* top = layer->HitTest(click.drawing, m_mapper, m_document->m_hideText, false, nullptr);
        if (top != nullptr && top != shape) {
            SelectShape(top, shiftFlag);
        } else if (shiftFlag) {
            DeselectShapeAndLabel(shape, true);
        } else {
            CQVShape* below = layer->HitTest(click.drawing, m_mapper, m_document->m_hideText, false, shape);
            if (below != nullptr && below != shape) {
                SelectShape(below, false);
            } else if (!shape->locked && shape->IsKindOf(RUNTIME_CLASS(CQVText))) {
                m_currentTool = kToolText;
                m_snapMode = 2;
                SetCursorLabel(0);
                DeselectAll();
                SelectShape(shape, false);
                BeginTextEdit(shape);
                m_inplaceEdit.PlaceCaret(click.drawing.x, click.drawing.y);
            }
        }
        m_host.UpdateWindow();
        return;
    }
    // Alt on a selected shape drags the selection out as a library item.
    if (altHit) {
        if (ILibraryItemDragger* dragger = GetLibraryItemDragger())
            if (std::unique_ptr<CLibraryItem> item = MakeLibraryItem())
                dragger->Drag(m_host, std::move(item), click.client);
        return;
    }
    if (SelectShapeAt(click.drawing, shiftFlag)) {
        moveSelection();
        return;
    }
    TrackMarquee(click.client, click.alt, true);
}

void CZandrelView::FinishMove(int action, bool linksFollowed)
{
    if (m_document == nullptr)
        return;
    if (!linksFollowed) {
        DropPendingSnapshot(true);
        m_document->UserInteraction().ShowMessage(kStrTiedToLocked, LoadString(kStrTiedToLocked));
        return;
    }
    CommitPendingUndo(action);
    m_lastCreatedShape = nullptr;
    m_document->SetModifiedFlag(true);
}

bool CZandrelView::SelectShapeAt(POINT drawing, bool extend)
{
    CLayer* layer = m_document != nullptr ? m_document->GetActiveLayer() : nullptr;
    CQVShape* shape = layer != nullptr
                          ? layer->HitTest(drawing, m_mapper, m_document->m_hideText, false, nullptr)
                          : nullptr;
    if (shape == nullptr)
        return false;
    SelectShape(shape, extend);
    m_host.UpdateWindow();
    return true;
}

// ---------------------------------------------------------------------------------------------
// The marquee

bool CZandrelView::SelectShapesInRect(const LongRect& rect, bool touching)
{
    CLayer* layer = m_document != nullptr ? m_document->GetActiveLayer() : nullptr;
    if (layer == nullptr)
        return true;
    std::vector<CQVShape*> meeting;
    for (auto it = layer->m_shapes.rbegin(); it != layer->m_shapes.rend(); ++it) {
        CQVShape* shape = *it;
        if (m_document->m_hideText && shape->IsKindOf(RUNTIME_CLASS(CQVText)))
            continue;
        // Closed intervals: a marquee of one point touches the shape whose box holds it.
        const LongRect& e = *shape->GetExtents();
        const bool meets =
            rect.left <= e.right && e.left <= rect.right && rect.top <= e.bottom && e.top <= rect.bottom;
        const bool inside =
            rect.left <= e.left && e.right <= rect.right && rect.top <= e.top && e.bottom <= rect.bottom;
        if (touching ? meets : inside)
            meeting.push_back(shape);
    }
    AddToSelection(meeting);
    return true;
}

void CZandrelView::TrackMarquee(POINT client, bool touching, bool altToggles)
{
    CTrackEventSource& events = m_host.GetTrackEvents();
    if (!events.IsKeyDown(VK_SHIFT)) {
        if (m_editingText) {
            m_inplaceEdit.SetSelection(m_inplaceEdit.GetCaret(), m_inplaceEdit.GetCaret(),
                                       m_inplaceEdit.GetCaret());
        } else {
            SaveUndo(kUndoReselect);
            DeselectAll();
        }
    }
    const POINT o = GetScrollOrigin(true);
    const POINT start{client.x + o.x, client.y + o.y};
    {
        const LongPoint at = m_mapper.PointToDoc(start);
        SelectShapesInRect({at.x, at.y, at.x, at.y}, touching);
    }
    const auto clampCorner = [this](POINT drawing) {
        return POINT{std::clamp<LONG>(drawing.x, 0, std::max(0, m_drawingWidth - 1)),
                     std::clamp<LONG>(drawing.y, 0, std::max(0, m_drawingHeight - 1))};
    };
    POINT corner = clampCorner(start);
    bool moved = false;
    // The frame on the window's feedback layer, in drawing pixels; the corner changes only
    // while it is down.
    std::optional<CGestureFeedback> frame;
    frame.emplace(*this, [&](CDC& dc, bool) { dc.DrawFocusRect(Normalised(start, corner)); });
    const auto eraseFrame = [&] {
        if (frame->IsShown())
            frame->TakeDown();
    };
    const auto drawFrame = [&] { frame->Show(); };
    // The cursor label keeps the pixels it covers and the cursor marks invert the image: they
    // come down while the image may scroll, and around the frame where a host without a
    // feedback layer draws it into the image (CShapeView::CreateFeedbackDC).
    const auto follow = [&](POINT pointer) {
        const POINT next = clampCorner(ClientToDrawing(pointer));
        if (next.x == corner.x && next.y == corner.y)
            return;
        HideFeedback();
        eraseFrame();
        if (!Contains(GetDrawingClipRect(), pointer))
            AutoScrollStep(pointer, true);
        corner = clampCorner(ClientToDrawing(pointer));
        moved = true;
        drawFrame();
        ShowFeedback();
    };
    events.SetCapture();
    const LoopEnd end = RunTrackLoop(
        FollowPointer<LoopEnd>(events, 0,
                               [&](POINT pointer) {
                                   if (altToggles) {
                                       touching = events.IsKeyDown(VK_MENU);
                                       events.SetCursor(touching ? kCursorTouching : kCursorEnclosing);
                                   }
                                   ShowCursorPosition(pointer, false);
                                   follow(pointer);
                               }),
        [&] {
            // A new size or a scroll moved the drawing under the frame.
            if (frame->Moved()) {
                HideFeedback();
                frame->Follow();
                ShowFeedback();
            }
            const POINT pointer = events.GetCursorPos();
            const SIZE size = GetDrawingAreaSize();
            const int r = RulerOffset();
            if (pointer.x < r || pointer.y < r || pointer.x >= r + size.cx || pointer.y >= r + size.cy) {
                unsigned flags = 0;
                if (events.IsKeyDown(VK_LBUTTON))
                    flags |= MK_LBUTTON;
                if (events.IsKeyDown(VK_SHIFT))
                    flags |= MK_SHIFT;
                if (events.IsKeyDown(VK_CONTROL))
                    flags |= MK_CONTROL;
                events.PostMouseMove(pointer, flags);
            }
        });
    if (end == LoopEnd::Gone)
        return;
    if (frame->IsShown()) {
        HideFeedback();
        eraseFrame();
        ShowFeedback();
    }
    frame.reset();
    events.ReleaseCapture();
    if (end == LoopEnd::Finish && moved) {
        const RECT r = Normalised(start, corner);
        const LongPoint a = m_mapper.PointToDoc({r.left, r.top});
        const LongPoint b = m_mapper.PointToDoc({r.right - 1, r.bottom - 1});
        SelectShapesInRect({a.x, a.y, b.x, b.y}, touching);
    }
}

// ---------------------------------------------------------------------------------------------
// Dragging the selection

bool CZandrelView::DragSelection(POINT client, bool onlyLast)
{
    CTrackEventSource& events = m_host.GetTrackEvents();
    if (events.IsKeyDown(VK_CONTROL))
        return DragSelectionOutline(client, onlyLast);
    const LongPoint click = ClientToDoc(client);
    LongPoint start = click;
    SnapLikeCursor(&start);
    const LongPoint correction = start - click;

    events.SetCapture();
    events.SetCursor(kCursorDrag);
    // What the window showed when the drag began, or since it last changed size: the moving
    // shapes are drawn over it.
    std::unique_ptr<CDC> background;
    SIZE backgroundSize{};
    const auto takeBackground = [&] {
        m_host.UpdateWindow();
        std::unique_ptr<CDC> dc = m_host.CreateClientDC();
        backgroundSize = m_client;
        background = std::make_unique<CDC>();
        background->CreateImage(backgroundSize.cx, backgroundSize.cy);
        if (dc != nullptr)
            background->BitBlt(0, 0, backgroundSize.cx, backgroundSize.cy, dc.get(), 0, 0, SRCCOPY);
    };
    // The moving frame lies on the window's feedback layer as its difference from the
    // background, so that paints during the drag leave it standing: the screen shows the
    // window's image with the difference over it. It comes down whole, whatever size the window
    // has then.
    std::unique_ptr<CDC> layer = m_host.CreateFeedbackDC();
    // The difference is the size of the background it was made over.
    std::unique_ptr<CDC> shown;
    const auto takeDown = [&] {
        if (shown != nullptr && layer != nullptr)
            layer->BitBlt(0, 0, backgroundSize.cx, backgroundSize.cy, shown.get(), 0, 0, SRCINVERT);
        shown.reset();
    };
    takeBackground();
    m_host.SetTimer(kDragTimerId, 100);

    LongPoint drawnAt = start;
    bool moved = false;
    int constraint = 0; // 1: y held, 2: x held, while Shift stays down
    const auto drawAt = [&](const LongPoint& p) {
        takeDown();
        if (layer == nullptr)
            return;
        auto buffer = std::make_unique<CDC>();
        const SIZE size = backgroundSize;
        buffer->CreateImage(size.cx, size.cy);
        buffer->BitBlt(0, 0, size.cx, size.cy, background.get(), 0, 0, SRCCOPY);
        const POINT from = m_mapper.PointToView(start);
        const POINT to = m_mapper.PointToView(p);
        const POINT o = GetScrollOrigin(true);
        const RECT clip = GetDrawingClipRect();
        const int saved = buffer->SaveDC();
        buffer->IntersectClipRect(clip);
        buffer->SetViewportOrg(to.x - from.x - o.x, to.y - from.y - o.y);
        DrawSelectionInto(*buffer, onlyLast);
        buffer->RestoreDC(saved);
        buffer->BitBlt(0, 0, size.cx, size.cy, background.get(), 0, 0, SRCINVERT);
        layer->BitBlt(0, 0, size.cx, size.cy, buffer.get(), 0, 0, SRCINVERT);
        shown = std::move(buffer);
    };
    const auto evaluate = [&](POINT pointer) {
        ShowCursorPosition(pointer, false);
        LongPoint p = ClientToDoc(pointer);
        if (!events.IsKeyDown(VK_CONTROL)) {
            SnapPoint(&p, true);
            p = p - correction;
        }
        if (IsPointInDrawing(&p)) {
            int cursor = kCursorDrag;
            if (events.IsKeyDown('C'))
                cursor = kCursorSnapCenter;
            else if (events.IsKeyDown('E'))
                cursor = kCursorSnapEnd;
            else if (events.IsKeyDown('M'))
                cursor = kCursorSnapMiddle;
            else if (!events.IsKeyDown(VK_SHIFT))
                constraint = 0;
            else {
                const LongPoint d = p - start;
                if (constraint == 0 && (d.x != 0 || d.y != 0))
                    constraint = std::llabs(d.x) >= std::llabs(d.y) ? 1 : 2;
                cursor = constraint == 2 ? kCursorSlideVertical : kCursorSlideHorizontal;
            }
            if (constraint == 1)
                p.y = start.y;
            else if (constraint == 2)
                p.x = start.x;
            events.SetCursor(cursor);
        }
        // A scroll or a new size changes what lies under the shapes.
        if ((!Contains(GetDrawingClipRect(), pointer) && AutoScrollStep(pointer, true)) ||
            backgroundSize.cx != m_client.cx || backgroundSize.cy != m_client.cy) {
            drawnAt = start;
            takeDown();
            takeBackground();
        }
        if (p == drawnAt || !IsPointInDrawing(&p))
            return;
        drawAt(p);
        drawnAt = p;
        moved = true;
        const LongPoint d = p - start;
        SetPanelFieldText(0, 1, VectorLength(d));
        SetPanelFieldText(1, -1,
                          DoubleToFixed(std::atan2(-double(d.y), double(d.x)) * 180.0 / 3.14159265358979));
    };
    m_dragTick = [&] { evaluate(events.GetCursorPos()); };
    const LoopEnd end = RunTrackLoop(FollowPointer<LoopEnd>(events, kFollowKeysAndTick, evaluate), nullptr);
    if (end == LoopEnd::Gone)
        return false;
    m_dragTick = nullptr;
    m_host.KillTimer(kDragTimerId);
    takeDown();
    layer.reset();
    const bool result = end == LoopEnd::Finish && moved;
    if (result) {
        const LongPoint delta = drawnAt - start;
        MoveSelectionBy(delta, onlyLast);
        if (m_duplicateTracking)
            m_duplicateOffset = m_duplicateOffset + delta;
        // The window still shows the last frame of the drag, the shapes drawn over everything:
        // the moved shapes take their place in the stacking order at once.
        m_host.UpdateWindow();
    }
    events.ReleaseCapture();
    events.SetCursor(kCursorArrowTool);
    ClearPanelFields();
    return result;
}

bool CZandrelView::DragSelectionOutline(POINT client, bool onlyLast)
{
    if (m_selection.empty())
        return false;
    CTrackEventSource& events = m_host.GetTrackEvents();
    const bool copy = events.IsKeyDown(VK_MENU);
    // The outline: the selection's box in client pixels, and where the pointer holds it.
    LongRect box = kEmptyBounds;
    for (auto it = m_selection.rbegin(); it != m_selection.rend(); ++it) {
        box.Union(*(*it)->GetExtents());
        if (onlyLast)
            break;
    }
    const POINT o = GetScrollOrigin(true);
    const POINT topLeft = m_mapper.PointToView({box.left, box.top});
    const POINT bottomRight = m_mapper.PointToView({box.right, box.bottom});
    const POINT grab{client.x - (topLeft.x - o.x), client.y - (topLeft.y - o.y)};
    const SIZE size{bottomRight.x - topLeft.x + 1, bottomRight.y - topLeft.y + 1};

    // The window the outline is drawn in follows the pointer over the drawing windows.
    struct Target {
        CZandrelView* view = nullptr;
        std::weak_ptr<int> alive;
        POINT at{};     // the pointer in its client coordinates
        POINT corner{}; // the outline's top left in its drawing pixels
    };
    const auto held = [&grab](CZandrelView* view, POINT at) {
        const POINT origin = view->GetScrollOrigin(true);
        return POINT{at.x + origin.x - grab.x, at.y + origin.y - grab.y};
    };
    Target target{this, m_lifeToken, client, held(this, client)};
    // The outline on the feedback layer of the window it is drawn in, placed by that window's
    // present scroll origin and clip, held while the outline stays in the window.
    POINT shownCorner{};
    const auto drawOutline = [&shownCorner, &size](CDC& dc, bool) {
        dc.DrawFocusRect({shownCorner.x, shownCorner.y, shownCorner.x + size.cx, shownCorner.y + size.cy});
    };
    std::optional<CGestureFeedback> outline;
    std::weak_ptr<int> outlineAlive;
    CZandrelView* outlineIn = nullptr;
    const auto erase = [&] {
        if (outline && !outlineAlive.expired())
            outline->TakeDown();
    };
    const auto follow = [&](POINT pointer) {
        POINT at{};
        CZandrelView* over = m_host.FindViewAt(pointer, &at);
        erase();
        // Over any other window the last drawing window stays the target.
        if (over == nullptr) {
            outline.reset();
            outlineIn = nullptr;
            return;
        }
        target = {over, over->GetLifeToken(), at, held(over, at)};
        if (!outline || outlineIn != over || outlineAlive.expired()) {
            outline.reset();
            outline.emplace(*over, drawOutline);
            outlineIn = over;
            outlineAlive = target.alive;
        }
        shownCorner = target.corner;
        outline->Show();
    };

    events.SetCapture();
    events.SetCursor(kCursorOutline);
    follow(client);
    const LoopEnd end = RunTrackLoop(FollowPointer<LoopEnd>(events, kFollowRelease, follow), [&] {
        // A new size or a scroll moved the drawing under the outline, which stays where the
        // pointer holds it.
        if (outline && !outlineAlive.expired() && outline->Moved())
            follow(events.GetCursorPos());
    });
    if (end == LoopEnd::Gone)
        return false;
    erase();
    outline.reset();
    events.ReleaseCapture();
    events.SetCursor(kCursorArrowTool);
    if (end != LoopEnd::Finish || target.alive.expired())
        return false;

    if (target.view != this) {
        // The other window places a copy, its box's top-left where the outline's was.
        const std::vector<std::uint8_t> data = MakeShapeListData(true);
        target.view->DropShapeListAt(data, {target.at.x - grab.x, target.at.y - grab.y},
                                     events.IsKeyDown(VK_SHIFT));
        return false;
    }
    // Where the outline was shown, whatever the view did under the pointer.
    const LongPoint delta{m_mapper.LengthToDoc(target.corner.x - topLeft.x),
                          m_mapper.LengthToDoc(target.corner.y - topLeft.y)};
    if (delta.x == 0 && delta.y == 0)
        return false;
    if (copy) {
        const std::vector<std::uint8_t> data = MakeShapeListData(false);
        DeselectAll();
        return FinishPlacement(PlaceShapeData(data, true, Placement::By, delta), kUndoDuplicate);
    }
    MoveSelectionBy(delta, onlyLast);
    if (m_duplicateTracking)
        m_duplicateOffset = m_duplicateOffset + delta;
    return true;
}

void CZandrelView::DrawSelectionInto(CDC& dc, bool onlyLast)
{
    CDrawContext context(&dc, &m_mapper, m_document);
    for (auto it = m_selection.rbegin(); it != m_selection.rend(); ++it) {
        (*it)->Draw(context);
        if (onlyLast)
            break;
    }
}

bool CZandrelView::IsDimFreeToRotate(CQVShape* dimension) const
{
    const CLayer* layer = m_document != nullptr ? m_document->GetActiveLayer() : nullptr;
    if (layer == nullptr || dimension == nullptr)
        return true;
    const CLinkVertexList& links = layer->m_links;
    for (int i = 0; i < links.GetCount(); ++i) {
        if (links[i].shape != dimension)
            continue;
        const int key = links[i].key;
        for (int j = 0; j < links.GetCount(); ++j)
            if (links[j].key == key && links[j].shape != dimension && !IsShapeSelected(links[j].shape, true))
                return false;
    }
    return true;
}

void CZandrelView::MoveSelectionBy(const LongPoint& delta, bool onlyLast)
{
    if (m_document == nullptr)
        return;
    const std::vector<CQVShape*> shapes(m_selection.rbegin(), m_selection.rend());
    for (CQVShape* shape : shapes) {
        const bool skip = shape->locked || (IsDimension(shape) && !IsDimFreeToRotate(shape));
        if (!skip) {
            InvalidateShape(shape, true);
            shape->DoShapeOffset(delta);
            InvalidateShape(shape, true);
        }
        if (onlyLast)
            break;
    }
    m_document->SetModifiedFlag(true);
}

void CZandrelView::NoteFollowers(CChangedShapes* moved, const std::vector<CQVShape*>& shapes)
{
    if (moved == nullptr)
        return;
    for (CQVShape* shape : shapes) {
        moved->NoteAfter(shape);
        // A follower's area label moves with it.
        moved->NoteAfter(shape->GetAttachedLabelShape());
    }
}

bool CZandrelView::PropagateLinks(bool all, CChangedShapes* moved)
{
    CLayer* layer = m_document != nullptr ? m_document->GetActiveLayer() : nullptr;
    if (layer == nullptr || layer->m_links.IsEmpty())
        return true;
    std::unordered_set<const CQVShape*> linked;
    for (const auto& link : layer->m_links)
        linked.insert(link->shape);
    std::vector<CQVShape*> leaves;
    if (all)
        for (CQVShape* s : m_selection)
            s->CollectShapes(leaves);
    try {
        std::size_t upTo = 0;
        for (CQVShape* shape : m_selection) {
            std::vector<CQVShape*> own;
            shape->CollectShapes(own);
            if (!all) {
                leaves.insert(leaves.end(), own.begin(), own.end());
                upTo = leaves.size();
            }
            if (std::none_of(own.begin(), own.end(), [&](CQVShape* s) { return linked.contains(s); }))
                continue;
            CLinkVertexContext context(&layer->m_links, this);
            context.shapes.assign(leaves.begin(), all ? leaves.end() : leaves.begin() + std::ptrdiff_t(upTo));
            shape->PropagateLinks(&context);
            NoteFollowers(moved, context.shapes);
        }
    } catch (const CUserException&) {
        return false;
    }
    return true;
}

bool CZandrelView::PropagateShapeLinks(CQVShape* shape, CChangedShapes* moved)
{
    CLayer* layer = m_document != nullptr ? m_document->GetActiveLayer() : nullptr;
    if (layer == nullptr || shape == nullptr || layer->m_links.IsEmpty())
        return true;
    try {
        CLinkVertexContext context(&layer->m_links, this);
        shape->CollectShapes(context.shapes);
        shape->PropagateLinks(&context);
        NoteFollowers(moved, context.shapes);
    } catch (const CUserException&) {
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Adding and removing handles

void CZandrelView::HandlesClick(const ToolClick& click)
{
    CLayer* layer = m_document->GetActiveLayer();
    if (layer == nullptr)
        return;
    SelectShapeAt(click.drawing, false);
    if (m_selection.empty() || m_selection.front()->locked)
        return;
    CQVShape* shape = m_selection.front();
    // A replacement takes the shape's links, its place in the layer and at the head of the
    // selection, and its shown area label.
    const auto replace = [&](CQVShape* replacement) {
        layer->m_links.ReplaceShape(shape, replacement);
        if (CQVDimStr* label = shape->DetachAreaLabel())
            replacement->SetAreaLabel(label);
        m_selection.replace(m_selection.begin(), replacement);
        layer->ReplaceShape(shape, replacement);
        shape = replacement;
    };
    if (click.alt) {
        const int handle = shape->HitTestHandle(click.drawing, m_mapper);
        if (!shape->CanRemoveVertex() || handle < 0)
            return;
        SaveUndo(kUndoSubtractHandle);
        InvalidateShape(shape, true);
        std::unique_ptr<CQVShape> created;
        shape->RemoveVertex(handle, &created);
        layer->m_links.RemoveVertex(shape, handle, 1);
        if (created != nullptr)
            replace(created.release());
        shape->UpdateMeasure(this);
        InvalidateShape(shape, true);
        m_document->SetModifiedFlag(true);
        return;
    }
    std::unique_ptr<CQVShape> polygon;
    if (!shape->ConvertToPolygon(&polygon))
        return;
    SaveUndo(kUndoAddHandle);
    CQVShape* target = polygon != nullptr ? polygon.get() : shape;
    InvalidateShape(shape, true);
    const int vertex = target->InsertVertex(click.drawing, m_mapper);
    m_document->SetModifiedFlag(true);
    m_lastCreatedShape = nullptr;
    if (vertex < 0)
        return;
    if (polygon != nullptr)
        replace(polygon.release());
    layer->m_links.ShiftVertexIndexes(shape, vertex, 1);
    shape->UpdateMeasure(this);
    InvalidateShape(shape, true);
    if (click.shift)
        return;
    // The drag belongs to the added handle's step.
    const std::weak_ptr<int> alive = m_lifeToken;
    const bool done = shape->TrackHandle(vertex, click.drawing, this);
    if (alive.expired() || m_document == nullptr)
        return;
    if (done && !PropagateShapeLinks(shape)) {
        UndoLastAction();
        m_document->UserInteraction().ShowMessage(kStrTiedToLocked, LoadString(kStrTiedToLocked));
    }
}

// ---------------------------------------------------------------------------------------------
// Nudges and the hand

void CZandrelView::NudgeSelection(int dx, int dy)
{
    if (m_document == nullptr || !CanEditSelection())
        return;
    BeginPendingSnapshot();
    DropFromSelection(1);
    Fixed step = GridStepLength(m_snapNumerator, m_snapDenominator);
    if (m_host.GetTrackEvents().IsKeyDown(VK_CONTROL) || step == 0)
        step = m_mapper.LengthToDoc(1);
    MoveSelectionBy({Fixed(std::clamp<std::int64_t>(std::int64_t(dx) * step, INT32_MIN, INT32_MAX)),
                     Fixed(std::clamp<std::int64_t>(std::int64_t(dy) * step, INT32_MIN, INT32_MAX))},
                    false);
    FinishMove(kUndoMove, PropagateLinks(true));
}

void CZandrelView::PanWithMouse()
{
    CTrackEventSource& events = m_host.GetTrackEvents();
    POINT last = events.GetCursorPos();
    events.SetCapture();
    const LoopEnd end = RunTrackLoop(
        [&](const TrackEvent& event) -> std::optional<LoopEnd> {
            switch (event.kind) {
            case TrackEvent::MouseMove: {
                // The view's contents move with the pointer: the scroll position against it.
                const SIZE delta{last.x - event.client.x, last.y - event.client.y};
                HideFeedback();
                OnScrollBy(delta, true);
                ShowFeedback();
                last = events.GetCursorPos();
                return std::nullopt;
            }
            default:
                return std::nullopt;
            }
        },
        nullptr, false);
    if (end == LoopEnd::Gone)
        return;
    events.ReleaseCapture();
    if (!events.IsKeyDown(VK_SPACE))
        EndHandOrPan();
}

void CZandrelView::EndHandOrPan()
{
    EndPickMode();
    // The hand that Space armed hands back the tool of before.
    if (m_spaceHand && m_currentTool == kToolHand) {
        m_spaceHand = false;
        OnToolCommand(m_toolBeforeSpace != 0 ? m_toolBeforeSpace : kToolArrow);
    }
}
