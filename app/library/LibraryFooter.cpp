/*
 * Lays out and paints the strip under the library grid and turns its controls' events into calls
 * of handlers set from outside. Slider moves and search edits go straight to their handlers, while
 * a press on the gear button is queued, checked by the reopen gate and then answered with a
 * freshly built menu. The menu's choice is run only after the menu has closed. LayoutControls
 * stores the two sign rectangles that the painting reads, so it has to run before they show.
 */
#include "app/library/LibraryFooter.h"

#include "platform/wx/WxStringTable.h"
#include "view/controls/ControlPaint.h"
#include "view/controls/SearchBox.h"

#include "platform/SteadyClock.h"
#include "platform/drawing/DC.h"
#include "platform/wx/WxCmdUI.h"

#include <wx/menu.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/time.h>

namespace {

constexpr int kThumbnailSliderId = 1203;
constexpr int kSearchId = 1187;
constexpr int kCountId = 1215;
// The menu button's place in the footer's layout (its template position).
const wxPoint kMenuButtonAt{9, 36};

} // namespace

// The press is queued on the footer, so the menu's own event loop starts after this mouse event
// has been handled. A queued call is dropped if the footer is destroyed first.
CLibraryMenuButton::CLibraryMenuButton(CLibraryFooter* footer)
    : CSurfaceWindow(footer, wxID_ANY, kMenuButtonAt, kSize)
{
    // The button acts on the press, as a clickable picture does.
    Bind(wxEVT_LEFT_DOWN, [footer](wxMouseEvent&) { footer->CallAfter([footer] { footer->OnMenuButton(); }); });
}

// Update paints at once; with Refresh alone the darker look might not appear before the popup menu
// takes over the event loop.
void CLibraryMenuButton::SetPressedLook(bool pressed)
{
    m_pressed = pressed;
    InvalidateRect(nullptr);
    Refresh(false);
    Update();
}

void CLibraryMenuButton::OnDraw(CDC* dc)
{
    const COLORREF face = m_pressed ? RGB(200, 200, 200) : GetSysColor(COLOR_BTNFACE);
    const COLORREF ink = m_pressed ? RGB(40, 40, 40) : RGB(90, 90, 90);
    dc->FillSolidRect(RECT{0, 0, kSize.x, kSize.y}, face);
    // A gear: a ring with eight teeth, then the down arrow at its right.
    const int cx = 14;
    const int cy = 10;
    for (int y = -7; y <= 7; ++y)
        for (int x = -7; x <= 7; ++x) {
            const int d2 = x * x + y * y;
            // Works on squared distances: (2, 1) gives 5 and stays part of the hole, (5, 2) gives
            // 29 and belongs to the ring. Beyond 30 only the axes and diagonals are inked, so (7,
            // 0) with 49 is the tip of a tooth and (5, 3) with 34 stays blank.
            const bool ring = d2 <= 30 && d2 >= 6;
            const bool tooth = d2 <= 49 && d2 > 30 && (x == 0 || y == 0 || x == y || x == -y);
            if (ring || tooth)
                dc->SetPixel(cx + x, cy + y, ink);
        }
    // Each row loses a pixel at both ends: row 0 covers x 30 to 36, row 3 only x 33.
    for (int row = 0; row < 4; ++row)
        for (int x = 30 + row; x <= 36 - row; ++x)
            dc->SetPixel(x, 9 + row, ink);
}

CLibraryFooter::CLibraryFooter(wxWindow* parent, wxWindowID id) : CSurfaceWindow(parent, id)
{
    m_slider = new wxSlider(this, kThumbnailSliderId, 0, 0, 100);
    m_search = new CSearchBox(this, kSearchId);
    m_count = new wxStaticText(this, kCountId, LoadWxString(10350), wxDefaultPosition, wxDefaultSize,
                               wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
    m_menuButton = new CLibraryMenuButton(this);
    // Every change of the slider's position, by pointer or keys, sets the cell size.
    auto slid = [this](wxCommandEvent&) {
        if (m_onSlider)
            m_onSlider(m_slider->GetValue());
    };
    m_slider->Bind(wxEVT_SLIDER, slid);
    m_search->GetEdit()->Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
        e.Skip();
        if (m_onSearch)
            m_onSearch(m_search->GetEdit()->GetValue().utf8_string());
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        LayoutControls();
    });
}

void CLibraryFooter::LayoutControls()
{
    const wxSize r = GetClientSize();
    m_smallSign = wxRect(wxPoint(8, 12), kSmallSign);
    // Half the height difference, (12 - 7) / 2 = 2, lifts the large sign to y 10, so both signs
    // share a centre line.
    m_largeSign = wxRect(wxPoint(r.x - kLargeSign.x - 8, 12 - (kLargeSign.y - kSmallSign.y) / 2), kLargeSign);
    // The slider's band is 20 pixels high from y 8; the toolkit draws no slider lower than its
    // trough and knob need at the screen's font and scale, so it may be given more, centred on
    // the band.
    const int sliderHeight = std::max(20, m_slider->GetBestSize().y);
    // GetRight is the last pixel inside the rectangle, hence the + 1. The slider starts at 17 + 8
    // = 25 and ends 8 pixels before the large sign: for a client width of 304 it is 280 - 17 - 16
    // = 247 wide. The clamp matters because wxWidgets reads a size of -1 as "default".
    m_slider->SetSize(m_smallSign.GetRight() + 1 + 8, std::max(0, 18 - sliderHeight / 2),
                      std::max(0, m_largeSign.x - (m_smallSign.GetRight() + 1) - 16), sliderHeight);
    m_search->SetSize(m_smallSign.GetRight() + 1 + 45, 36, std::max(0, r.x * 4 / 8), 20);
    m_count->SetSize(r.x - 68, 38, 60, 20);
    InvalidateRect(nullptr);
    Refresh(false);
}

void CLibraryFooter::SetCountText(const std::string& text)
{
    m_count->SetLabel(wxString::FromUTF8(text));
}

void CLibraryFooter::OnMenuButton()
{
    // A refused press also clears the pressed look, so the button cannot stay dark without a menu.
    if (!m_menuGate.MayOpen(m_menuButton->HasPressedLook(), SteadyMilliseconds())) {
        m_menuButton->SetPressedLook(false);
        return;
    }
    if (!m_buildMenu)
        return;
    m_menuButton->SetPressedLook(true);
    std::unique_ptr<wxMenu> menu = m_buildMenu();
    // The menu handler only records the command; 0 means nothing was chosen. PopupMenu returns
    // after the menu is dismissed, so the local captured by reference is still alive when the
    // handler writes it.
    int chosen = 0;
    menu->Bind(wxEVT_MENU, [&chosen](wxCommandEvent& e) {
        if (auto command = CommandFromWxId(e.GetId()))
            chosen = int(*command);
    });
    const wxPoint at = m_menuButton->GetPosition() + wxPoint(0, CLibraryMenuButton::kSize.y + 9);
    // Opened and Closed must bracket PopupMenu, as the gate judges the next press by them and by
    // the closing time.
    m_menuGate.Opened();
    PopupMenu(menu.get(), at);
    m_menuGate.Closed(SteadyMilliseconds());
    m_menuButton->SetPressedLook(false);
    // Run last, when the gate is closed and the button looks normal again, because a command may
    // open a modal dialog.
    if (chosen != 0 && m_runMenu)
        m_runMenu(chosen);
}

void CLibraryFooter::OnDraw(CDC* dc)
{
    const wxSize size = GetClientSize();
    dc->FillSolidRect(RECT{0, 0, size.x, size.y}, GetSysColor(COLOR_BTNFACE));
    // The small and the large picture sign: a framed landscape.
    for (const wxRect& sign : {m_smallSign, m_largeSign}) {
        // Both rectangles are empty until the first LayoutControls.
        if (sign.IsEmpty())
            continue;
        const RECT outer{sign.x, sign.y, sign.x + sign.width, sign.y + sign.height};
        dc->FillSolidRect(outer, RGB(90, 90, 90));
        const RECT inner{outer.left + 1, outer.top + 1, outer.right - 1, outer.bottom - 1};
        dc->FillSolidRect(inner, RGB(255, 255, 255));
        // The hill scales with the sign: height 7 gives 3 / 2 + 1 = 2 rows, height 12 gives 6 / 2
        // + 1 = 4.
        const int hill = sign.height / 2;
        dc->FillSolidRect(RECT{inner.left, inner.bottom - hill / 2 - 1, inner.right, inner.bottom},
                          RGB(90, 90, 90));
    }
}
