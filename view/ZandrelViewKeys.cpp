// Keys, typed characters, the right button and double clicks, the cursor and the position of
// the pointer in the status text.

#include "view/ZandrelView.h"

#include "dimensions/units/DimUnit.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/commands/KeyState.h"
#include "platform/commands/TrackEventSource.h"
#include "platform/text/CodePage.h"
#include "platform/text/StringTable.h"
#include "shapes/QVRectangle.h"
#include "shapes/QVShape.h"
#include "shapes/QVText.h"
#include "view/AppServices.h"
#include "view/ClientRect.h"
#include "view/MainFrameServices.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

} // namespace

// Turns keyboard and mouse input into text editing, tool changes, menus and pointer feedback.
// While m_editingText is set, keys and characters go to m_inplaceEdit, and KeepCaretInView scrolls
// after the caret; otherwise keys nudge, delete or switch tools, and a typed character can open a
// text through AddTextToSelection. Mouse moves and RefreshCursor both end in ShowCursorPosition,
// which remembers the last snapped point and whether tracking is on, so that it redraws only on a
// change. The zoom menu packs its choice into a command number that ZoomToMenuEntry turns back
// into steps.
bool CZandrelView::OnKeyDown(int key, bool repeat)
{
    const CChangeScope change(*this);
    if (m_document == nullptr)
        return false;
    // An open text takes the keys first, so arrows move the caret instead of nudging the selection
    // and Delete removes a character instead of a shape.
    if (m_editingText) {
        switch (key) {
        case VK_DELETE:
            m_inplaceEdit.DeleteForward();
            break;
        case VK_END:
            m_inplaceEdit.MoveToEnd();
            break;
        case VK_HOME:
            m_inplaceEdit.MoveToStart();
            break;
        case VK_LEFT:
            m_inplaceEdit.MoveLeft();
            break;
        case VK_UP:
            m_inplaceEdit.MoveUp();
            break;
        case VK_RIGHT:
            m_inplaceEdit.MoveRight();
            break;
        case VK_DOWN:
            m_inplaceEdit.MoveDown();
            break;
        // This case returns directly, past KeepCaretInView, because the caret has not moved. A
        // false result reports the key as not handled here.
        default:
            // Backspace, Enter and the rest come as characters.
            return key == VK_SHIFT || key == VK_CONTROL || key == VK_ESCAPE;
        }
        KeepCaretInView();
        return true;
    }
    switch (key) {
    case VK_BACK:
    case VK_DELETE:
        // The key counts as handled even when the datum tool or a pick mode blocks the deletion.
        if (m_currentTool != kToolEditDatum && m_pickMode == 0)
            RunCommand(57632);
        return true;
    case VK_TAB:
        if (m_lastCreatedShape != nullptr)
            MainFrameServices().FocusResizePalette();
        return true;
    case VK_SHIFT:
    case VK_CONTROL:
        // Auto-repeat while the modifier is held changes nothing, so only the first press
        // refreshes the cursor.
        if (!repeat)
            RefreshCursor();
        return true;
    case VK_ESCAPE:
        EndPickMode();
        return true;
    case VK_SPACE:
        // Space borrows the hand tool from the arrow tool only. The current tool is stored before
        // OnToolCommand switches it, and m_spaceHand tells OnKeyUp that the hand came from the
        // space bar. Repeats are ignored while the key stays down.
        if (m_currentTool == kToolArrow && !repeat) {
            m_toolBeforeSpace = m_currentTool;
            OnToolCommand(kToolHand);
            m_spaceHand = true;
        }
        return true;
    case VK_LEFT:
        NudgeSelection(-1, 0);
        return true;
    case VK_UP:
        NudgeSelection(0, -1);
        return true;
    case VK_RIGHT:
        NudgeSelection(1, 0);
        return true;
    case VK_DOWN:
        NudgeSelection(0, 1);
        return true;
    default:
        return false;
    }
}

bool CZandrelView::OnKeyUp(int key)
{
    const CChangeScope change(*this);
    if (m_editingText)
        return false;
    // Releasing a modifier can change both the cursor shape and the snapped position, with no
    // mouse move to trigger the update.
    if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU) {
        RefreshCursor();
        return true;
    }
    // Space released after (or without) a pan puts the tool of before back.
    if (key == VK_SPACE && m_spaceHand && !m_host.GetTrackEvents().IsKeyDown(VK_LBUTTON)) {
        EndHandOrPan();
        return true;
    }
    return false;
}

bool CZandrelView::OnChar(unsigned ch, bool repeat)
{
    const CChangeScope change(*this);
    if (m_document == nullptr)
        return false;
    if (!m_editingText) {
        // A letter typed on the one selected shape starts a text in it.
        const CTrackEventSource& keys = m_host.GetTrackEvents();
        // AddTextToSelection stands last because it changes the drawing: the cheaper tests must
        // all pass before it runs. Space is shut out here, as it works the hand tool, though it is
        // accepted once a text is open. On success control falls through to the switch, so the
        // letter that opened the text also becomes its first input.
        if (ch <= 0x20 || repeat || keys.IsKeyDown(VK_CONTROL) || keys.IsKeyDown(VK_MENU) ||
            m_selection.size() != 1 || m_document->m_hideText || !AddTextToSelection())
            return false;
    }
    switch (ch) {
    case 0x08:
        m_inplaceEdit.Backspace();
        break;
    case 0x0D:
        m_inplaceEdit.InsertNewline();
        break;
    default:
        // Control characters other than backspace and carriage return are refused, and the caret
        // is left alone.
        if (ch < 0x20)
            return false;
        m_inplaceEdit.InsertTypedChar(char32_t(ch));
        break;
    }
    KeepCaretInView();
    return true;
}

// Scrolls just far enough to show the caret of the open text. It measures the caret in view
// pixels, subtracts the scroll origin to get client pixels, and works out a separate step for each
// axis.
void CZandrelView::KeepCaretInView()
{
    if (!m_editingText)
        return;
    POINT caret{};
    SIZE size{};
    {
        std::unique_ptr<CDC> dc = CreateClientDC();
        if (dc == nullptr)
            return;
        CDrawContext context(dc.get(), &m_mapper);
        m_inplaceEdit.GetCaretRect(context, caret, size);
    }
    // The caret in client pixels against the drawing area, a little room kept around it.
    const POINT o = GetScrollOrigin(true);
    const int r = RulerOffset();
    const SIZE area = GetDrawingAreaSize();
    const RECT shown{r, r, r + area.cx, r + area.cy};
    // The margin is one caret height, and at least one pixel should the height come back as zero.
    const int room = std::max<int>(size.cy, 1);
    // Gives the scroll distance along one axis, 0 when the caret already fits. With low 20, high
    // 400 and room 12, a caret starting at 15 gives 15 - 20 - 12 = -17, and one ending at 405
    // gives 405 - 400 + 12 = 17. The second case is capped at from - low, so that the caret's near
    // edge is never pushed out past low.
    const auto step = [room](LONG from, LONG to, LONG low, LONG high) {
        if (from < low)
            return from - low - room;
        if (to > high)
            return std::min<LONG>(to - high + room, from - low);
        return LONG(0);
    };
    const LONG dx = step(caret.x - o.x, caret.x - o.x + size.cx, shown.left, shown.right);
    const LONG dy = step(caret.y - o.y, caret.y - o.y + size.cy, shown.top, shown.bottom);
    if (dx == 0 && dy == 0)
        return;
    // The text stays open for typing while the view scrolls under it.
    m_scrollKeepsTextEdit = true;
    ScrollTo(o.x + dx, o.y + dy);
    m_scrollKeepsTextEdit = false;
    // The origin is read back instead of being taken as o plus the step, so the edit gets the
    // position the view really reached.
    const POINT now = GetScrollOrigin(true);
    m_inplaceEdit.SetScrollOffset(now.x, now.y);
    m_inplaceEdit.UpdateDisplay(true);
}

// Opens a text for the single selected shape. An unlocked text is edited itself; for another shape
// a new text is made over it, added to the active layer's drawing and selected in its place. The
// result is whether editing really began.
bool CZandrelView::AddTextToSelection()
{
    CLayer* layer = m_document != nullptr ? m_document->GetActiveLayer() : nullptr;
    if (layer == nullptr || m_selection.size() != 1)
        return false;
    CQVShape* shape = m_selection.front();
    CQVShape* text = shape;
    if (shape->IsKindOf(RUNTIME_CLASS(CQVText))) {
        if (shape->locked)
            return false;
    } else {
        // The undo state is saved before the new shape and its links go in, so that it holds the
        // drawing without them.
        SaveUndo(kUndoCreation);
        const bool rectangle = shape->IsKindOf(RUNTIME_CLASS(CQVRectangle));
        const LongRect box = *shape->GetExtents();
        // A box too small to type in gets a text that grows from its corner instead.
        const bool tiny =
            !rectangle && (box.bottom - box.top < IntToFixed(12) || box.right - box.left < IntToFixed(1));
        // In the tiny case all four handles are set to corner 0 of the box; otherwise each handle
        // takes its own corner.
        auto made = std::make_unique<CQVText>(tiny ? CQVText::kAnchor : CQVText::kFrame);
        for (int i = 0; i < 4; ++i) {
            LongPoint corner = tiny ? box.GetCorner(0) : box.GetCorner(i);
            // A rectangle may be rotated, so its own handles replace the corners of the upright
            // extents, and its rotation is copied below.
            if (rectangle)
                shape->GetShapeHandle(&corner, i);
            made->SetShapeHandle(i, corner);
        }
        if (rectangle)
            made->rotation = shape->rotation;
        made->pen = m_document->m_pen;
        made->SetTextParams(m_document->GetCurrentTextParams());
        made->UpdateExtents();
        made->datumType = kDatumDefault;
        // The plain pointer is kept because release() on the next line empties made, while
        // selecting, linking and editing still need the shape.
        text = made.get();
        m_document->AddShape(made.release(), nullptr);
        DeselectAll();
        SelectShape(text, false);
        // The text keeps to the rectangle's corners when either is reshaped.
        if (rectangle) {
            for (int i = 0; i < 4; ++i) {
                // Two entries under the same key tie corner i of the text to corner i of the
                // rectangle. Each corner takes a fresh key: if m_nextLinkKey is 7, the four
                // corners use 8 to 11.
                const int key = ++layer->m_nextLinkKey;
                layer->m_links.AddTail(key, text, i);
                layer->m_links.AddTail(key, shape, i);
            }
        }
    }
    OnToolCommand(kToolText);
    BeginTextEdit(text);
    m_inplaceEdit.MoveToEnd();
    return m_editingText;
}

// Brings the cursor and the status text up to date without a mouse move. As the position comes
// from the event source and not from a mouse message, it asks ShowCursorPosition to check that the
// pointer is really over this view.
void CZandrelView::RefreshCursor()
{
    m_host.GetTrackEvents().SetCursor(GetCursorAt(m_host.GetTrackEvents().GetCursorPos()));
    ShowCursorPosition(m_host.GetTrackEvents().GetCursorPos(), true);
}

int CZandrelView::GetCursorAt(POINT client) const
{
    return Contains(GetDrawingClipRect(), client) ? GetCursorForMode(true) : kCursorSystemArrow;
}

void CZandrelView::OnMouseMove(POINT client, unsigned)
{
    ShowCursorPosition(client, false);
}

void CZandrelView::OnRButtonDown(POINT client, unsigned)
{
    const CChangeScope change(*this);
    if (m_document == nullptr)
        return;
    // With another tool or a pick mode active, the right button only goes back to the arrow tool;
    // the menu needs a second click.
    if (m_currentTool != kToolArrow || m_pickMode != 0) {
        SelectArrowTool();
        return;
    }
    m_host.PopupCommandMenu(GetCommandMenuEntries(0), client);
}

std::vector<ViewMenuItem> CZandrelView::GetCommandMenuEntries(int menu)
{
    if (menu == 0)
        return {{57635, LoadString(10003)}, {57634, LoadString(10004)}, {57637, LoadString(10005)}};
    std::vector<ViewMenuItem> entries{{40520, LoadString(12350)},         {40521, LoadString(10007)},
                                      {40522, LoadString(10013)},         {40523, LoadString(10008)},
                                      {40524, LoadString(10009)},         {40525, LoadString(10010)},
                                      {40526, LoadString(10011)},         {40527, LoadString(10012)},
                                      {kCmdStatusBar, LoadString(12351)}, {},
                                      {kToolArrow, LoadString(12352)},    {kToolZoom, LoadString(12353)}};
    // The palettes and the status bar show whether they are shown, the tools which is current.
    for (ViewMenuItem& entry : entries)
        entry.checkable = entry.command != 0 && entry.command != 40520;
    return entries;
}

// Lists every zoom level from kMinZoomShift to maxShift as a power of two. Level 3 reads as times
// 8 and level -2 as divided by 4; the sign picks the string and the absolute value gives the
// number.
std::vector<ViewMenuItem> CZandrelView::GetZoomMenuEntries() const
{
    std::vector<ViewMenuItem> entries;
    if (m_document == nullptr)
        return entries;
    const CZoomState& zoom = m_document->m_zoom;
    for (int i = kMinZoomShift; i <= zoom.maxShift; ++i) {
        std::string text = LoadString(i < 0 ? kStrZoomDivide : kStrZoomTimes);
        if (const std::size_t at = text.find("%d"); at != std::string::npos)
            text.replace(at, 2, std::to_string(1 << std::abs(i)));
        // The command holds the distance from the current level, offset by 100: at shift 1, level
        // 3 gets 1 - 3 + 100 = 98. No entry is ticked while zoom.factor is nonzero.
        entries.push_back({zoom.shift - i + 100, text, false, i == zoom.shift && zoom.factor == 0});
    }
    return entries;
}

// Undoes the coding of GetZoomMenuEntries: 98 gives 2 steps, so shift 1 goes to 3 and the scale
// factor is 4. Command 100 is the current level and does nothing, and a target outside the allowed
// range is ignored.
void CZandrelView::ZoomToMenuEntry(int command)
{
    if (m_document == nullptr)
        return;
    const int steps = 100 - command;
    const int target = m_document->m_zoom.shift + steps;
    if (steps != 0 && target >= kMinZoomShift && target <= m_document->m_zoom.maxShift)
        ZoomAroundCentre(std::ldexp(1.0, steps), steps);
}

void CZandrelView::OnStatusTextMenu()
{
    m_host.PopupCommandMenu(GetCommandMenuEntries(1), {m_client.cx, 0});
}

void CZandrelView::OnZoomTextMenu()
{
    const RECT text = LayoutChildren(m_client).zoomText;
    const int chosen = m_host.PopupChoiceMenu(GetZoomMenuEntries(), {text.right, text.top});
    if (chosen != 0)
        ZoomToMenuEntry(chosen);
}

void CZandrelView::OnLButtonDblClk(POINT client, unsigned)
{
    const CChangeScope change(*this);
    if (!m_editingText)
        return;
    // The edit rectangle is compared in drawing coordinates, so the click is converted before the
    // test and the word selection.
    const POINT drawing = ClientToDrawing(client);
    RECT edited{};
    m_inplaceEdit.GetEditRect(edited);
    if (Contains(edited, drawing))
        m_inplaceEdit.TrackWordSelection(drawing.x, drawing.y);
}

void CZandrelView::SetHandleDrag(bool dragging)
{
    if (dragging == m_handleDrag)
        return;
    // Whether the crosshair is drawn depends on it: take the marks down under the old state
    // and put them up under the new one.
    HideFeedback();
    m_handleDrag = dragging;
    ShowFeedback();
}

// Follows the pointer with the status text, the marks and the cursor label. Leaving the drawing
// area ends tracking.
void CZandrelView::ShowCursorPosition(POINT client, bool checkWindow)
{
    if (m_document == nullptr)
        return;
    const RECT clip = GetDrawingClipRect();
    if (!Contains(clip, client) || (checkWindow && !m_host.IsPointerOver(client))) {
        EndMouseTracking(false);
        return;
    }
    LongPoint p = ClientToDoc(client);
    // Holding Control suspends snapping for as long as it is down.
    if (m_snapMode > 0 && !m_host.GetTrackEvents().IsKeyDown(VK_CONTROL))
        SnapLikeCursor(&p);
    const bool showPosition = AppServices().GetShowCursorPosition();
    // The text is rebuilt only when the snapped point moved, tracking is just starting or the
    // setting was switched. Pointer moves that snap to the same point therefore cost no
    // formatting.
    if (!(p == m_lastSnappedCursor) || !m_mouseLeaveTracking || showPosition != m_statusShowsPosition) {
        m_lastSnappedCursor = p;
        m_statusShowsPosition = showPosition;
        std::string text;
        if (showPosition) {
            const CDimUnit& units = m_document->GetDimUnit();
            const ScaleRatio scale = m_document->GetActiveLayerScale();
            // Coordinates are shown relative to the drawing's origin and in the active layer's
            // scale.
            const LongPoint d = p - m_document->m_origin;
            text = units.FormatValue(units.FixedToValue(scale, d.x), false) + " , " +
                   units.FormatValue(units.FixedToValue(scale, d.y), false);
            text = ToUtf8(text);
        } else {
            text = m_document->GetTitle();
        }
        m_host.SetChildText(kViewStatusTextId, text);
    }
    const POINT o = GetScrollOrigin(true);
    // The snapped point is taken back to client pixels, so the marks sit on the snap position and
    // not under the raw pointer. Snapping can carry it outside the clip, in which case the marks
    // stay where they were.
    const POINT at = m_mapper.PointToView(p);
    const POINT back{at.x - o.x, at.y - o.y};
    if (!Contains(clip, back))
        return;
    // Marks drawn under an earlier tool or ruler setting go now; the cursor label follows the
    // pointer all the same.
    if (!IsCrossHairAllowed() && !m_document->m_showRulers)
        EraseCursorMarks();
    if (m_mouseLeaveTracking) {
        if (back.x == m_lastCursor.x && back.y == m_lastCursor.y)
            return;
        // The old marks are taken down before m_lastCursor changes and put up again after it.
        HideFeedback();
        m_lastCursor = back;
        ShowFeedback();
        SetLabelPosition(back);
    } else {
        m_lastCursor = back;
        m_mouseLeaveTracking = true;
        SetLabelPosition(back);
        ShowFeedback();
    }
}
