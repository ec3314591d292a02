#include "view/ViewWindow.h"

#include "view/controls/FillWnd.h"
#include "view/controls/LineStyleWnd.h"

#include "platform/wx/WindowStacking.h"
#include "platform/wx/WxClipboard.h"
#include "platform/wx/WxCmdUI.h"
#include "view/controls/ColumnMenu.h"
#include "view/models/SaveViewDlg.h"
#include "view/models/SelectMatchingDialogs.h"
#include "view/controls/TransparencyBar.h"
#include "view/ViewFileDropTarget.h"
#include "view/models/SelectViewDlg.h"
#include "view/ZandrelView.h"

#include <wx/button.h>
#include <wx/caret.h>
#include <wx/menu.h>
#include <wx/scrolbar.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

wxRect ToWxRect(const RECT& r)
{
    return {r.left, r.top, std::max<int>(r.right - r.left, 0), std::max<int>(r.bottom - r.top, 0)};
}

// The scroll request a wx scroll event stands for.
UINT ScrollCode(wxEventType type)
{
    if (type == wxEVT_SCROLL_TOP)
        return SB_TOP;
    if (type == wxEVT_SCROLL_BOTTOM)
        return SB_BOTTOM;
    if (type == wxEVT_SCROLL_LINEUP)
        return SB_LINEUP;
    if (type == wxEVT_SCROLL_LINEDOWN)
        return SB_LINEDOWN;
    if (type == wxEVT_SCROLL_PAGEUP)
        return SB_PAGEUP;
    if (type == wxEVT_SCROLL_PAGEDOWN)
        return SB_PAGEDOWN;
    if (type == wxEVT_SCROLL_THUMBTRACK)
        return SB_THUMBTRACK;
    if (type == wxEVT_SCROLL_THUMBRELEASE)
        return SB_THUMBPOSITION;
    return SB_ENDSCROLL;
}

} // namespace

class CViewWindow::CViewTimer : public wxTimer {
public:
    CViewTimer(CZandrelView& view, UINT id) : m_view(view), m_id(id) {}
    void Notify() override { m_view.OnTimer(m_id); }

private:
    CZandrelView& m_view;
    UINT m_id;
};

CViewWindow::CViewWindow(wxWindow* parent, wxWindowID id)
    : CSurfaceWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS), m_events(this),
      m_clipboard(std::make_unique<CWxClipboard>())
{
    m_vBar = new wxScrollBar(this, kViewVScrollBarId, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
    m_hBar = new wxScrollBar(this, kViewHScrollBarId, wxDefaultPosition, wxDefaultSize, wxSB_HORIZONTAL);
    m_vBar->Enable(false);
    m_hBar->Enable(false);
    m_statusText = new wxStaticText(this, kViewStatusTextId, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                    wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    m_zoomText = new wxStaticText(this, kViewZoomTextId, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                  wxST_NO_AUTORESIZE | wxALIGN_CENTRE_HORIZONTAL);
    m_cornerBox = new wxWindow(this, kViewCornerBoxId);
    // The swatches show the drawing's fill and pen; they stay disabled (button face) until the
    // pickers answer their commands.
    m_fillSwatch = new CFillWnd(this);
    m_lineStyleSwatch = new CLineStyleWnd(this);
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        event.Skip();
        if (m_view && m_fillSwatch->GetDocument() != m_view->GetToolDocument()) {
            m_fillSwatch->SetDocument(m_view->GetToolDocument());
            m_lineStyleSwatch->SetDocument(m_view->GetToolDocument());
        }
    });
    for (wxWindow* child :
         {static_cast<wxWindow*>(m_statusText), static_cast<wxWindow*>(m_zoomText), m_cornerBox})
        child->SetBackgroundColour(wxColour(0xE3, 0xE3, 0xE3));

    m_view = std::make_unique<CZandrelView>(*this);
    // Pictures dropped from the desktop land where they are dropped.
    SetDropTarget(new CViewFileDropTarget(*this));

    for (wxScrollBar* bar : {m_vBar, m_hBar})
        for (const wxEventTypeTag<wxScrollEvent>& type :
             {wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN,
              wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE,
              wxEVT_SCROLL_CHANGED})
            bar->Bind(type, &CViewWindow::OnScrollEvent, this);
    Bind(wxEVT_SIZE, &CViewWindow::OnSizeEvent, this);
    Bind(wxEVT_MOUSEWHEEL, &CViewWindow::OnWheel, this);
    // The wheel over a scroll bar scrolls the drawing as over the view. The toolkit reports it
    // along the bar, positive towards its far end (down or right); unhandled, it would move the
    // bar by a few pixels of its own.
    for (wxScrollBar* bar : {m_vBar, m_hBar})
        bar->Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& event) {
            const int rotation = event.GetWheelRotation();
            m_view->OnMouseWheel(event.GetWheelAxis() == wxMOUSE_WHEEL_VERTICAL ? rotation : -rotation);
        });
    Bind(wxEVT_ENTER_WINDOW, &CViewWindow::OnEnter, this);
    Bind(wxEVT_LEAVE_WINDOW, &CViewWindow::OnLeave, this);
    Bind(wxEVT_SET_FOCUS, &CViewWindow::OnFocus, this);
    Bind(wxEVT_KILL_FOCUS, &CViewWindow::OnFocus, this);
    for (const wxEventTypeTag<wxMouseEvent>& type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_MOTION})
        Bind(type, &CViewWindow::OnMouseEvent, this);
    for (const wxEventTypeTag<wxKeyEvent>& type : {wxEVT_KEY_DOWN, wxEVT_KEY_UP, wxEVT_CHAR})
        Bind(type, &CViewWindow::OnKeyEvent, this);
    // A click on the status or zoom text is the text's command to the view: its menu.
    for (wxStaticText* text : {m_statusText, m_zoomText})
        text->Bind(wxEVT_LEFT_DOWN, [this, text](wxMouseEvent&) { m_view->RunCommand(UINT(text->GetId())); });
    LayoutChildren();
}

CViewWindow::~CViewWindow()
{
    m_caretTimer.reset();
    m_timers.clear();
    if (m_transparencyBar != nullptr)
        m_transparencyBar->Destroy();
    // The view leaves its document before its window goes.
    m_view->OnDestroy();
    m_view.reset();
}

void CViewWindow::LayoutChildren()
{
    const ViewChildRects r = CZandrelView::LayoutChildren(GetClientSize());
    m_vBar->SetSize(ToWxRect(r.vScrollBar));
    m_hBar->SetSize(ToWxRect(r.hScrollBar));
    m_fillSwatch->SetSize(ToWxRect(r.fillSwatch));
    m_lineStyleSwatch->SetSize(ToWxRect(r.lineStyleSwatch));
    m_statusText->SetSize(ToWxRect(r.statusText));
    m_zoomText->SetSize(ToWxRect(r.zoomText));
    m_cornerBox->SetSize(ToWxRect(r.cornerBox));
}

void CViewWindow::OnSizeEvent(wxSizeEvent& event)
{
    const SIZE client = GetClientSize();
    LayoutChildren();
    m_view->OnSize(client.cx, client.cy);
    event.Skip(); // the backing image follows the size
}

void CViewWindow::OnDraw(CDC* dc)
{
    m_view->OnPaint(*dc);
    // What was repainted lost the caret; it comes back where it was inverted before.
    if (m_caretOn)
        InvertCaret(*dc);
}

SIZE CViewWindow::GetClientSize() const
{
    const wxSize size = CSurfaceWindow::GetClientSize();
    return {size.x, size.y};
}

void CViewWindow::InvalidateRect(const RECT* client, bool)
{
    CSurfaceWindow::InvalidateRect(client);
}

void CViewWindow::UpdateWindow()
{
    // The image is brought up to date at once and reaches the screen at the toolkit's next
    // frame. A paint forced here would draw the scroll bars as well, before the toolkit has laid
    // out the thumb that a scroll has just moved, and nothing draws them again after it: the
    // thumb would stay where the scroll before had put it.
    if (m_lockCount == 0)
        RedrawInvalid();
}

void CViewWindow::ScrollWindow(int dx, int dy, const RECT* scrollRect, const RECT* clipRect)
{
    // The caret does not travel with the pixels.
    const bool caretWasOn = m_caretOn;
    if (caretWasOn)
        ToggleCaretOnScreen();
    CSurfaceWindow::ScrollWindow(dx, dy, scrollRect, clipRect);
    if (caretWasOn)
        ToggleCaretOnScreen();
}

void CViewWindow::LockWindowUpdate(bool lock)
{
    if (lock) {
        if (m_lockCount++ == 0)
            Freeze();
    } else if (m_lockCount > 0 && --m_lockCount == 0) {
        Thaw();
    }
}

std::unique_ptr<CDC> CViewWindow::CreateClientDC()
{
    return std::make_unique<CClientDC>(this);
}

std::unique_ptr<CDC> CViewWindow::CreateFeedbackDC()
{
    return std::make_unique<CClientDC>(this, CClientDC::Feedback);
}

CClipboard& CViewWindow::GetClipboard()
{
    return *m_clipboard;
}

wxScrollBar* CViewWindow::GetScrollBarWindow(int barId) const
{
    return barId == kViewVScrollBarId ? m_vBar : barId == kViewHScrollBarId ? m_hBar : nullptr;
}

wxStaticText* CViewWindow::GetTextWindow(int childId) const
{
    return childId == kViewStatusTextId ? m_statusText : childId == kViewZoomTextId ? m_zoomText : nullptr;
}

void CViewWindow::SetScrollBar(int barId, const ViewScrollBarState& state)
{
    wxScrollBar* bar = GetScrollBarWindow(barId);
    if (bar == nullptr)
        return;
    (barId == kViewVScrollBarId ? m_vState : m_hState) = state;
    const int range = std::max(state.maxPos - state.minPos + 1, 0);
    bar->SetScrollbar(state.pos - state.minPos, state.page, range, state.page);
    bar->Enable(state.enabled);
}

void CViewWindow::OnScrollEvent(wxScrollEvent& event)
{
    const bool vertical = event.GetEventObject() == m_vBar;
    const ViewScrollBarState& state = vertical ? m_vState : m_hState;
    const UINT code = ScrollCode(event.GetEventType());
    const int pos = event.GetPosition() + state.minPos;
    if (vertical)
        m_view->OnVScroll(code, pos);
    else
        m_view->OnHScroll(code, pos);
}

void CViewWindow::OnWheel(wxMouseEvent& event)
{
    // Only the vertical wheel scrolls the drawing.
    if (event.GetWheelAxis() == wxMOUSE_WHEEL_VERTICAL)
        m_view->OnMouseWheel(event.GetWheelRotation());
}

void CViewWindow::OnMouseEvent(wxMouseEvent& event)
{
    const POINT client{event.GetX(), event.GetY()};
    unsigned flags = 0;
    if (event.LeftIsDown())
        flags |= MK_LBUTTON;
    if (event.RightIsDown())
        flags |= MK_RBUTTON;
    if (event.MiddleIsDown())
        flags |= MK_MBUTTON;
    if (event.ShiftDown())
        flags |= MK_SHIFT;
    if (event.ControlDown())
        flags |= MK_CONTROL;
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN) {
        SetFocus();
        m_view->OnLButtonDown(client, flags);
    } else if (type == wxEVT_LEFT_DCLICK) {
        m_view->OnLButtonDblClk(client, flags);
    } else if (type == wxEVT_RIGHT_DOWN) {
        m_view->OnRButtonDown(client, flags);
    } else {
        m_view->OnMouseMove(client, flags);
        SetCursor(AppCursor(m_view->GetCursorAt(client)));
        event.Skip();
    }
}

void CViewWindow::OnKeyEvent(wxKeyEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_CHAR) {
        const wxChar ch = event.GetUnicodeKey();
        if (ch == WXK_NONE || !m_view->OnChar(unsigned(ch), m_lastKeyRepeated))
            event.Skip();
        return;
    }
    const int key = VirtualKeyFromWx(event.GetKeyCode());
    bool used = false;
    if (type == wxEVT_KEY_DOWN) {
        const bool repeat = m_events.NoteKeyDown(key);
        m_lastKeyRepeated = repeat;
        used = key != 0 && m_view->OnKeyDown(key, repeat);
    } else {
        m_events.NoteKeyUp(key);
        used = key != 0 && m_view->OnKeyUp(key);
    }
    if (!used)
        event.Skip();
}

void CViewWindow::OnEnter(wxMouseEvent& event)
{
    // A pointer warped into the view (another program moving it) arrives with its entry alone,
    // no move follows: the entry counts as its first move, so that the marks, the cursor label
    // and the cursor come with it. A tracking loop reads its own moves.
    if (m_events.IsTracking())
        event.Skip();
    else
        OnMouseEvent(event);
}

void CViewWindow::OnLeave(wxMouseEvent& event)
{
    if (!m_events.IsTracking())
        m_view->OnMouseLeave();
    event.Skip();
}

void CViewWindow::OnFocus(wxFocusEvent& event)
{
    if (event.GetEventType() == wxEVT_SET_FOCUS)
        m_view->OnSetFocus();
    else
        m_view->OnKillFocus();
    event.Skip();
}

void CViewWindow::SetChildText(int childId, const std::string& text)
{
    if (wxStaticText* window = GetTextWindow(childId))
        window->SetLabel(wxString::FromUTF8(text));
}

void CViewWindow::SetTimer(UINT id, UINT elapse)
{
    auto& timer = m_timers[id];
    if (!timer)
        timer = std::make_unique<CViewTimer>(*m_view, id);
    timer->Start(static_cast<int>(std::max<UINT>(elapse, 1)));
}

void CViewWindow::KillTimer(UINT id)
{
    auto found = m_timers.find(id);
    if (found != m_timers.end())
        found->second->Stop();
}

// --- Caret ---------------------------------------------------------------------------------

void CViewWindow::InvertCaret(CDC& dc)
{
    dc.PatBlt(m_caret.left, m_caret.top, m_caret.right - m_caret.left, m_caret.bottom - m_caret.top,
              DSTINVERT);
}

void CViewWindow::ToggleCaretOnScreen()
{
    CClientDC dc(this);
    InvertCaret(dc);
    m_caretOn = !m_caretOn;
}

void CViewWindow::OnCaretBlink()
{
    if (m_caretExists && (m_caretShowCount > 0 || m_caretOn))
        ToggleCaretOnScreen();
}

void CViewWindow::CreateCaret(int width, int height)
{
    DestroyCaret();
    m_caret = {0, 0, std::max(width, 1), std::max(height, 1)};
    m_caretExists = true;
    m_caretShowCount = 0; // a new caret starts hidden
    if (!m_caretTimer) {
        class CBlink : public wxTimer {
        public:
            explicit CBlink(CViewWindow& window) : m_window(window) {}
            void Notify() override { m_window.OnCaretBlink(); }

        private:
            CViewWindow& m_window;
        };
        m_caretTimer = std::make_unique<CBlink>(*this);
    }
}

void CViewWindow::SetCaretPos(POINT client)
{
    if (!m_caretExists)
        return;
    const bool wasOn = m_caretOn;
    if (wasOn)
        ToggleCaretOnScreen();
    const int w = m_caret.right - m_caret.left, h = m_caret.bottom - m_caret.top;
    m_caret = {client.x, client.y, client.x + w, client.y + h};
    if (wasOn || m_caretShowCount > 0)
        if (!m_caretOn)
            ToggleCaretOnScreen();
}

void CViewWindow::ShowCaret()
{
    if (!m_caretExists || m_caretShowCount++ > 0)
        return;
    if (!m_caretOn)
        ToggleCaretOnScreen();
    m_caretTimer->Start(wxCaret::GetBlinkTime() > 0 ? wxCaret::GetBlinkTime() : 500);
}

void CViewWindow::HideCaret()
{
    if (!m_caretExists || m_caretShowCount == 0 || --m_caretShowCount > 0)
        return;
    m_caretTimer->Stop();
    if (m_caretOn)
        ToggleCaretOnScreen();
}

void CViewWindow::DestroyCaret()
{
    if (!m_caretExists)
        return;
    if (m_caretTimer)
        m_caretTimer->Stop();
    if (m_caretOn)
        ToggleCaretOnScreen();
    m_caretExists = false;
    m_caretShowCount = 0;
}

// --- Dialogs -------------------------------------------------------------------------------

std::optional<SaveViewChoice> CViewWindow::AskSaveView(const CZandrelDoc& document)
{
    CSaveViewDlg dlg(this, document);
    return dlg.Run();
}

std::optional<int> CViewWindow::AskSelectView(const CZandrelDoc& document)
{
    CSelectViewDlg dlg(this, document);
    return dlg.Run();
}

bool CViewWindow::CanAskSelectMatching() const
{
    return static_cast<bool>(SelectMatchingDialog());
}

std::optional<SelectMatchingCriteria>
CViewWindow::AskSelectMatching(CDrawDocument& document, const std::array<std::string, 5>& fieldNames)
{
    if (!SelectMatchingDialog())
        return std::nullopt;
    return SelectMatchingDialog()(this, document, fieldNames);
}

// --- Menus ---------------------------------------------------------------------------------

int CViewWindow::PopupLayerMenu(const std::vector<ViewMenuItem>& items, POINT at)
{
    // GTK menus have no columns: the long list pops up as a column window, its top-right
    // corner at the button.
    CColumnMenu menu;
    for (const ViewMenuItem& item : items) {
        menu.AppendCommand(UINT(item.command), item.text);
        if (item.checked)
            menu.CheckItem(UINT(item.command));
    }
    const wxPoint screen = ClientToScreen(wxPoint(at.x - menu.GetMenuSize().cx, at.y));
    return int(menu.Track(this, {screen.x, screen.y}));
}

int CViewWindow::PopupChoiceMenu(const std::vector<ViewMenuItem>& items, POINT at)
{
    wxMenu menu;
    for (const ViewMenuItem& item : items) {
        if (item.command == 0) {
            menu.AppendSeparator();
            continue;
        }
        wxMenuItem* entry = menu.AppendCheckItem(item.command, wxString::FromUTF8(item.text));
        entry->Check(item.checked);
    }
    const int chosen = GetPopupMenuSelectionFromUser(menu, wxPoint(at.x, at.y));
    return chosen == wxID_NONE ? 0 : chosen;
}

// The window system knows which window is in front there: a floating palette or a dialog over
// the drawing hides it.
bool CViewWindow::IsPointerOver(POINT client) const
{
    const wxPoint screen = ClientToScreen(wxPoint(client.x, client.y));
    return GetScreenRect().Contains(screen) && IsTopLevelInFrontAt(*this, screen);
}

CZandrelView* CViewWindow::FindViewAt(POINT client, POINT* targetClient) const
{
    const wxPoint screen = ClientToScreen(wxPoint(client.x, client.y));
    // The window under the point, or the drawing window it is part of (a scroll bar, a ruler).
    for (wxWindow* w = wxFindWindowAtPoint(screen); w != nullptr; w = w->GetParent()) {
        if (auto* window = dynamic_cast<CViewWindow*>(w); window != nullptr && window->m_view != nullptr) {
            const wxPoint at = window->ScreenToClient(screen);
            *targetClient = {at.x, at.y};
            return window->m_view.get();
        }
        if (w->IsTopLevel())
            break;
    }
    return nullptr;
}

void CViewWindow::PopupCommandMenu(const std::vector<ViewMenuItem>& items, POINT at)
{
    wxMenu menu;
    for (const ViewMenuItem& item : items) {
        if (item.command == 0)
            menu.AppendSeparator();
        else
            menu.Append(WxIdFromCommand(UINT(item.command)), wxString::FromUTF8(item.text), wxEmptyString,
                        item.checkable ? wxITEM_CHECK : wxITEM_NORMAL);
    }
    // Owned by the main window: its update handlers enable the entries and a chosen one
    // takes its command route, as from its own menus.
    wxWindow* owner = wxGetTopLevelParent(this);
    owner->PopupMenu(&menu, owner->ScreenToClient(ClientToScreen(wxPoint(at.x, at.y))));
}
