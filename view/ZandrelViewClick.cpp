// What a left click does: the edited text, the rulers, the layer buttons, an armed pick mode,
// then the current tool by its row of the tool table; the tracking loop the view's own
// interactions share; the rows of the view's own tools and pick modes.

#include "view/ZandrelView.h"

#include "dimensions/QVAngularDim.h"
#include "document/Layer.h"
#include "document/links/LinkVertex.h"
#include "document/ShapeSelectedNotify.h"
#include "document/ZandrelDoc.h"
#include "platform/commands/KeyState.h"
#include "platform/commands/TrackEventSource.h"
#include "shapes/QVCircle.h"
#include "shapes/QVGroupShape.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVShape.h"
#include "tools/OriginSketcher.h"
#include "tools/ToolRows.h"
#include "view/ClientRect.h"
#include "view/FilletCandidates.h"
#include "view/ToolTable.h"

#include <algorithm>
#include <mutex>
#include <tuple>
#include <vector>

namespace {

constexpr int kToolCentreMark = 41110;
// The undo texts of the link and unlink pick modes' clicks.
constexpr int kUndoLink = 572;
constexpr int kUndoUnlink = 573;

// A layer's links as values: whether a click changed them (a vertex linked again takes a new
// key, so the count alone does not tell).
using LinkEntry = std::tuple<int, const CQVShape*, int>;
// Copies the links out in list order, so comparing two such lists shows added, removed and
// re-keyed links alike. Two vertices linked under key 7 and linked again under key 8 still give
// two entries, but the tuples differ.
std::vector<LinkEntry> LinkEntries(const CLayer& layer)
{
    std::vector<LinkEntry> entries;
    for (const auto& link : layer.m_links)
        entries.emplace_back(link->key, link->shape, link->vertex);
    return entries;
}

// The run results mean different things in the two tables. A tool row with stays set has its
// result ignored by RunToolRow, which holds for all the tools added here, while a pick mode's
// result decides whether the mode ends.
void RegisterViewRows()
{
    CToolTable& tools = CToolTable::Tools();
    CToolRow arrow;
    arrow.id = kToolArrow;
    arrow.stays = true;
    arrow.run = [](CZandrelView& view, const ToolClick& click, CQVShape*) {
        view.ArrowToolClick(click);
        return true;
    };
    tools.Add(arrow);
    for (int id : {41002, 41003}) {
        CToolRow marquee;
        marquee.id = id;
        marquee.stays = true;
        marquee.run = [id](CZandrelView& view, const ToolClick& click, CQVShape*) {
            view.TrackMarquee(click.client, id == 41003, false);
            return true;
        };
        tools.Add(marquee);
    }
    CToolRow marker;
    marker.id = 41049;
    marker.stays = true;
    marker.run = [](CZandrelView& view, const ToolClick& click, CQVShape*) {
        if (click.alt)
            view.SelectArrowTool();
        else
            view.PlaceMarker();
        return true;
    };
    tools.Add(marker);
    CToolRow handles;
    handles.id = 41112;
    handles.stays = true;
    handles.run = [](CZandrelView& view, const ToolClick& click, CQVShape*) {
        view.HandlesClick(click);
        return true;
    };
    tools.Add(handles);
    CToolRow datum;
    datum.id = kToolEditDatum;
    datum.stays = true;
    datum.run = [](CZandrelView& view, const ToolClick& click, CQVShape*) {
        // With nothing selected there is no datum to edit, so the click goes back to the arrow
        // tool just as an Alt click does.
        if (click.alt || view.GetSelection().empty())
            view.SelectArrowTool();
        else
            view.EditDatumClick(click);
        return true;
    };
    tools.Add(datum);
    CToolRow centreMark;
    centreMark.id = kToolCentreMark;
    centreMark.hit = CToolRow::Hit::IntoGroups;
    // RunToolRow calls this only with a shape that was hit, so the pointer needs no null check
    // here. A refused shape gives the hint and PlaceCentreMark is not reached.
    centreMark.accepts = [](CQVShape* shape, const ToolClick&) { return shape->IsRadial(); };
    centreMark.hint = kStrClickCircle;
    centreMark.stays = true;
    centreMark.run = [](CZandrelView& view, const ToolClick&, CQVShape* shape) {
        view.PlaceCentreMark(shape);
        return true;
    };
    tools.Add(centreMark);
    CToolRow hand;
    hand.id = kToolHand;
    hand.stays = true;
    hand.run = [](CZandrelView& view, const ToolClick&, CQVShape*) {
        view.PanWithMouse();
        return true;
    };
    tools.Add(hand);

    CToolTable& picks = CToolTable::PickModes();
    // A pick mode's run answers whether the mode ends.
    // Linking and unlinking are undone like any other edit, one step per click that changed
    // the links; a click that found nothing to join or part leaves the history as it was.
    for (int id : {kPickLink, kPickUnlink}) {
        CToolRow link;
        link.id = id;
        link.run = [id](CZandrelView& view, const ToolClick& click, CQVShape*) {
            CLayer* layer = view.GetDocument()->GetActiveLayer();
            // Taken before LinkVerticesAt touches the list, because that call parts old links even
            // when it goes on to join new ones. Without an active layer the list stays empty and
            // the snapshot below is dropped.
            const std::vector<LinkEntry> before = layer != nullptr ? LinkEntries(*layer) : std::vector<LinkEntry>{};
            view.BeginPendingSnapshot();
            view.LinkVerticesAt(click.drawing, id == kPickLink, true);
            if (layer != nullptr && LinkEntries(*layer) != before)
                view.CommitPendingUndo(id == kPickLink ? kUndoLink : kUndoUnlink);
            else
                view.DropPendingSnapshot(false);
            // One click ends the mode, even when it found nothing to join or part.
            return true;
        };
        picks.Add(link);
    }
    CToolRow fillet;
    fillet.id = kPickFillet;
    fillet.run = [](CZandrelView& view, const ToolClick& click, CQVShape*) {
        // The cast gives null when no fillet operation is open or its context offers no
        // candidates. The index is then -1, which counts as a miss.
        auto* candidates = dynamic_cast<IFilletCandidates*>(view.GetOperationContext(OperationSlot::Fillet));
        const int index =
            candidates != nullptr ? candidates->HitCandidate(view.GetMapper().PointToDoc(click.drawing)) : -1;
        // A miss keeps the mode.
        if (index < 0)
            return false;
        view.ChooseFilletCandidate(index);
        return true;
    };
    picks.Add(fillet);
    CToolRow layer;
    layer.id = kPickLayer;
    layer.run = [](CZandrelView& view, const ToolClick& click, CQVShape*) {
        view.PickLayerAt(click.drawing);
        return true;
    };
    picks.Add(layer);
    CToolRow shape;
    shape.id = kPickShape;
    shape.hit = CToolRow::Hit::Shapes;
    // A pick mode's row is run even when nothing was hit, so hit can be null here. The test comes
    // first so that a miss does not use up the waiting requester.
    shape.run = [](CZandrelView& view, const ToolClick&, CQVShape* hit) {
        // A miss keeps the mode.
        return hit != nullptr && view.HandPickedShape(hit);
    };
    picks.Add(shape);
    CToolRow vertex;
    vertex.id = kPickVertex;
    vertex.run = [](CZandrelView& view, const ToolClick& click, CQVShape*) {
        // The coordinate panel's Select Pt.: with a shape to show, back to the arrow after the
        // pick; without one the mode just ends.
        if (view.PickPanelVertexAt(click.drawing))
            view.SelectArrowTool();
        return true;
    };
    picks.Add(vertex);
}

} // namespace

// The tables are shared by all views, which is why each row gets its view as an argument. Later
// calls, from whichever view, add nothing.
void CZandrelView::RegisterClickRows()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterViewRows();
        RegisterSketcherRows();
    });
}

// Adds the scroll origin: with an origin of (100, 40) the client point (10, 10) becomes (110, 50).
// The result is still unscaled; hit tests take it together with m_mapper, and ClientToDoc carries
// it on to document coordinates.
POINT CZandrelView::ClientToDrawing(POINT client) const
{
    const POINT o = GetScrollOrigin(true);
    return {client.x + o.x, client.y + o.y};
}

LongPoint CZandrelView::ClientToDoc(POINT client) const
{
    return m_mapper.PointToDoc(ClientToDrawing(client));
}

// The checks run in order of priority and the first that takes the click ends the method. Rulers
// and layer buttons come before the clip test because they take clicks that the drawing area would
// refuse.
void CZandrelView::OnLButtonDown(POINT client, unsigned flags)
{
    const CChangeScope change(*this);
    if (m_document == nullptr)
        return;
    m_lastPress = client;
    const CTrackEventSource& keys = m_host.GetTrackEvents();
    ToolClick click;
    click.client = client;
    click.drawing = ClientToDrawing(client);
    click.flags = flags;
    // The modifier keys are read once, at the press, so a row sees them as they were then even if
    // its tool tracks the mouse for a while.
    click.shift = keys.IsKeyDown(VK_SHIFT);
    click.ctrl = keys.IsKeyDown(VK_CONTROL);
    click.alt = keys.IsKeyDown(VK_MENU);

    if (m_editingText) {
        RECT edited{};
        m_inplaceEdit.GetEditRect(edited);
        // The edit rectangle is compared in drawing coordinates, unlike the rulers, buttons and
        // clip rectangle, which use client coordinates.
        if (Contains(edited, click.drawing)) {
            m_inplaceEdit.TrackSelection(click.drawing.x, click.drawing.y);
            return;
        }
        // A click outside the text closes the editor and then carries on as an ordinary click, so
        // it can also work a ruler, a button or a tool.
        EndTextEdit();
    }
    if (m_document->m_showRulers && OnRulerClick(client))
        return;
    if (OnLayerButtons(client))
        return;
    if (!Contains(GetDrawingClipRect(), client))
        return;
    // An armed pick mode takes the click in place of the current tool. m_currentTool is not
    // changed here, so the tool gets its clicks again once the mode has ended.
    if (m_pickMode != 0) {
        RunToolRow(m_pickMode, true, click);
        return;
    }
    RunToolRow(m_currentTool, false, click);
}

// Looks up the row, finds and checks the shape if the row wants one, runs the row and then settles
// what stays active. Tools and pick modes share the path but differ on a miss: a tool stops with
// its hint, a pick mode still runs, with a null shape.
void CZandrelView::RunToolRow(int id, bool pickMode, const ToolClick& click)
{
    const CToolRow* found = (pickMode ? CToolTable::PickModes() : CToolTable::Tools()).Find(id);
    if (found == nullptr || !found->run) {
        // An unknown pick mode just ends; a tool without its click ignores it.
        if (pickMode)
            EndPickMode();
        return;
    }
    // The row may be replaced while its tool tracks: work on a copy.
    const CToolRow row = *found;
    CQVShape* hit = nullptr;
    if (row.hit != CToolRow::Hit::None) {
        CLayer* layer = m_document->GetActiveLayer();
        if (layer != nullptr)
            hit = layer->HitTest(click.drawing, m_mapper, m_document->m_hideText,
                                 row.hit == CToolRow::Hit::IntoGroups, nullptr);
        // A shape the row refuses is treated like no shape at all. For the centre mark tool, a hit
        // on a shape that is not radial reports a mistake with kStrClickCircle and the row is not
        // run.
        const bool accepted = hit != nullptr && (!row.accepts || row.accepts(hit, click));
        if (!accepted && !pickMode) {
            m_mistakes.Mistake(m_document->UserInteraction(), UINT(row.hint));
            return;
        }
        if (!accepted)
            hit = nullptr;
        else
            m_mistakes.Reset();
    }
    // The row may track the mouse and dispatch events, and the view can be destroyed meanwhile.
    // The weak pointer expires with the view's token, so no member may be touched after run until
    // it has been checked.
    const std::weak_ptr<int> alive = m_lifeToken;
    ToolClick rowClick = click;
    rowClick.trackFlags = row.trackFlags;
    const bool result = row.run(*this, rowClick, hit);
    if (alive.expired())
        return;
    if (pickMode) {
        // The row may itself have ended this mode or begun another. Comparing with id keeps a
        // newly begun mode from being closed in place of the one that has just finished.
        if (result && m_pickMode == id)
            EndPickMode();
        return;
    }
    if (row.stays)
        return;
    // A tool that does not stay is left for the arrow when its run answers false. On true it
    // remains current, and the cursor label changes only if the row names one.
    if (!result)
        SelectArrowTool();
    else if (row.labelAfter != 0)
        SetCursorLabel(row.labelAfter);
}

// Pumps events until the interaction ends and tells how. The handler sees each event first; a
// value from it ends the loop, while nullopt leaves the event to the common rules below. After
// Gone the view no longer exists, so the caller must return without touching a member.
CZandrelView::LoopEnd
CZandrelView::RunTrackLoop(const std::function<std::optional<LoopEnd>(const TrackEvent&)>& handle,
                           const std::function<void()>& idle, bool rightCancels)
{
    const std::weak_ptr<int> alive = m_lifeToken;
    CTrackEventSource& events = m_host.GetTrackEvents();
    for (;;) {
        // Checked on every turn, since idle work or a dispatched event can take the document away
        // while the view lives on.
        if (m_document == nullptr)
            return LoopEnd::Cancel;
        TrackEvent event;
        if (!events.PeekEvent(event)) {
            // Idle work is repeated with a rising count until it reports that none is left. It can
            // destroy the view, so the token is checked after each round and once more after the
            // last, before any member is read.
            for (long count = 0; events.OnIdle(count); ++count)
                if (alive.expired())
                    return LoopEnd::Gone;
            if (alive.expired())
                return LoopEnd::Gone;
            if (m_document == nullptr)
                return LoopEnd::Cancel;
            if (idle)
                idle();
            continue;
        }
        // A handler that answers nullopt to a button release does not keep the loop going: the
        // release still ends it with Finish.
        if (std::optional<LoopEnd> end = handle(event))
            return *end;
        // What ends every loop the same way.
        switch (event.kind) {
        case TrackEvent::LButtonUp:
            return LoopEnd::Finish;
        case TrackEvent::CancelMode:
        case TrackEvent::CaptureChanged:
            return LoopEnd::Cancel;
        case TrackEvent::RButtonDown:
            if (rightCancels)
                return LoopEnd::Cancel;
            break;
        default:
            break;
        }
        // Only these kinds are passed on; the rest, mouse moves for instance, go no further than
        // the handler. The drag timer is held back as well, the handler having already seen it.
        if (event.kind == TrackEvent::Other || event.kind == TrackEvent::Timer ||
            event.kind == TrackEvent::SysKeyDown || event.kind == TrackEvent::SysKeyUp) {
            if (event.kind == TrackEvent::Timer && event.id == int(kDragTimerId))
                continue;
            events.DispatchEvent(event);
            if (alive.expired())
                return LoopEnd::Gone;
        }
    }
}

// Builds a cross and a circle around one centre and adds them as a single group, so the marker is
// selected and undone as one shape.
void CZandrelView::PlaceMarker()
{
    CLayer* layer = m_document != nullptr ? m_document->GetActiveLayer() : nullptr;
    if (layer == nullptr)
        return;
    // On the cursor as the last move snapped it, not on the click.
    const LongPoint c = m_lastSnappedCursor;
    // Returns the shape it was given, so the three parts can be prepared inside the group's
    // initialiser list.
    const auto pen = [](CQVShape* shape, BYTE widthCode) {
        shape->pen = PenModel();
        shape->pen.kind = kAttrColor;
        shape->pen.widthCode = widthCode;
        shape->SetFillModel(FillModel(kAttrNone, 0));
        shape->UpdateExtents();
        shape->SetDatumType(kDatumDefault);
        return shape;
    };
    auto* circle = new CQVCircle(CQVCircle::kCentreRadius);
    circle->points[0] = c;
    // Both points lie 9 units along x from the centre in points[0]. The cross arms are 18 units
    // long, so each line measures 36 and reaches 9 units past that distance on either side.
    circle->points[1] = circle->points[2] = c + LongPoint{IntToFixed(9), 0};
    const Fixed arm = IntToFixed(18);
    auto* horizontal = new CQVLineShape(c - LongPoint{arm, 0}, c + LongPoint{arm, 0}, 0);
    auto* vertical = new CQVLineShape(c - LongPoint{0, arm}, c + LongPoint{0, arm}, 0);
    auto* group =
        new CQVGroupShape(std::vector<CQVShape*>{pen(vertical, 1), pen(horizontal, 1), pen(circle, 2)});
    group->UpdateExtents();
    group->SetDatumType(kDatumDefault);
    // Must come before AddShape, so that the saved state does not yet hold the marker.
    SaveUndo(kUndoCreation);
    m_document->AddShape(group, nullptr);
    DeselectAll();
    SelectShape(group, false);
    m_document->SetModifiedFlag(true);
}

// ---------------------------------------------------------------------------------------------
// Pick modes answered here

bool CZandrelView::HandPickedShape(CQVShape* shape)
{
    IShapeSelectedNotify* requester = m_pickRequester;
    // Cleared before the call, so a request is answered only once and a CancelPickShapeFor made
    // from within ShapeSelected finds nothing left to cancel.
    m_pickRequester = nullptr;
    if (requester != nullptr)
        requester->ShapeSelected(shape);
    return true;
}

// The view keeps only the bare pointer. A requester that goes away before the pick must first call
// CancelPickShapeFor, or the next picked shape would be reported to a dead object.
void CZandrelView::PickShapeFor(IShapeSelectedNotify* requester)
{
    BeginPickMode(kPickShape, 0, 0);
    m_pickRequester = requester;
}

void CZandrelView::CancelPickShapeFor(IShapeSelectedNotify* requester)
{
    // Only the requester now waiting can cancel; a call from an earlier one must not drop its
    // successor's request.
    if (requester == nullptr || m_pickRequester != requester)
        return;
    m_pickRequester = nullptr;
    // Another pick mode may have been armed since the request, and that one is left running.
    if (m_pickMode == kPickShape)
        EndPickMode();
}

// Answers true when the layer found is active afterwards, including when it already was, in which
// case nobody is notified. False means that no visible layer was hit or that the document refused
// the change.
bool CZandrelView::PickLayerAt(POINT drawing)
{
    // The top-most visible layer (the highest index) under the point: the one the user sees.
    for (int i = m_document->GetLayerCount() - 1; i >= 0; --i) {
        const CLayer& layer = m_document->GetLayer(i);
        if (layer.m_hidden ||
            layer.HitTest(drawing, m_mapper, m_document->m_hideText, false, nullptr) == nullptr)
            continue;
        if (i == m_document->GetActiveLayerIndex())
            return true;
        if (!m_document->SetActiveLayer(i))
            return false;
        m_document->NotifyLayersChanged();
        return true;
    }
    return false;
}

// Parts the old links of every vertex under the point and then, if link is set and there are at
// least two, joins them all under one new key. Linking therefore replaces earlier links instead of
// adding to them.
void CZandrelView::LinkVerticesAt(POINT drawing, bool link, bool beep)
{
    CLayer* layer = m_document->GetActiveLayer();
    if (layer == nullptr)
        return;
    const int linksBefore = layer->m_links.GetCount();
    std::vector<unsigned> handles;
    std::vector<CQVShape*> shapes;
    // Goes through the shapes from last to first. The two lists run in parallel: handles[i] is a
    // vertex of shapes[i].
    for (auto it = layer->m_shapes.rbegin(); it != layer->m_shapes.rend(); ++it) {
        if ((*it)->IsKindOf(RUNTIME_CLASS(CQVAngularDim)))
            continue;
        (*it)->CollectHitHandles(handles, shapes, drawing, m_mapper);
    }
    for (std::size_t i = 0; i < handles.size() && i < shapes.size(); ++i)
        layer->m_links.RemoveLink(shapes[i], int(handles[i]), false);
    // Links only ever go here, so a shorter list means some were parted.
    const bool parted = layer->m_links.GetCount() != linksBefore;
    // Set here because the method may return below without joining anything, although the document
    // has already changed.
    if (parted)
        m_document->SetModifiedFlag(true);
    const std::size_t count = std::min(handles.size(), shapes.size());
    if (count < 2) {
        if (beep)
            MessageBeep(MB_ICONHAND);
        return;
    }
    if (!link)
        return;
    // The shared key is what holds the joined vertices together. Raising the counter before use
    // gives each click its own number.
    const int key = ++layer->m_nextLinkKey;
    // Counts down without the unsigned index passing zero: for a count of 3 it visits 2, 1 and 0.
    // The links are thus added in the reverse of the order in which the vertices were collected.
    for (std::size_t i = count; i-- > 0;)
        layer->m_links.AddTail(key, shapes[i], int(handles[i]), true);
    m_document->SetModifiedFlag(true);
}

// Links the two shapes as wholes: both entries carry kWholeShapeLinkVertex in place of a handle
// number and share one new key. The undo step and the modified flag are left to the caller.
void CZandrelView::LinkDimToShape(CQVShape* shape, CQVShape* dimension)
{
    CLayer* layer = m_document != nullptr ? m_document->GetActiveLayer() : nullptr;
    if (layer == nullptr || shape == nullptr || dimension == nullptr)
        return;
    const int key = ++layer->m_nextLinkKey;
    layer->m_links.AddTail(key, shape, kWholeShapeLinkVertex, true);
    layer->m_links.AddTail(key, dimension, kWholeShapeLinkVertex, true);
}

// ---------------------------------------------------------------------------------------------
// The layer buttons above the vertical scroll bar

std::vector<ViewMenuItem> CZandrelView::GetLayerMenuEntries() const
{
    std::vector<ViewMenuItem> entries;
    if (m_document == nullptr)
        return entries;
    for (int i = 0; i < m_document->GetLayerCount(); ++i) {
        const CLayer& layer = m_document->GetLayer(i);
        if (layer.m_hidden)
            continue;
        // Columns of twenty.
        const bool newColumn = !entries.empty() && entries.size() % 20 == 0;
        // The id is the layer's index plus one, not its place in the menu: with the second of
        // three layers hidden, the ids are 1 and 3. The twenty-first entry is the first to open a
        // new column.
        entries.push_back({i + 1, layer.m_name, newColumn, i == m_document->GetActiveLayerIndex()});
    }
    return entries;
}

// Follows the mouse from press to release and answers true only if the button was released inside
// the rectangle. Dragging out and letting go cancels the click.
bool CZandrelView::TrackCornerButton(const RECT& button)
{
    bool pressed = true;
    m_host.InvalidateRect(&button, false);
    CTrackEventSource& events = m_host.GetTrackEvents();
    // Without the capture, moves and a release outside the window would not arrive and the loop
    // could miss its end.
    events.SetCapture();
    const LoopEnd end = RunTrackLoop(
        [&](const TrackEvent& event) -> std::optional<LoopEnd> {
            switch (event.kind) {
            case TrackEvent::MouseMove:
                if (Contains(button, event.client) != pressed) {
                    pressed = !pressed;
                    m_host.InvalidateRect(&button, false);
                }
                return std::nullopt;
            case TrackEvent::LButtonUp:
                // Worked out again from the release point, as no move need have been reported
                // there.
                pressed = Contains(button, event.client);
                return LoopEnd::Finish;
            default:
                return std::nullopt;
            }
        },
        nullptr);
    // The view is gone, so even m_host must not be used for the release and redraw below.
    if (end == LoopEnd::Gone)
        return false;
    events.ReleaseCapture();
    m_host.InvalidateRect(&button, false);
    return end == LoopEnd::Finish && pressed;
}

// Splits the strip by height: rows 0-19 step through the visible layers, 20-37 open the layer
// menu, and the rest switches layer picking on or off.
bool CZandrelView::OnLayerButtons(POINT client)
{
    const int left = m_client.cx - kScrollBarSize;
    if (client.x < left || client.x >= m_client.cx || client.y < 0 || client.y >= kLayerButtonsHeight)
        return false;
    // The strip is the buttons' whatever happens: the tools never see these clicks.
    std::vector<int> visible;
    for (int i = 0; i < m_document->GetLayerCount(); ++i)
        if (!m_document->GetLayer(i).m_hidden)
            visible.push_back(i);
    const int active = m_document->GetActiveLayerIndex();
    const auto activate = [this](int index) {
        if (m_document->SetActiveLayer(index))
            m_document->NotifyLayersChanged();
    };
    if (client.y < 20) {
        const RECT button{left, client.y < 10 ? 0 : 10, m_client.cx, client.y < 10 ? 10 : 20};
        // The order of the tests matters: false also stands for a view destroyed during tracking,
        // and then m_document must not be read.
        if (!TrackCornerButton(button) || m_document == nullptr)
            return true;
        // Rows 0-9 the next visible layer, 10-19 the previous one.
        const bool next = client.y < 10;
        const auto at = std::find(visible.begin(), visible.end(), active);
        // An active layer that is hidden has no place in the list, so there is nothing to step
        // from. Otherwise, with layers 0, 2 and 3 visible and 2 active, next gives 3 and previous
        // gives 0; stepping stops at either end.
        if (at == visible.end())
            return true;
        if (next && at + 1 != visible.end())
            activate(*(at + 1));
        else if (!next && at != visible.begin())
            activate(*(at - 1));
        return true;
    }
    if (visible.size() <= 1)
        return true;
    if (client.y < 38) {
        const RECT button{left, 22, m_client.cx, 35};
        m_host.InvalidateRect(&button, false);
        const POINT at{left, 21};
        const int chosen = m_host.PopupLayerMenu(GetLayerMenuEntries(), at);
        // Menu ids start at 1, so 0 can mean that nothing was chosen. The document is tested again
        // because it may have closed while the menu was open.
        if (m_document != nullptr && chosen > 0 && chosen <= m_document->GetLayerCount())
            activate(chosen - 1);
        InvalidateLayerButtons();
        return true;
    }
    if (m_pickMode == kPickLayer)
        EndPickMode();
    else
        BeginPickMode(kPickLayer, 0, 0);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Ruler clicks

bool CZandrelView::OnRulerClick(POINT client)
{
    const SIZE area = GetDrawingAreaSize();
    constexpr int kDepth = 16;
    const bool corner = client.x < kDepth && client.y < kDepth && client.x >= 0 && client.y >= 0;
    // The ruler starts after the corner, so its far end is shifted by the same depth: a drawing
    // area 800 wide takes x from 16 to 815.
    const bool horizontal =
        !corner && client.y >= 0 && client.y < kDepth && client.x >= kDepth && client.x < area.cx + kDepth;
    const bool vertical =
        !corner && client.x >= 0 && client.x < kDepth && client.y >= kDepth && client.y < area.cy + kDepth;
    if (!corner && !horizontal && !vertical)
        return false;
    if (corner) {
        TrackRulerOrigin(*this, client, RECT{0, 0, kDepth, kDepth});
        return true;
    }
    const bool ctrl = m_host.GetTrackEvents().IsKeyDown(VK_CONTROL);
    LongPoint origin = m_document->m_origin;
    LongPoint p = ClientToDoc(client);
    SnapToGrid(&p);
    // With Ctrl the axis goes back to 0; otherwise it takes the clicked position after snapping.
    // The other axis keeps its value.
    if (horizontal)
        origin.x = ctrl ? 0 : p.x;
    else
        origin.y = ctrl ? 0 : p.y;
    // An unchanged origin must not mark the document modified or cause a repaint.
    if (origin == m_document->m_origin)
        return true;
    m_document->m_origin = origin;
    m_document->SetModifiedFlag(true);
    OnOriginChanged();
    return true;
}

void CZandrelView::OnOriginChanged()
{
    // The snap grid is set again with its current index, so that it is brought up to date with the
    // new origin before the repaint.
    UpdateSnapGrid(GetSnapGridIndex());
    m_host.InvalidateRect(nullptr, true);
    m_host.UpdateWindow();
}

// The view owns the tool from here on. It holds one at a time, so keeping another destroys the
// earlier one, and passing null empties the place.
void CZandrelView::KeepDimTool(std::unique_ptr<CSketcher> tool)
{
    m_keptDimTool = std::move(tool);
}

// Hands ownership back and leaves the place empty, so a second call without a new KeepDimTool
// gives null.
std::unique_ptr<CSketcher> CZandrelView::TakeKeptDimTool()
{
    return std::move(m_keptDimTool);
}
