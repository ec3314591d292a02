/*
 * Draws the tool buttons from strips of pictures and adds press-and-hold to the ordinary click.
 * Build adds the strips one after another and notes where each button's pictures start, so that
 * choosing a variant is just a change of command and picture index. A press in the hold range sets
 * m_pending and starts the timer; the release clears it, or the timer's handler does after the
 * choice. When the timer runs out first, its handler lets the user choose and then finishes the
 * click itself.
 */
#include "app/palettes/ToolPaletteBar.h"

#include "app/palettes/PaletteHost.h"
#include "view/controls/ControlBitmaps.h"
#include "view/controls/ToolMenu.h"

#include "platform/drawing/DC.h"

#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/utils.h>

CToolPaletteBar::CToolPaletteBar(wxWindow* parent, CToolPalette* palette)
    : CPaletteToolBar(parent, wxID_ANY, palette), m_toolPalette(palette)
{
    m_timer = new wxTimer(this, CToolPalette::kHoldTimerId);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnHoldTimer(); }, CToolPalette::kHoldTimerId);
}

CToolPaletteBar::~CToolPaletteBar()
{
    // The timer is not a child window, so wxWidgets does not delete it with the bar.
    delete m_timer;
}

bool CToolPaletteBar::Build()
{
    CBitmap marker;
    CBitmap mask;
    LoadControlBitmap(286, marker);
    LoadControlBitmap(287, mask);
    int image = 0;
    for (int i = 0; i < CToolPalette::kButtonCount; ++i) {
        const ToolButtonInfo& info = CToolPalette::kButtons[static_cast<std::size_t>(i)];
        CBitmap strip;
        if (!LoadControlBitmap(info.bitmap, strip))
            return false;
        const int variants = strip.GetSize().cx / kImageWidth;
        if (variants > 1) {
            // The corner marker in every picture of a multi-variant button.
            CDC dc;
            dc.CreateCompatibleDC(nullptr);
            CBitmap* old = dc.SelectObject(&strip);
            CDC from;
            from.CreateCompatibleDC(nullptr);
            dc.SetTextColor(RGB(0, 0, 0));
            dc.SetBkColor(RGB(255, 255, 255));
            for (int k = 0; k < variants; ++k) {
                CBitmap* oldFrom = from.SelectObject(&mask);
                // AND with the mask blacks out the marker's shape, and the OR below paints the
                // marker into it. Pictures are 20 pixels apart, so the marker takes columns 17 to
                // 19 for the first and 37 to 39 for the second.
                dc.BitBlt(17 + 20 * k, 15, 3, 3, &from, 0, 0, SRCAND);
                from.SelectObject(&marker);
                dc.BitBlt(17 + 20 * k, 15, 3, 3, &from, 0, 0, SRCPAINT);
                from.SelectObject(oldFrom);
            }
            // GDI wants the bitmap out of the DC before AddImages uses it.
            dc.SelectObject(old);
        }
        AddImages(strip);
        PaletteButton button;
        button.command = info.firstCommand;
        button.image = image;
        button.wrap = i % 2 == 1; // two to a row
        AddButton(button);
        m_firstImage[static_cast<std::size_t>(i)] = image;
        image += variants;
    }
    Relayout();
    return true;
}

void CToolPaletteBar::SelectTool(UINT command)
{
    if (command < CToolPalette::kFirstHoldCommand || command > CToolPalette::kLastHoldCommand)
        return;
    if (CommandToIndex(command) >= 0)
        return;
    const int i = CToolPalette::FindOwningButton(command);
    if (i < 0)
        return;
    const UINT first = CToolPalette::kButtons[static_cast<std::size_t>(i)].firstCommand;
    // For 41020 the owner is button 8, whose first command is 41019, so it shows the second
    // picture of its strip.
    SetButtonInfo(i, command, m_firstImage[static_cast<std::size_t>(i)] + static_cast<int>(command - first));
}

void CToolPaletteBar::OnLeftDown(POINT pt)
{
    const UINT command = HitTestCommand(pt);
    const int index = HitTestButton(pt);
    const bool enabled = index >= 0 && GetButton(index).enabled;
    if (enabled && command >= CToolPalette::kFirstHoldCommand && command <= CToolPalette::kLastHoldCommand) {
        m_pending = command;
        m_press = pt;
        StartHoldTimer();
    } else {
        m_pending = 0;
    }
    CPaletteToolBar::OnLeftDown(pt);
}

void CToolPaletteBar::OnLeftUp(POINT pt)
{
    if (m_pending != 0) {
        StopHoldTimer();
        m_pending = 0;
    }
    CPaletteToolBar::OnLeftUp(pt);
}

void CToolPaletteBar::StartHoldTimer()
{
    if (m_holdTimer)
        m_holdTimer([this] { OnHoldTimer(); });
    else
        m_timer->StartOnce(CToolPalette::kHoldMilliseconds);
}

void CToolPaletteBar::StopHoldTimer()
{
    if (m_holdTimer)
        m_holdTimer(nullptr);
    else
        m_timer->Stop();
}

void CToolPaletteBar::OnHoldTimer()
{
    StopHoldTimer();
    if (m_pending == 0)
        return;
    const wxPoint screen = wxGetMousePosition();
    const wxPoint client = ScreenToClient(screen);
    // The pointer left the button: the coming release decides.
    if (HitTestCommand(POINT{client.x, client.y}) != m_pending)
        return;
    wxWindow* owner = m_toolPalette->GetOwner();
    if (m_pending == CToolPalette::kTextCommand) {
        if (auto* host = dynamic_cast<CPaletteHost*>(owner)) {
            if (std::unique_ptr<wxMenu> menu = host->CreateTextMenu())
                owner->PopupMenu(menu.get(), owner->ScreenToClient(screen));
        }
    } else {
        // The button may show a later variant by now; the lookup still finds its owner, so the
        // menu offers the whole strip.
        const int i = CToolPalette::FindOwningButton(m_pending);
        CBitmap strip;
        if (i >= 0 && LoadControlBitmap(CToolPalette::kButtons[static_cast<std::size_t>(i)].bitmap, strip)) {
            const UINT first = CToolPalette::kButtons[static_cast<std::size_t>(i)].firstCommand;
            CToolMenu menu(&strip, first);
            const int variant = menu.Select(owner, POINT{screen.x, screen.y});
            if (variant >= 0 && variant < menu.GetItemCount()) {
                SetButtonInfo(i, first + static_cast<UINT>(variant),
                              m_firstImage[static_cast<std::size_t>(i)] + variant);
            }
        }
    }
    // Complete the click of the pressed button, with the variant it carries now.
    m_pending = 0;
    // The base handler gets the press point, since the pointer may have moved over the menu. With
    // m_pending already 0, the real release does not stop the timer again.
    if (m_pressed >= 0)
        CPaletteToolBar::OnLeftUp(m_press);
}
