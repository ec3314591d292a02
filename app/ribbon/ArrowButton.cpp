/*
 * Turns mouse and timer events into a press-and-hold button. CArrowButtonWindow receives the
 * events and passes them, in client pixels, to CArrowButton, which keeps the hover and pressed
 * state and answers through its host: tracking, repaint, repeat timer and command. Tracking is
 * only a flag in this host; the real mouse capture is taken as a press arrives, before the button
 * hears of it, and is given back when the button clears tracking.
 */
#include "app/ribbon/ArrowButton.h"

#include "platform/drawing/DC.h"

#include <wx/timer.h>

namespace {

// The classic button colours: face, face while pressed, frame, frame under the mouse.
constexpr COLORREF kButtonFace = RGB(240, 240, 240);
constexpr COLORREF kPressedFace = RGB(227, 227, 227);
constexpr COLORREF kShadow = RGB(160, 160, 160);
constexpr COLORREF kDarkShadow = RGB(105, 105, 105);

} // namespace

// Sized before it is shown, so the child does not appear at its old place first. A rect of {10, 5,
// 30, 25} gives a 20 by 20 child; a null child is ignored.
void ShowChildAt(wxWindow* child, bool show, const RECT& rect)
{
    if (child == nullptr)
        return;
    if (show) {
        child->SetSize(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
        child->Show();
        child->Raise();
    } else if (child->IsShown()) {
        child->Hide();
    }
}

bool CArrowButton::Inside(POINT pt) const
{
    const SIZE size = m_host.GetButtonSize();
    return pt.x >= 0 && pt.y >= 0 && pt.x < size.cx && pt.y < size.cy;
}

// The first command goes out at once and the timer adds the later ones, so a short click still
// sends one.
void CArrowButton::OnLeftDown(POINT pt)
{
    m_host.SetCapture(true);
    m_pressed = true;
    if (Inside(pt))
        m_host.SendCommand();
    if (m_autoRepeat)
        m_host.StartRepeat();
    m_host.Repaint();
}

void CArrowButton::OnLeftUp(POINT)
{
    m_host.StopRepeat();
    m_host.SetCapture(false);
    m_pressed = false;
    m_host.Repaint();
}

void CArrowButton::OnMouseMove(POINT pt)
{
    // Holding the capture is how the button learns that the mouse has left it.
    if (!m_host.IsTracking()) {
        m_hover = 1;
        m_host.SetCapture(true);
        m_host.Repaint();
    }
    // Runs after the test above in the same call: a leave at (-1, -1) without tracking turns hover
    // on there and off again here. While the button is held this is skipped, so dragging off keeps
    // the darker frame.
    if (!Inside(pt) && !m_pressed) {
        m_host.SetCapture(false);
        m_hover = -1;
        m_host.Repaint();
    }
}

void CArrowButton::OnTimer()
{
    // A button hidden while it is held ends its own repeat here. The pointer's place is not asked,
    // so dragging off does not stop the commands.
    if (m_host.IsButtonShown())
        m_host.SendCommand();
    else
        m_host.StopRepeat();
}

void CArrowButton::Paint(CDC& dc) const
{
    const SIZE size = m_host.GetButtonSize();
    const RECT r{0, 0, size.cx, size.cy};
    dc.FillSolidRect(r, m_pressed ? kPressedFace : kButtonFace);
    const COLORREF frame = m_hover == 1 ? kDarkShadow : kShadow;
    dc.FillSolidRect(RECT{0, 0, size.cx, 1}, frame);
    dc.FillSolidRect(RECT{0, size.cy - 1, size.cx, size.cy}, frame);
    dc.FillSolidRect(RECT{0, 0, 1, size.cy}, frame);
    dc.FillSolidRect(RECT{size.cx - 1, 0, size.cx, size.cy}, frame);
    const int cx = (r.left + r.right) / 2;
    const int cy = (r.top + r.bottom) / 2;
    // Columns of 1, 3 and 5 pixels: the point of the arrow, then its widening body.
    const int tip = m_direction == 0 ? -1 : 1;
    // At the starting size of 10 by 20, cx is 5 and cy 10: a left arrow fills x 4 at y 10, x 5 at
    // y 9 to 11 and x 6 at y 8 to 12.
    dc.FillSolidRect(RECT{cx + tip, cy, cx + tip + 1, cy + 1}, RGB(0, 0, 0));
    dc.FillSolidRect(RECT{cx, cy - 1, cx + 1, cy + 2}, RGB(0, 0, 0));
    dc.FillSolidRect(RECT{cx - tip, cy - 2, cx - tip + 1, cy + 3}, RGB(0, 0, 0));
}

CArrowButtonWindow::CArrowButtonWindow(wxWindow* parent, UINT command, int direction,
                                       std::function<void(UINT)> onCommand)
    : CSurfaceWindow(parent, wxID_ANY, wxPoint(0, 0), wxSize(10, 20)), m_button(*this), m_command(command),
      m_onCommand(std::move(onCommand)), m_timer(new wxTimer())
{
    m_button.SetDirection(direction);
    m_timer->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { m_button.OnTimer(); });
    auto at = [](const wxMouseEvent& event) { return POINT{event.GetX(), event.GetY()}; };
    auto press = [this, at](wxMouseEvent& event) {
        if (!wxWindow::HasCapture())
            CaptureMouse();
        m_button.OnLeftDown(at(event));
    };
    Bind(wxEVT_LEFT_DOWN, press);
    // The second of two quick presses arrives as a double click; bound alike, it counts as a press
    // too.
    Bind(wxEVT_LEFT_DCLICK, press);
    Bind(wxEVT_LEFT_UP, [this, at](wxMouseEvent& event) { m_button.OnLeftUp(at(event)); });
    Bind(wxEVT_MOTION, [this, at](wxMouseEvent& event) { m_button.OnMouseMove(at(event)); });
    // The window system tells us when the mouse leaves; no capture is needed for that.
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent&) { m_button.OnMouseMove(POINT{-1, -1}); });
    // Losing the capture ends the hold as a release would; otherwise the timer would go on
    // sending.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        m_tracking = false;
        m_button.OnLeftUp(POINT{-1, -1});
    });
    Hide();
}

CArrowButtonWindow::~CArrowButtonWindow()
{
    // The timer's handler uses this window, so the timer ends first; a window must not be
    // destroyed while it holds the capture.
    m_timer->Stop();
    delete m_timer;
    if (wxWindow::HasCapture())
        ReleaseMouse();
}

void CArrowButtonWindow::SetCapture(bool capture)
{
    // Only a held button grabs the pointer (taken as the press arrives); hover needs no grab here.
    m_tracking = capture;
    if (!capture && wxWindow::HasCapture())
        ReleaseMouse();
}

void CArrowButtonWindow::Repaint()
{
    InvalidateRect(nullptr);
    Refresh(false);
}

void CArrowButtonWindow::StartRepeat()
{
    m_timer->Start(CArrowButton::kRepeatMs);
}

void CArrowButtonWindow::StopRepeat()
{
    m_timer->Stop();
}

SIZE CArrowButtonWindow::GetButtonSize() const
{
    const wxSize size = wxWindow::GetClientSize();
    return SIZE{size.x, size.y};
}
