/*
 * Puts the chooser's state on screen as a window that also acts as a command button. The four
 * pictures are loaded once, at construction; the setters pass their values to m_state and ask for
 * a repaint where the look may change. OnDraw composes the picture anew each time, so no painted
 * copy has to be kept in step with the state.
 */
#include "view/controls/AttribSettingsWnd.h"

#include "platform/drawing/DC.h"
#include "platform/wx/WxCmdUI.h"
#include "view/controls/ControlBitmaps.h"
#include "view/controls/ControlPaint.h"

#include <cairo.h>

namespace {

// A picture that can't be loaded comes back with size 0 by 0. Compose takes such a base or mask as
// covering no pixel, and an empty plain picture gives an empty result.
ChooserImage LoadPicture(UINT id)
{
    ChooserImage image;
    CBitmap bitmap;
    if (!LoadControlBitmap(id, bitmap))
        return image;
    const SIZE size = bitmap.GetSize();
    CDC dc;
    if (!dc.CreateImage(size.cx, size.cy))
        return image;
    CDC source;
    source.CreateCompatibleDC(nullptr);
    CBitmap* old = source.SelectObject(&bitmap);
    dc.BitBlt(0, 0, size.cx, size.cy, &source, 0, 0, SRCCOPY);
    // The former bitmap goes back in so that source no longer holds the local one when both are
    // destroyed on return.
    source.SelectObject(old);
    image.width = size.cx;
    image.height = size.cy;
    image.pixels.resize(std::size_t(size.cx) * std::size_t(size.cy));
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x) {
            const COLORREF c = dc.GetPixel(x, y);
            image.pixels[std::size_t(y) * std::size_t(size.cx) + std::size_t(x)] =
                (std::uint32_t(GetRValue(c)) << 16) | (std::uint32_t(GetGValue(c)) << 8) | GetBValue(c);
        }
    return image;
}

} // namespace

CAttribSettingsWnd::CAttribSettingsWnd(wxWindow* parent, UINT command, UINT plainId, UINT baseId,
                                       UINT firstMaskId, UINT secondMaskId, COLORREF background, int mode)
    : CSurfaceWindow(parent, WxIdFromCommand(command)), m_state(mode, background), m_plain(LoadPicture(plainId)),
      m_base(LoadPicture(baseId)), m_firstMask(LoadPicture(firstMaskId)), m_secondMask(LoadPicture(secondMaskId))
{
    // The plain picture decides the window's size, as it does the size of the composed picture.
    SetSize(wxSize(m_plain.width, m_plain.height));
    SetMinSize(wxSize(m_plain.width, m_plain.height));
    // A left press sends a menu event under the window's own id, so the command is handled as if
    // picked from a menu. ProcessEvent runs the handler before it returns.
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) {
        if (!IsEnabled())
            return;
        wxCommandEvent event(wxEVT_MENU, GetId());
        event.SetEventObject(this);
        GetEventHandler()->ProcessEvent(event);
    });
}

RECT CAttribSettingsWnd::ClientRect() const
{
    const wxSize size = GetClientSize();
    return RECT{0, 0, size.x, size.y};
}

void CAttribSettingsWnd::SetSwatch(int style, std::unique_ptr<CDib> swatch)
{
    m_state.SetSwatch(style, std::move(swatch));
    InvalidateRect(nullptr);
    Refresh(false);
}

RECT CAttribSettingsWnd::GetSwatchRect() const
{
    return m_state.GetSwatchRect(ClientRect());
}

void CAttribSettingsWnd::FixSwatchRect()
{
    // Once fixed, the rectangle no longer follows the window's size. Nothing is repainted here.
    m_state.FixSwatchRect(ClientRect());
}

bool CAttribSettingsWnd::SetOpacity(int opacity)
{
    // Different opacities can give the same text, as 127 and 128 both give 50; then no repaint is
    // needed.
    const std::string before = m_state.GetText();
    if (!m_state.SetOpacity(opacity, false))
        return false;
    if (m_state.GetText() != before) {
        InvalidateRect(nullptr);
        Refresh(false);
    }
    return true;
}

void CAttribSettingsWnd::SetRectangleDisplay(const RECT& rect)
{
    m_state.SetRectangleDisplay(rect);
    InvalidateRect(nullptr);
    Refresh(false);
}

ChooserImage CAttribSettingsWnd::ComposePicture() const
{
    // The system colour is read at each call, so a changed button face shows at the next paint.
    return m_state.Compose(m_plain, m_base, m_firstMask, m_secondMask, GetSysColor(COLOR_BTNFACE));
}

void CAttribSettingsWnd::OnDraw(CDC* dc)
{
    const RECT client = ClientRect();
    const ChooserImage picture = ComposePicture();
    // Paints only where picture and client area overlap, whichever is smaller.
    for (int y = 0; y < picture.height && y < client.bottom; ++y)
        for (int x = 0; x < picture.width && x < client.right; ++x) {
            const std::uint32_t p = picture.At(x, y);
            dc->SetPixel(x, y, RGB(BYTE(p >> 16), BYTE(p >> 8), BYTE(p)));
        }
    // Only an opacity chooser shows text, and an empty one draws none. For a client height of 40
    // the text's box runs from 12 to 40.
    if (m_state.GetMode() == 1 && !m_state.GetText().empty())
        DrawCenteredText(*dc, m_state.GetText(), RECT{0, (client.bottom - 14) / 2 - 1, client.right, client.bottom},
                         RGB(0, 0, 0), "Segoe UI", 8);
}
