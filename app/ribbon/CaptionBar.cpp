/*
 * Paints the main window's caption band and turns clicks on it into actions of the frame. Each
 * paint measures the full and the short title, lets LayoutCaption decide what fits, and keeps the
 * result and the drawn text for the getters. A press is tried as a resize along the top edge, then
 * as a click on the program icon, and only then goes to HitCaption. Moving and sizing go to the
 * window manager first; when it declines, m_drag does the work and is fed by the motion and
 * release handlers.
 */
#include "app/ribbon/CaptionBar.h"

#include "app/MainFrame.h"
#include "platform/drawing/GdiObject.h"
#include "platform/text/StringTable.h"
#include "view/StringIds.h"

#include <wx/dcclient.h>

#include <cstring>
#include <iterator>

namespace {

constexpr COLORREF kBand = RGB(0, 0, 0);
constexpr COLORREF kInk = RGB(255, 255, 255);
constexpr COLORREF kQuickSeparatorColor = RGB(0x46, 0x46, 0x46);

// The user-interface font of the band, 10 points at the fixed 96 dots per inch.
LOGFONTA CaptionFont()
{
    LOGFONTA font{};
    // Negative, as the font structure wants for a character height in pixels: 10 points * 96 / 72
    // = 13.3, taken as 13.
    font.lfHeight = -13;
    font.lfWeight = 400;
    std::strncpy(font.lfFaceName, "Segoe UI", sizeof(font.lfFaceName) - 1);
    return font;
}

int TextWidth(CDC& dc, const std::string& utf8)
{
    // Measures in the font selected into dc, so the caption font must be in place before the call.
    return utf8.empty() ? 0 : dc.GetTextExtentUtf8(utf8).cx;
}

void Lines(CDC& dc, std::initializer_list<POINT> points)
{
    dc.Polyline(std::data(points), static_cast<int>(points.size()));
}

// The program's icon: a sheet with a drafted line and a circle.
void DrawProgramIcon(CDC& dc, int x, int y)
{
    dc.FillSolidRect(RECT{x + 2, y + 2, x + 22, y + 22}, kInk);
    dc.FillSolidRect(RECT{x + 4, y + 4, x + 20, y + 20}, RGB(0x28, 0x78, 0xE6));
    CPen pen(PS_SOLID, 2, kInk);
    CPen* old = dc.SelectObject(&pen);
    Lines(dc, {{x + 6, y + 17}, {x + 18, y + 7}});
    // The pen is a local, so the old one goes back before it is destroyed.
    dc.SelectObject(old);
}

// The quick commands' icons, 20 by 20: a disk, and the undo and redo arrows.
void DrawQuickIcon(CDC& dc, int index, POINT at)
{
    CPen pen(PS_SOLID, 1, kInk);
    CPen* old = dc.SelectObject(&pen);
    const int x = at.x;
    const int y = at.y;
    if (index == 0) {
        Lines(dc, {{x + 3, y + 3},
                   {x + 14, y + 3},
                   {x + 17, y + 6},
                   {x + 17, y + 17},
                   {x + 3, y + 17},
                   {x + 3, y + 3}});
        Lines(dc, {{x + 6, y + 3}, {x + 6, y + 8}, {x + 13, y + 8}, {x + 13, y + 3}});
        dc.FillSolidRect(RECT{x + 6, y + 12, x + 15, y + 17}, kInk);
    } else {
        // An arrow bending back: left for undo, mirrored for redo.
        const int s = index == 1 ? 1 : -1;
        // s mirrors the shape about this middle: the arrowhead's tip lies at x + 4 for undo and at
        // x + 16 for redo.
        const int cx = x + 10;
        Lines(dc, {{cx - 6 * s, y + 8},
                   {cx + 3 * s, y + 8},
                   {cx + 6 * s, y + 11},
                   {cx + 6 * s, y + 13},
                   {cx + 3 * s, y + 16},
                   {cx - 2 * s, y + 16}});
        Lines(dc, {{cx - 3 * s, y + 5}, {cx - 6 * s, y + 8}, {cx - 3 * s, y + 11}});
    }
    dc.SelectObject(old);
}

// The window buttons' symbols, centred in their squares.
void DrawCloseGlyph(CDC& dc, int cx, int cy)
{
    CPen pen(PS_SOLID, 1, kInk);
    CPen* old = dc.SelectObject(&pen);
    Lines(dc, {{cx - 5, cy - 5}, {cx + 6, cy + 6}});
    Lines(dc, {{cx + 5, cy - 5}, {cx - 6, cy + 6}});
    dc.SelectObject(old);
}

void DrawBox(CDC& dc, int left, int top, int size)
{
    // The top side is two pixels thick, the others one. The size includes the sides: left 0 and
    // size 8 cover pixels 0 to 7.
    dc.FillSolidRect(RECT{left, top, left + size, top + 2}, kInk);
    dc.FillSolidRect(RECT{left, top, left + 1, top + size}, kInk);
    dc.FillSolidRect(RECT{left + size - 1, top, left + size, top + size}, kInk);
    dc.FillSolidRect(RECT{left, top + size - 1, left + size, top + size}, kInk);
}

} // namespace

CCaptionBar::CCaptionBar(CMainFrame* frame)
    : CSurfaceWindow(frame, wxID_ANY, wxDefaultPosition, wxSize(-1, kCaptionHeight)), m_frame(frame)
{
    SetMinSize(wxSize(-1, kCaptionHeight));
    Bind(wxEVT_LEFT_DOWN, &CCaptionBar::OnLeftDown, this);
    // Quick second presses come as double clicks; without this, every other fast click on Undo
    // would do nothing.
    Bind(wxEVT_LEFT_DCLICK, &CCaptionBar::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CCaptionBar::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CCaptionBar::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_drag.Cancel(); });
}

void CCaptionBar::OnDraw(CDC* dc)
{
    const int width = GetClientSize().x;
    dc->FillSolidRect(RECT{0, 0, width, kCaptionHeight}, kBand);
    DrawProgramIcon(*dc, 4, 4);

    CFont font;
    font.CreateFontIndirect(CaptionFont());
    CFont* oldFont = dc->SelectObject(&font);
    // A file's name may hold characters of any language: the title is drawn as it is.
    const std::string title = m_frame->GetCaptionTitle();
    const std::string shortTitle = LoadString(IDR_MAINFRAME);
    // Needs the caption font selected above, since both widths are measured with it. The layout is
    // worked out anew at each paint, so it follows the window's width and the title.
    m_layout = LayoutCaption(width, TextWidth(*dc, title), TextWidth(*dc, shortTitle));
    if (m_layout.quickCommands) {
        dc->FillSolidRect(RECT{kQuickSeparatorX[0], 8, kQuickSeparatorX[0] + 2, 24}, kQuickSeparatorColor);
        for (int i = 0; i < 3; ++i)
            DrawQuickIcon(*dc, i, kQuickIconPos[i]);
        dc->FillSolidRect(RECT{kQuickSeparatorX[1], 8, kQuickSeparatorX[1] + 2, 24}, kQuickSeparatorColor);
    }

    // One branch is a temporary, so the whole expression yields a copy, which the reference keeps
    // alive to the end of the function.
    const std::string& shown = m_layout.title == CaptionLayout::Title::Full    ? title
                               : m_layout.title == CaptionLayout::Title::Short ? shortTitle
                                                                               : std::string();
    m_shownTitle = shown;
    if (!shown.empty()) {
        const SIZE extent = dc->GetTextExtentUtf8(shown);
        TEXTMETRICA metrics{};
        dc->GetTextMetrics(&metrics);
        // Centred between the layout's two bounds: in a band 1000 wide with quick commands these
        // are 140 and 880, so a title 200 wide starts at (140 + 880 - 200) / 2 = 410.
        const int x = (m_layout.titleLeft + m_layout.titleRight - extent.cx) / 2;
        const int y = (kCaptionHeight - metrics.tmHeight) / 2;
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(kInk);
        dc->TextOutUtf8(x, y, shown);
    }
    dc->SelectObject(oldFont);

    // Close, maximise (or restore) and minimise, from the right edge.
    const int cy = kCaptionHeight / 2;
    // The three symbols are centred 20, 60 and 100 pixels in from the right edge, the middles of
    // the squares that HitCaption tests.
    DrawCloseGlyph(*dc, width - kCaptionButtonSize / 2, cy);
    const int maxX = width - 3 * kCaptionButtonSize / 2;
    if (m_frame->IsMaximized()) {
        // For restore, two outlined boxes: the back one is 2 pixels right of and above the front
        // one.
        DrawBox(*dc, maxX - 3, cy - 5, 8);
        DrawBox(*dc, maxX - 5, cy - 3, 8);
    } else {
        DrawBox(*dc, maxX - 5, cy - 5, 10);
    }
    const int minX = width - 5 * kCaptionButtonSize / 2;
    dc->FillSolidRect(RECT{minX - 5, cy + 3, minX + 5, cy + 5}, kInk);
    // The line along the band's bottom edge.
    dc->FillSolidRect(RECT{0, kCaptionHeight - 1, width, kCaptionHeight}, kBand);
}

void CCaptionBar::OnLeftDown(wxMouseEvent& event)
{
    const wxPoint pt = event.GetPosition();
    const wxPoint screen = ClientToScreen(pt);
    const int width = GetClientSize().x;
    // Along the top edge of a window that is not maximised the band sizes the window.
    if (!m_frame->IsMaximized()) {
        // Tested before anything else, so within the top 8 pixels sizing wins even over the Close
        // button. The side and bottom zones are not acted on here; such a press goes on to the
        // tests below.
        const FrameZone zone = HitFrameEdge(pt.x, pt.y, width, m_frame->GetSize().y);
        if (zone == FrameZone::TopLeft || zone == FrameZone::Top || zone == FrameZone::TopRight) {
            const WindowEdge edge = zone == FrameZone::TopLeft ? WindowEdge::TopLeft
                                    : zone == FrameZone::Top   ? WindowEdge::Top
                                                               : WindowEdge::TopRight;
            // edge points to a local, so it may be used only during this call.
            StartDrag(screen, &edge);
            return;
        }
    }
    // The icon's 24-pixel square is tested before HitCaption, which would answer Move for it. The
    // menu opens at the square's lower left corner.
    if (pt.x >= 4 && pt.x < 28 && pt.y >= 4 && pt.y < 28) {
        m_frame->PopupKeptMenu(ClientToScreen(wxPoint(4, 28)));
        return;
    }
    const CaptionAction action = HitCaption(pt.x, pt.y, width);
    switch (action) {
    case CaptionAction::Save:
    case CaptionAction::Undo:
    case CaptionAction::Redo:
        m_frame->PostCommand(CaptionCommand(action));
        break;
    // Deferred with CallAfter because closing can destroy the frame and this band with it, which
    // must not happen inside the band's own mouse handler. The lambda holds the frame pointer, not
    // this.
    case CaptionAction::Close:
        // As a close request would: the frame asks about changed drawings first.
        m_frame->CallAfter([frame = m_frame] { frame->Close(); });
        break;
    case CaptionAction::MaximizeRestore:
        m_frame->Maximize(!m_frame->IsMaximized());
        // The middle button's symbol depends on the frame's state, so the band is painted again.
        InvalidateRect(nullptr);
        break;
    case CaptionAction::Minimize:
        m_frame->Iconize(true);
        break;
    case CaptionAction::Move:
        if (!m_frame->IsMaximized())
            StartDrag(screen, nullptr);
        break;
    case CaptionAction::None:
        event.Skip();
        break;
    }
}

void CCaptionBar::StartDrag(const wxPoint& screen, const WindowEdge* edge)
{
    // A null edge means a move. Once the window manager has taken over, m_drag must not begin as
    // well, or two drags would steer the window.
    const bool handedOver =
        edge ? BeginWindowManagerResize(m_frame, *edge, screen) : BeginWindowManagerMove(m_frame, screen);
    if (!handedOver)
        m_drag.Begin(this, m_frame, screen, edge);
}

void CCaptionBar::OnMotion(wxMouseEvent& event)
{
    // Unless the drag used the event, it goes on to the default handling.
    if (!m_drag.OnMotion())
        event.Skip();
}

void CCaptionBar::OnLeftUp(wxMouseEvent& event)
{
    if (!m_drag.OnRelease())
        event.Skip();
}
