#include "app/ribbon/TabBarWindow.h"

#include "app/ribbon/ArrowButton.h"
#include "app/ChildFrame.h"
#include "app/DocumentArea.h"
#include "app/MainFrame.h"


#include <algorithm>

CTabBarWindow::CTabBarWindow(CMainFrame* frame)
    : CSurfaceWindow(frame, kControlId, wxDefaultPosition, wxSize(-1, 1)), m_frame(frame), m_bar(*this)
{
    // One pixel until the first paint has measured the tabs.
    SetMinSize(wxSize(0, m_bar.GetBarHeight()));
    for (int i = 0; i < 2; ++i)
        m_arrows[i] = new CArrowButtonWindow(this, CTabBar::kLeftArrow + static_cast<UINT>(i), i,
                                             [this](UINT command) { m_bar.OnArrowCommand(command); });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        const wxSize size = GetClientSize();
        m_bar.SetClientSize(size.x, size.y);
        InvalidateRect(nullptr);
        Refresh(false);
        event.Skip();
    });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) { m_bar.OnLeftDown(POINT{event.GetX(), event.GetY()}); });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { m_bar.OnLeftUp(); });
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        m_bar.OnUpdateCmdUI();
        event.Skip();
    });
}

void CTabBarWindow::CollectFrames(CChildFrameList& frames)
{
    // Every page (drawing, symbol library, report editor or preview) in the order they were
    // opened; a drawing window whose view is not made yet has no title and no tab yet.
    frames.Frames().clear();
    CDocumentArea* book = m_frame->GetDocumentArea();
    for (std::size_t i = 0; book != nullptr && i < book->GetPageCount(); ++i)
        if (auto* child = dynamic_cast<CChildFrame*>(book->GetPage(i));
            child != nullptr && !child->GetFrameTitle().empty())
            if (!frames.Contains(child))
                frames.Frames().push_back(child);
}

std::string CTabBarWindow::GetFrameTitle(CChildFrame* frame)
{
    return frame->GetFrameTitle();
}

CChildFrame* CTabBarWindow::GetActiveFrame()
{
    return m_frame->MDIGetActive();
}

void CTabBarWindow::ActivateFrame(CChildFrame* frame)
{
    m_frame->MDIActivate(frame);
}

void CTabBarWindow::CloseFrame(CChildFrame* frame)
{
    // Closed after the click, through the window's own close: a changed drawing asks first and
    // may stay open (its tab then comes back at the next idle time).
    m_frame->CallAfter([frame = m_frame, child = frame] {
        const auto& children = frame->GetChildFrames();
        if (std::find(children.begin(), children.end(), child) != children.end())
            child->Close();
    });
}

void CTabBarWindow::ShowArrow(int index, bool show, const RECT& rect)
{
    ShowChildAt(m_arrows[index], show, rect);
}

void CTabBarWindow::RecalcFrameLayout()
{
    SetMinSize(wxSize(0, m_bar.GetBarHeight()));
    m_frame->Layout();
}

void CTabBarWindow::RepaintNow()
{
    InvalidateRect(nullptr);
    Refresh(false);
    Update();
}

void CTabBarWindow::SetCapture(bool capture)
{
    if (capture && !HasCapture())
        CaptureMouse();
    else if (!capture && HasCapture())
        ReleaseMouse();
}
