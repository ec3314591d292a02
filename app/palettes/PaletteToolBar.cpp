/*
 * Keeps a row-wise bar of picture buttons, paints it and turns mouse clicks into commands. Buttons
 * and pictures are added first; Relayout then computes m_rects, which painting and hit testing
 * depend on, so new buttons neither show nor react before it runs. A press is remembered in
 * m_pressed under mouse capture, and a release over the same button passes its command to the
 * palette. At idle time the owner's update handlers are asked for each command's state, and a
 * button stays disabled until one of them enables it.
 */
#include "app/palettes/PaletteToolBar.h"

#include "app/palettes/FloatingPalette.h"
#include "view/controls/ControlBitmaps.h"
#include "view/controls/ControlPaint.h"

#include "platform/drawing/DC.h"
#include "platform/text/StringTable.h"
#include "platform/wx/WxCmdUI.h"

#include <wx/event.h>
#include <wx/tooltip.h>

CPaletteToolBar::CPaletteToolBar(wxWindow* parent, int id, CFloatingPalette* palette)
    : CSurfaceWindow(parent, id), m_palette(palette)
{
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) { OnLeftDown(POINT{e.GetX(), e.GetY()}); });
    // The second press of a quick pair arrives as a double click instead of a button-down; without
    // this line it would be lost.
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) { OnLeftDown(POINT{e.GetX(), e.GetY()}); });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) { OnLeftUp(POINT{e.GetX(), e.GetY()}); });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) { OnMouseMove(POINT{e.GetX(), e.GetY()}); });
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent&) { UpdateTip(-1); });
    // wxWidgets expects a window that captures the mouse to handle this event and asserts when
    // nobody does.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
    Bind(wxEVT_IDLE, &CPaletteToolBar::OnIdle, this);
    SetBackgroundColour(wxColour(240, 240, 240));
}

CPaletteToolBar::~CPaletteToolBar()
{
    // A window must not be destroyed while it still holds the mouse capture.
    if (HasCapture())
        ReleaseMouse();
}

int CPaletteToolBar::AddImages(const CBitmap& strip)
{
    const SIZE size = strip.GetSize();
    // Whole cells count: a strip 65 pixels wide gives 3 pictures and its last 5 pixels are
    // ignored.
    const int count = size.cx / kImageWidth;
    const int first = m_imageCount;
    if (count <= 0)
        return first;
    // The image list is one strip; it grows by the new pictures.
    CBitmap grown;
    const int width = (m_imageCount + count) * kImageWidth;
    grown.CreateBitmap(width, kImageHeight, 1, 32, nullptr);
    CDC to;
    to.CreateCompatibleDC(nullptr);
    CBitmap* oldTo = to.SelectObject(&grown);
    CDC from;
    from.CreateCompatibleDC(nullptr);
    if (m_imageCount > 0) {
        CBitmap* oldFrom = from.SelectObject(&m_images);
        // The old cells keep their places, so image indexes already held by buttons stay valid.
        to.BitBlt(0, 0, m_imageCount * kImageWidth, kImageHeight, &from, 0, 0, SRCCOPY);
        from.SelectObject(oldFrom);
    }
    CBitmap* oldFrom = from.SelectObject(const_cast<CBitmap*>(&strip));
    // New cells go after the old ones: with 4 pictures held, copying starts at x = 80 and the
    // returned first index is 4.
    to.BitBlt(m_imageCount * kImageWidth, 0, count * kImageWidth, kImageHeight, &from, 0, 0, SRCCOPY);
    from.SelectObject(oldFrom);
    // The bitmap is deselected from the device context before its handle passes to m_images.
    to.SelectObject(oldTo);
    m_images.Attach(grown.Detach());
    m_imageCount += count;
    return first;
}

int CPaletteToolBar::AddButton(const PaletteButton& button)
{
    m_buttons.push_back(button);
    return static_cast<int>(m_buttons.size()) - 1;
}

// Stops at the first picture that fails to load, leaving the buttons added before it in the bar.
// The index given to wrapAfter counts from the start of this span, not from the start of the bar.
bool CPaletteToolBar::AddPictureButtons(std::span<const CommandPicture> buttons, bool (*wrapAfter)(int index))
{
    int index = 0;
    for (const CommandPicture& row : buttons) {
        CBitmap picture;
        if (!LoadControlBitmap(row.bitmap, picture))
            return false;
        PaletteButton button;
        button.command = row.command;
        button.image = AddImages(picture);
        button.wrap = wrapAfter(index);
        AddButton(button);
        ++index;
    }
    return true;
}

int CPaletteToolBar::CommandToIndex(UINT command) const
{
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        if (!m_buttons[i].separator && m_buttons[i].command == command)
            return static_cast<int>(i);
    return -1;
}

RECT CPaletteToolBar::GetItemRect(int index) const
{
    // Tested against the rectangles, not the buttons: a button added since the last layout gets an
    // empty rectangle.
    if (index < 0 || index >= static_cast<int>(m_rects.size()))
        return RECT{};
    return m_rects[static_cast<std::size_t>(index)];
}

// The enabled and checked flags still belong to the old command until the next UpdateButtonStates.
void CPaletteToolBar::SetButtonInfo(int index, UINT command, int image)
{
    if (index < 0 || index >= GetButtonCount())
        return;
    PaletteButton& button = GetButton(index);
    button.command = command;
    button.image = image;
    if (index < static_cast<int>(m_rects.size()))
        InvalidateRect(&m_rects[static_cast<std::size_t>(index)]);
    Refresh(false);
}

// Works from the button data alone. Two buttons with a wrap after the first get (1, 1, 28, 25) and
// (1, 25, 28, 49). A separator takes up its own width, and its wrap flag ends a row just as a
// button's does.
std::vector<RECT> CPaletteToolBar::LayoutButtons(const std::vector<PaletteButton>& buttons)
{
    std::vector<RECT> rects;
    int x = kBorder;
    int y = kBorder;
    for (const PaletteButton& button : buttons) {
        const int width = button.separator ? button.separatorWidth : kButtonWidth;
        rects.push_back(RECT{x, y, x + width, y + kButtonHeight});
        x += width;
        if (button.wrap) {
            x = kBorder;
            y += kButtonHeight;
        }
    }
    return rects;
}

// Takes the farthest right and bottom edges and adds the closing border: the two stacked buttons,
// 28 and 49, give 29 by 50. A wrap after the last button adds no height, because no rectangle
// follows it.
SIZE CPaletteToolBar::LayoutSize(const std::vector<PaletteButton>& buttons)
{
    int right = kBorder;
    int bottom = kBorder;
    for (const RECT& r : LayoutButtons(buttons)) {
        right = std::max(right, static_cast<int>(r.right));
        bottom = std::max(bottom, static_cast<int>(r.bottom));
    }
    return SIZE{right + kBorder, bottom + kBorder};
}

void CPaletteToolBar::Relayout()
{
    m_rects = LayoutButtons(m_buttons);
    const SIZE size = LayoutSize(m_buttons);
    SetMinSize(wxSize(size.cx, size.cy));
    SetSize(wxSize(size.cx, size.cy));
    // Drops the best size wxWidgets may have cached for the old layout.
    InvalidateBestSize();
    InvalidateRect(nullptr);
    Refresh(false);
}

int CPaletteToolBar::HitTestButton(POINT pt) const
{
    for (std::size_t i = 0; i < m_rects.size() && i < m_buttons.size(); ++i) {
        const RECT& r = m_rects[i];
        // Right and bottom edges are exclusive, so a point on the line shared by two buttons hits
        // just one of them.
        if (!m_buttons[i].separator && pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom)
            return static_cast<int>(i);
    }
    return -1;
}

UINT CPaletteToolBar::HitTestCommand(POINT pt) const
{
    const int index = HitTestButton(pt);
    return index < 0 ? 0 : GetButton(index).command;
}

// Sends the owner an update event for each command, as wxWidgets does for its own controls, and
// reads the answer back. Without an owner the command buttons become disabled and unchecked.
void CPaletteToolBar::UpdateButtonStates()
{
    wxWindow* owner = m_palette != nullptr ? m_palette->GetOwner() : nullptr;
    bool changed = false;
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        PaletteButton& button = m_buttons[i];
        if (button.separator || button.command == 0)
            continue;
        bool enabled = false;
        bool checked = false;
        if (owner != nullptr) {
            wxUpdateUIEvent event(WxIdFromCommand(button.command));
            event.SetEventObject(this);
            owner->GetEventHandler()->ProcessEvent(event);
            // Both halves are needed: GetSetEnabled tells whether a handler answered at all, so a
            // command without a handler comes out disabled.
            enabled = event.GetSetEnabled() && event.GetEnabled();
            checked = event.GetSetChecked() && event.GetChecked();
        }
        // Repainting on a change alone keeps the bar from redrawing at each idle event.
        if (enabled != button.enabled || checked != button.checked) {
            button.enabled = enabled;
            button.checked = checked;
            if (i < m_rects.size())
                InvalidateRect(&m_rects[i]);
            changed = true;
        }
    }
    if (changed)
        Refresh(false);
}

void CPaletteToolBar::OnIdle(wxIdleEvent& event)
{
    // Lets the normal idle processing go on after this handler.
    event.Skip();
    if (IsShownOnScreen())
        UpdateButtonStates();
}

void CPaletteToolBar::OnDraw(CDC* dc)
{
    const wxSize size = GetClientSize();
    dc->FillSolidRect(RECT{0, 0, size.x, size.y}, GetSysColor(COLOR_BTNFACE));
    for (std::size_t i = 0; i < m_buttons.size() && i < m_rects.size(); ++i)
        if (!m_buttons[i].separator)
            DrawButton(*dc, static_cast<int>(i), m_rects[i]);
}

void CPaletteToolBar::DrawButton(CDC& dc, int index, const RECT& rect)
{
    const PaletteButton& button = GetButton(index);
    // A pressed button is drawn raised again while the pointer is off it, unless it is also
    // checked.
    const bool down = (index == m_pressed && m_pressedIn) || button.checked;
    if (down) {
        // Sunken: dark top-left, light bottom-right, a lighter face when only checked.
        if (button.checked && !(index == m_pressed && m_pressedIn))
            dc.FillSolidRect(RECT{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1},
                             RGB(250, 250, 250));
        const COLORREF dark = GetSysColor(COLOR_BTNSHADOW);
        dc.FillSolidRect(RECT{rect.left, rect.top, rect.right, rect.top + 1}, dark);
        dc.FillSolidRect(RECT{rect.left, rect.top, rect.left + 1, rect.bottom}, dark);
        dc.FillSolidRect(RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom}, RGB(255, 255, 255));
        dc.FillSolidRect(RECT{rect.right - 1, rect.top, rect.right, rect.bottom}, RGB(255, 255, 255));
    }
    if (button.image < 0 || button.image >= m_imageCount)
        return;
    const int offset = down ? 1 : 0;
    // Centres the picture: a 27-pixel button leaves (27 - 20) / 2 = 3 pixels on the left, and 4
    // when the button is down.
    const int x = rect.left + (rect.right - rect.left - kImageWidth) / 2 + offset;
    const int y = rect.top + (rect.bottom - rect.top - kImageHeight) / 2 + offset;
    CDC from;
    from.CreateCompatibleDC(nullptr);
    CBitmap* old = from.SelectObject(&m_images);
    if (button.enabled) {
        dc.BitBlt(x, y, kImageWidth, kImageHeight, &from, button.image * kImageWidth, 0, SRCCOPY);
    } else {
        // Disabled: the dark parts of the picture in grey.
        for (int py = 0; py < kImageHeight; ++py)
            for (int px = 0; px < kImageWidth; ++px) {
                // Dark means a channel sum below 384: (100, 150, 100) sums to 350 and turns grey,
                // while lighter pixels are skipped and let the face show through.
                const COLORREF c = from.GetPixel(button.image * kImageWidth + px, py);
                if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128)
                    dc.SetPixelV(x + px, y + py, GetSysColor(COLOR_BTNSHADOW));
            }
    }
    from.SelectObject(old);
}

void CPaletteToolBar::OnLeftDown(POINT pt)
{
    const int index = HitTestButton(pt);
    if (index < 0 || !GetButton(index).enabled)
        return;
    m_pressed = index;
    m_pressedIn = true;
    // With the capture, the release arrives here even when the pointer has left the bar.
    if (!HasCapture())
        CaptureMouse();
    InvalidateRect(&m_rects[static_cast<std::size_t>(index)]);
    Refresh(false);
}

void CPaletteToolBar::OnLeftUp(POINT pt)
{
    if (HasCapture())
        ReleaseMouse();
    // The press is copied and cleared before the command goes out, so whatever the command starts
    // finds no button pressed.
    const int pressed = m_pressed;
    if (pressed < 0)
        return;
    m_pressed = -1;
    m_pressedIn = false;
    if (pressed < static_cast<int>(m_rects.size()))
        InvalidateRect(&m_rects[static_cast<std::size_t>(pressed)]);
    Refresh(false);
    // A release over the pressed button sends the command it carries now.
    if (HitTestButton(pt) == pressed && m_palette != nullptr)
        m_palette->SendCommand(GetButton(pressed).command);
}

void CPaletteToolBar::OnMouseMove(POINT pt)
{
    const int index = HitTestButton(pt);
    if (m_pressed >= 0) {
        const bool in = index == m_pressed;
        // Dragging off the button and back changes just its look; m_pressed stays set until the
        // release.
        if (in != m_pressedIn) {
            m_pressedIn = in;
            InvalidateRect(&m_rects[static_cast<std::size_t>(m_pressed)]);
            Refresh(false);
        }
    }
    UpdateTip(index);
}

void CPaletteToolBar::UpdateTip(int index)
{
    // Mouse moves within one button end here, so the tip is not set again at each of them.
    if (index == m_tipButton)
        return;
    m_tipButton = index;
    const UINT command = index >= 0 ? GetButton(index).command : 0;
    std::string text;
    // The whole string of the command: the prompt and the short tip on two lines.
    if (command == 0 || !LoadString(command, text) || text.empty()) {
        UnsetToolTip();
        return;
    }
    SetToolTip(wxString::FromUTF8(text));
}
