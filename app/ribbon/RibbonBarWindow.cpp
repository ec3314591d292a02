#include "app/ribbon/RibbonBarWindow.h"

#include "app/ribbon/ArrowButton.h"
#include "app/MainFrame.h"
#include "app/ribbon/RibbonImages.h"
#include "app/ribbon/RibbonProperties.h"
#include "platform/commands/CmdTarget.h"
#include "platform/text/StringTable.h"

#include <wx/utils.h>

#include <cmath>

namespace {

// Pictures are rendered at the screen's whole scale factor (2 on a double-density screen).
int PictureScale(wxWindow* window)
{
    return std::max(1, static_cast<int>(std::lround(window->GetContentScaleFactor())));
}

} // namespace

CRibbonBarWindow::CRibbonBarWindow(CMainFrame* frame)
    : CSurfaceWindow(frame, kControlId, wxDefaultPosition, wxSize(-1, CRibbonBar::kExpandedHeight)),
      m_frame(frame),
      m_bar([scale = PictureScale(frame)](UINT id) { return LoadRibbonImage(id, scale); }, PictureScale(frame))
{
    // On a screen of double density the window's image is too, so the 2x pictures show pixel for pixel.
    UseScreenScale();
    // Any width: the bar gives way as the window narrows (its children must not widen it).
    SetMinSize(wxSize(0, m_bar.GetCurrentHeight()));
    m_page = new CRibbonProperties(this);
    for (int i = 0; i < 4; ++i)
        m_arrows[i] = new CArrowButtonWindow(this, CRibbonBar::kFirstArrowCommand + static_cast<UINT>(i), i % 2,
                                             [this](UINT command) { m_bar.OnArrowCommand(command); });
    m_bar.SetHost(this);

    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        const wxSize size = GetClientSize();
        m_bar.SetClientSize(size.x, size.y);
        Invalidate();
        event.Skip();
    });
    auto at = [](const wxMouseEvent& event) { return POINT{event.GetX(), event.GetY()}; };
    Bind(wxEVT_MOTION, [this, at](wxMouseEvent& event) { m_bar.OnMouseMove(at(event)); });
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent&) {
        if (!HasCapture())
            m_bar.OnMouseLeave();
    });
    auto press = [this, at](wxMouseEvent& event) {
        m_bar.OnLeftDown(at(event));
        // A menu opened by the press (the help button's) took the release already.
        if (HasCapture() && !wxGetMouseState().LeftIsDown())
            ReleaseMouse();
    };
    Bind(wxEVT_LEFT_DOWN, press);
    Bind(wxEVT_LEFT_DCLICK, press);
    Bind(wxEVT_LEFT_UP, [this, at](wxMouseEvent& event) { m_bar.OnLeftUp(at(event)); });
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        Invalidate();
        event.Skip();
    });
    // The hover follows the cursor even without mouse events (a menu closing over the bar).
    m_hoverTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        const wxPoint pt = ScreenToClient(wxGetMousePosition());
        m_bar.OnMouseMove(POINT{pt.x, pt.y});
    });
    m_hoverTimer.Start(100);
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        UpdateItems();
        event.Skip();
    });
}

CRibbonBarWindow::~CRibbonBarWindow()
{
    m_hoverTimer.Stop();
    m_bar.SetHost(nullptr);
}

void CRibbonBarWindow::UpdateItems()
{
    const std::vector<CCmdTarget*> route = m_frame->GetCommandRoute();
    m_bar.OnUpdateCmdUI(route, true);
}

void CRibbonBarWindow::OnDraw(CDC* dc)
{
    m_bar.Paint(*dc);
}

void CRibbonBarWindow::OnDrawAtScale(CGraphics& graphics)
{
    m_bar.Paint(graphics);
}

void CRibbonBarWindow::RecalcFrameLayout()
{
    const int height = m_bar.GetCurrentHeight();
    SetMinSize(wxSize(0, height));
    SetSize(wxSize(GetSize().x, height));
    m_frame->Layout();
}

void CRibbonBarWindow::Invalidate()
{
    InvalidateRect(nullptr);
    Refresh(false);
}

void CRibbonBarWindow::SetCapture(bool capture)
{
    if (capture && !HasCapture())
        CaptureMouse();
    else if (!capture && HasCapture())
        ReleaseMouse();
}

void CRibbonBarWindow::ShowArrow(int index, bool show, const RECT& rect)
{
    ShowChildAt(m_arrows[index], show, rect);
}

void CRibbonBarWindow::ShowPropertiesPage(bool show, const RECT& rect)
{
    ShowChildAt(m_page, show, rect);
}

int CRibbonBarWindow::GetPropertiesPageWidth() const
{
    // The page is as wide as its controls need.
    return m_page != nullptr ? m_page->GetBestSize().x : 0;
}

void CRibbonBarWindow::ShowItemMenu(UINT command)
{
    // The menu runs its own loop: the bar lets go of the mouse first.
    if (HasCapture())
        ReleaseMouse();
    m_frame->ShowRibbonItemMenu(command);
}

void CRibbonBarWindow::PostCommand(UINT command)
{
    m_frame->PostCommand(command);
}

void CRibbonBarWindow::SetMessageString(UINT command)
{
    std::string prompt = command != 0 ? LoadString(command) : std::string();
    prompt = prompt.substr(0, prompt.find('\n'));
    m_frame->SetStatusPrompt(prompt);
}
