#include "view/controls/CustomMiniFrameWnd.h"

#include "view/controls/ControlPaint.h"

#include "platform/wx/SurfaceWindow.h"
#include "platform/wx/WindowManagerDrag.h"

#include <wx/app.h>
#include <wx/event.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

// The frame's whole client area: paints the band and borders and takes the band's clicks; the
// contents are its children, placed in the inner area.
class CCaptionSurface : public CSurfaceWindow {
public:
    explicit CCaptionSurface(CCustomMiniFrameWnd* frame) : CSurfaceWindow(frame, wxID_ANY), m_frame(frame)
    {
        auto mouse = [this](wxMouseEvent& e) { m_frame->OnSurfaceMouse(e); };
        Bind(wxEVT_LEFT_DOWN, mouse);
        Bind(wxEVT_LEFT_UP, mouse);
        Bind(wxEVT_MOTION, mouse);
        Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
            m_frame->m_dragZone = MiniFrameZone::Client;
        });
        Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
            e.Skip();
            InvalidateRect(nullptr);
            Refresh(false);
        });
    }
    ~CCaptionSurface() override
    {
        // Goes either before its frame (a palette takes its contents along when it goes first) or
        // from the frame's own destructor, never later: the frame is still whole here.
        if (HasCapture())
            ReleaseMouse();
        m_frame->m_surface = nullptr;
    }

protected:
    void OnDraw(CDC* dc) override
    {
        const wxSize size = GetClientSize();
        m_frame->PaintFrame(*dc, RECT{0, 0, size.x, size.y});
    }

private:
    CCustomMiniFrameWnd* m_frame;
};

CCustomMiniFrameWnd::CCustomMiniFrameWnd() = default;

CCustomMiniFrameWnd::~CCustomMiniFrameWnd()
{
    // The contents call back into the frame as they go: they go while it is still this frame,
    // not from the base window's destructor (which is how an owner going first would take them).
    DestroyChildren();
    m_surface = nullptr;
}

bool CCustomMiniFrameWnd::Create(wxWindow* owner, const wxString& title, const wxPoint& pos, const wxSize& size)
{
    const long style = wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR | wxBORDER_NONE |
                       (owner != nullptr ? wxFRAME_FLOAT_ON_PARENT : 0) | wxCLIP_CHILDREN;
    if (!wxFrame::Create(owner, wxID_ANY, title, pos, size, style))
        return false;
    // Commands of the contents go to the owner explicitly, not up the parent chain twice.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    m_surface = new CCaptionSurface(this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        if (m_surface != nullptr)
            m_surface->SetSize(GetClientSize());
        RecalcLayout();
        e.Skip(false);
    });
    Bind(wxEVT_CLOSE_WINDOW, &CCustomMiniFrameWnd::OnClose, this);
    Bind(wxEVT_ACTIVATE, &CCustomMiniFrameWnd::OnActivate, this);
    // Starts as active when the owner is, or one of its floating frames.
    if (auto* floatingOwner = dynamic_cast<CFloatingWindowOwner*>(owner))
        m_captionActive = floatingOwner->IsCaptionActive();
    return true;
}

void CCustomMiniFrameWnd::OnActivate(wxActivateEvent& event)
{
    event.Skip();
    // The owner's caption stays active while this frame is active, unless a modal window has
    // disabled the owner; then all of the owner's floating frames follow.
    wxWindow* owner = GetParent();
    if (owner == nullptr)
        return;
    if (auto* floatingOwner = dynamic_cast<CFloatingWindowOwner*>(owner))
        floatingOwner->NcActivate(event.GetActive() && owner->IsEnabled());
    NotifyFloatingWindows(owner, event.GetActive());
}

void CCustomMiniFrameWnd::OnFloatStatus(bool activate)
{
    if (m_captionActive == activate)
        return;
    m_captionActive = activate;
    RedrawFrame();
}

void CCustomMiniFrameWnd::NotifyFloatingWindows(wxWindow* owner, bool activate)
{
    for (wxWindow* window : wxTopLevelWindows) {
        auto* frame = dynamic_cast<CCustomMiniFrameWnd*>(window);
        if (frame == nullptr || frame->IsBeingDeleted())
            continue;
        for (wxWindow* up = frame->GetParent(); up != nullptr; up = up->GetParent())
            if (up == owner) {
                frame->OnFloatStatus(activate);
                break;
            }
    }
}

wxWindow* CCustomMiniFrameWnd::GetClientWindow() const
{
    return m_surface;
}

RECT CCustomMiniFrameWnd::GetInnerRect() const
{
    const wxSize size = GetClientSize();
    return RECT{1, kCaptionHeight, std::max(1, size.x - 1), std::max(int(kCaptionHeight), size.y - 1)};
}

void CCustomMiniFrameWnd::SetInnerSize(int width, int height)
{
    SetClientSize(width + 2, height + kCaptionHeight + 1);
}

void CCustomMiniFrameWnd::RedrawFrame()
{
    if (m_surface != nullptr) {
        m_surface->InvalidateRect(nullptr);
        m_surface->Refresh(false);
    }
}

RECT CCustomMiniFrameWnd::CloseGlyphRect(int clientWidth)
{
    const int innerWidth = clientWidth - 2;
    const int square = innerWidth < kNarrowWidth ? 24 : kButtonSize;
    return RECT{clientWidth - square, 0, clientWidth, kButtonSize};
}

MiniFrameZone CCustomMiniFrameWnd::HitZone(SIZE size, POINT pt, bool resizable, bool grip, bool maximised)
{
    if (resizable && !maximised) {
        constexpr int f = kSizingBorder;
        constexpr int c = 2 * f + 1;
        if (grip && pt.y >= size.cy - 2 * f && pt.x >= size.cx - 2 * c)
            return MiniFrameZone::BottomRight;
        auto across = [&](MiniFrameZone left, MiniFrameZone middle, MiniFrameZone right) {
            if (pt.x < c)
                return left;
            if (pt.x >= size.cx - c)
                return right;
            return middle;
        };
        if (pt.y < f)
            return across(MiniFrameZone::TopLeft, MiniFrameZone::Top, MiniFrameZone::TopRight);
        if (pt.y >= size.cy - f)
            return across(MiniFrameZone::BottomLeft, MiniFrameZone::Bottom, MiniFrameZone::BottomRight);
        if (pt.x < f)
            return MiniFrameZone::Left;
        if (pt.x >= size.cx - f)
            return MiniFrameZone::Right;
    }
    if (pt.y >= 0 && pt.y < kButtonSize) {
        const int closeWidth = size.cx < kNarrowWidth ? 20 : kButtonSize;
        if (pt.x >= size.cx - closeWidth)
            return MiniFrameZone::Close;
        return MiniFrameZone::Caption;
    }
    return MiniFrameZone::Client;
}

void CCustomMiniFrameWnd::PaintFrame(CDC& dc, const RECT& client)
{
    const COLORREF black = RGB(0, 0, 0);
    dc.FillSolidRect(RECT{client.left, client.top, client.right, client.top + kCaptionHeight}, black);
    dc.FillSolidRect(RECT{client.left, client.top, client.left + 1, client.bottom}, black);
    dc.FillSolidRect(RECT{client.right - 1, client.top, client.right, client.bottom}, black);
    dc.FillSolidRect(RECT{client.left, client.bottom - 1, client.right, client.bottom}, black);
    DrawCenteredText(dc, GetTitle().ToStdString(wxConvUTF8),
                     RECT{client.left, client.top, client.right, client.top + kCaptionHeight}, RGB(255, 255, 255));
    DrawCaptionGlyph(dc, CaptionGlyph::Close, CloseGlyphRect(client.right - client.left), RGB(255, 255, 255));
}

void CCustomMiniFrameWnd::RecalcLayout()
{
    RedrawFrame();
}

void CCustomMiniFrameWnd::OnSurfaceMouse(wxMouseEvent& event)
{
    if (m_surface == nullptr)
        return;
    const wxPoint screen = m_surface->ClientToScreen(event.GetPosition());
    if (event.GetEventType() == wxEVT_LEFT_DOWN) {
        const wxSize size = GetClientSize();
        const MiniFrameZone zone = HitZone(SIZE{size.x, size.y}, POINT{event.GetX(), event.GetY()}, m_resizable,
                                           m_bottomRightGrip, IsMaximized());
        if (zone == MiniFrameZone::Close) {
            Close();
            return;
        }
        if (zone == MiniFrameZone::Client) {
            event.Skip();
            return;
        }
        // A move or a size: the frame follows the pointer until the button is released. (A
        // window manager's own move would do too, but this also works without one.)
        m_dragZone = zone;
        m_dragStartMouse = screen;
        m_dragStartRect = GetScreenRect();
        if (!m_surface->HasCapture())
            m_surface->CaptureMouse();
        return;
    }
    if (event.GetEventType() == wxEVT_MOTION && m_dragZone != MiniFrameZone::Client && event.LeftIsDown()) {
        // The pointer as it is now: the event's position is relative to where the frame was
        // when the event was made, and the drag may have moved the frame since.
        const wxPoint d = wxGetMousePosition() - m_dragStartMouse;
        wxRect r = m_dragStartRect;
        switch (m_dragZone) {
        case MiniFrameZone::Caption:
            r.Offset(d);
            break;
        case MiniFrameZone::Left:
        case MiniFrameZone::TopLeft:
        case MiniFrameZone::BottomLeft:
            r.x += d.x;
            r.width -= d.x;
            break;
        default:
            break;
        }
        if (m_dragZone == MiniFrameZone::Right || m_dragZone == MiniFrameZone::TopRight ||
            m_dragZone == MiniFrameZone::BottomRight)
            r.width += d.x;
        if (m_dragZone == MiniFrameZone::Top || m_dragZone == MiniFrameZone::TopLeft ||
            m_dragZone == MiniFrameZone::TopRight) {
            r.y += d.y;
            r.height -= d.y;
        }
        if (m_dragZone == MiniFrameZone::Bottom || m_dragZone == MiniFrameZone::BottomLeft ||
            m_dragZone == MiniFrameZone::BottomRight)
            r.height += d.y;
        r.width = std::max(r.width, 60);
        r.height = std::max(r.height, int(kCaptionHeight) + 2);
        PlaceWindowNow(this, r, m_dragZone != MiniFrameZone::Caption);
        return;
    }
    if (event.GetEventType() == wxEVT_LEFT_UP && m_dragZone != MiniFrameZone::Client) {
        m_dragZone = MiniFrameZone::Client;
        if (m_surface->HasCapture())
            m_surface->ReleaseMouse();
        return;
    }
    event.Skip();
}

void CCustomMiniFrameWnd::OnClose(wxCloseEvent& event)
{
    // Floating windows are hidden, not destroyed: their owners keep them for the program's life.
    if (event.CanVeto()) {
        event.Veto();
        Hide();
        return;
    }
    Destroy();
}
