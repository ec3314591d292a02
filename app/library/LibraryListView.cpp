/*
 * Hosts the library grid in a scrolling window: it forwards mouse, keyboard, drop and paint events
 * to the grid and offers window services such as scroll ranges, the rename box and links to other
 * panes. m_scrollY is the vertical offset, and SetScrollSizes and ScrollTo keep it within range
 * and in step with the scroll bar. A press only remembers where a drag could start; OnMotion
 * begins it once the pointer has moved far enough. Painting restarts itself by timer until the
 * grid is ready.
 */
#include "app/library/LibraryListView.h"

#include "library/LibraryItem.h"
#include "view/library/LibraryDragDrop.h"

#include "platform/drawing/DC.h"
#include "platform/wx/ListEditControls.h"
#include "platform/wx/ScrollWinTarget.h"

#include <wx/font.h>

#include <algorithm>
#include <cstdlib>

namespace {

// The name box's id; window ids stay below 32767 (the toolkit refuses larger ones).
constexpr int kLibraryNameEditId = 2;
constexpr int kLoadingRepaintMs = 100;
constexpr int kMaxNameChars = 1024;
// How far the pointer moves with the button down before an item is dragged.
constexpr int kDragDistance = 4;

} // namespace

CLibraryListView::CLibraryListView(wxWindow* parent, wxWindowID id)
    : CSurfaceWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxWANTS_CHARS | wxBORDER_SIMPLE),
      m_loadingTimer(this)
{
    m_edit = new CListEditBox(this, kLibraryNameEditId);
    m_edit->SetOwner(this);
    m_edit->SetFont(wxFont(wxFontInfo(10).FaceName("Segoe UI")));
    m_edit->SetMaxLength(kMaxNameChars);
    m_edit->Hide();
    Bind(wxEVT_LIST_EDIT_DONE, [this](wxCommandEvent&) { m_grid.CommitRename(); });
    // Return in the name box keeps the name.
    m_edit->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        // Return is swallowed after the commit and the focus goes back to the list. Other keys are
        // skipped, as the box could not process typing without that.
        if (e.GetKeyCode() == WXK_RETURN || e.GetKeyCode() == WXK_NUMPAD_ENTER) {
            m_grid.CommitRename();
            SetFocus();
            return;
        }
        e.Skip();
    });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
        SetFocus();
        const wxPoint p = e.GetPosition();
        const bool renaming = m_grid.OnLButtonDown(POINT{p.x, p.y}, e.ShiftDown(), e.ControlDown());
        bool onLabel = false;
        // The grid's press handler takes client coordinates, but HitTest wants the scrolled
        // position: a press at y 20 with an offset of 150 is tested at 170. The test comes after
        // the press handler, so the selection checked below is the one this press produced.
        const bool onItem = m_grid.HitTest(POINT{p.x, p.y + m_scrollY}, &onLabel) >= 0;
        m_dragFrom = !renaming && onItem && !m_grid.GetSelection().empty() ? std::optional<wxPoint>(p) : std::nullopt;
        Redraw();
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { m_dragFrom.reset(); });
    Bind(wxEVT_MOTION, &CLibraryListView::OnMotion, this);
    // Items dragged out of drawings (never this grid's own) join the library shown.
    SetDropTarget(new CLibraryDropTarget(this, [this](wxPoint, std::unique_ptr<CLibraryItem> item) {
        m_grid.OnItemDropped(std::move(item));
    }));
    // wxWidgets sends this event in place of the second press, so it is passed on as a press;
    // otherwise quick second clicks would be lost.
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) {
        const wxPoint p = e.GetPosition();
        m_grid.OnLButtonDown(POINT{p.x, p.y}, e.ShiftDown(), e.ControlDown());
        Redraw();
    });
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
    for (const wxEventTypeTag<wxScrollWinEvent>& type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
                             wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
                             wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(type, &CLibraryListView::OnScroll, this);
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
        // A positive rotation moves towards the top: 120 with a delta of 120 scrolls up one line,
        // -240 scrolls down two. The lower bound of 1 prevents a division by zero.
        ScrollTo(m_scrollY - e.GetWheelRotation() / std::max(1, e.GetWheelDelta()) * m_line.cy);
    });
    Bind(wxEVT_KEY_DOWN, &CLibraryListView::OnKey, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        // Queued so that the grid is laid out after the size event has finished.
        CallAfter([this] {
            m_grid.LayoutItems();
            Redraw();
        });
    });
    // While the grid cannot be painted the loading text is painted again every 100 ms.
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        InvalidateRect(nullptr);
        Refresh(false);
    });
}

CLibraryListView::~CLibraryListView()
{
    m_loadingTimer.Stop();
}

void CLibraryListView::OnKey(wxKeyEvent& event)
{
    // Delete typed in the name box does not arrive here, because key events are not passed up to
    // the parent window.
    if (event.GetKeyCode() == WXK_DELETE || event.GetKeyCode() == WXK_NUMPAD_DELETE) {
        m_grid.DeleteSelection();
        return;
    }
    event.Skip();
}

void CLibraryListView::OnMotion(wxMouseEvent& event)
{
    // The mouse is not captured, so a release outside the window may go unseen; the button state
    // is therefore checked as well as the remembered point.
    if (!m_dragFrom || !event.LeftIsDown())
        return;
    const wxPoint d = event.GetPosition() - *m_dragFrom;
    // Moving 4 pixels along either axis is enough: (3, 3) is still a click, (4, 0) starts a drag.
    if (std::abs(d.x) < kDragDistance && std::abs(d.y) < kDragDistance)
        return;
    // Cleared before the drag starts, so that further motion cannot start a second one from the
    // same press.
    m_dragFrom.reset();
    // The first selected item goes with the drag; the library keeps a copy read afresh.
    std::unique_ptr<CLibraryItem> item = m_grid.PrepareDragItem();
    Redraw();
    if (item)
        StartLibraryItemDrag(this, std::move(item));
    Redraw();
}

void CLibraryListView::OnDraw(CDC* dc)
{
    m_grid.Draw(*dc);
    // The timer fires once and its handler only asks for a repaint, which comes back here. The
    // cycle therefore ends by itself with the first paint that finds the grid ready.
    if (!m_grid.IsReadyToPaint())
        m_loadingTimer.StartOnce(kLoadingRepaintMs);
}

// Update makes the paint happen before this returns, unlike the plain Refresh used for scrolling.
void CLibraryListView::Redraw()
{
    InvalidateRect(nullptr);
    Refresh(false);
    Update();
}

SIZE CLibraryListView::GetClientSize() const
{
    // This hides the wxWindow method of the same name, so the qualified call is needed; without it
    // the function would call itself.
    const wxSize size = wxWindow::GetClientSize();
    return SIZE{size.x, size.y};
}

void CLibraryListView::SetScrollSizes(SIZE total, SIZE page, SIZE line)
{
    m_total = total;
    m_line = SIZE{std::max(1, int(line.cx)), std::max(1, int(line.cy))};
    const int pageHeight = std::max(1, int(page.cy));
    // Shrinking content pulls the offset back: with a total of 500 and a page of 200 the largest
    // offset is 300, so 400 becomes 300. Content shorter than a page gives 0.
    m_scrollY = std::clamp(m_scrollY, 0, std::max(0, int(total.cy) - pageHeight));
    SetScrollbar(wxVERTICAL, m_scrollY, pageHeight, std::max(0, int(total.cy)));
}

// Wheel and scroll bar both end here, so y may lie outside the range and is clamped. An unchanged
// position returns early, without a repaint and without ending a rename.
void CLibraryListView::ScrollTo(int y)
{
    const int limit = std::max(0, int(m_total.cy) - GetClientSize().cy);
    const int to = std::clamp(y, 0, limit);
    if (to == m_scrollY)
        return;
    m_scrollY = to;
    SetScrollPos(wxVERTICAL, m_scrollY);
    // The name box is a child window at a fixed place and would not move with its item, so
    // scrolling keeps the typed name and ends the edit.
    if (m_edit->IsShown())
        m_grid.CommitRename();
    InvalidateRect(nullptr);
    Refresh(false);
}

void CLibraryListView::OnScroll(wxScrollWinEvent& event)
{
    ScrollTo(ScrollWinTarget(event, m_scrollY, m_line.cy, std::max(1, int(GetClientSize().cy)), m_total.cy));
}

void CLibraryListView::SetCountText(const std::string& text)
{
    if (m_countSink)
        m_countSink(text);
}

void CLibraryListView::ShowEditor(const RECT& r, const std::string& text)
{
    m_edit->Begin(wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top), wxString::FromUTF8(text));
}

void CLibraryListView::HideEditor()
{
    if (!m_edit->IsShown())
        return;
    m_edit->Stop();
    m_edit->Hide();
}

bool CLibraryListView::IsEditorVisible() const
{
    return m_edit->IsShown();
}

std::string CLibraryListView::GetEditorText() const
{
    // The limit counts characters before the conversion, so the UTF-8 result can be longer than
    // 1024 bytes.
    return m_edit->GetValue().Left(kMaxNameChars).utf8_string();
}

void CLibraryListView::EnableTree(bool enable)
{
    if (m_treeEnabler)
        m_treeEnabler(enable);
}

// Returns before the closure has run. Closures still queued when this window is destroyed are
// dropped, so the loader must not rely on each one being executed.
void CLibraryListView::Post(std::function<void()> closure)
{
    // Called on the loader's worker: CallAfter queues the call for the user-interface thread.
    CallAfter(std::move(closure));
}
