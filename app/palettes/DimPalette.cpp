#include "app/palettes/DimPalette.h"

#include "app/palettes/PaletteToolBar.h"
#include "view/controls/CustomMiniDockFrameWnd.h"
#include "view/controls/ChoiceDisplay.h"
#include "view/controls/EndmarksWnd.h"

#include "platform/text/StringTable.h"
#include "platform/wx/WxCmdUI.h"
#include "platform/wx/WxStringTable.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/settings.h>

#include <algorithm>

namespace {

constexpr CPaletteToolBar::CommandPicture kDimButtons[] = {
    {41104, 226}, {41105, 227}, {41106, 228}, {41107, 229}, {41108, 65008}, {41109, 231}, {41110, 232}, {41111, 233},
};

constexpr int kControlRowWidth = 56;

// The type list, which the view's update handler sets to the view's dimension type.
class CDimTypeChoice : public wxChoice, public CChoiceDisplay {
public:
    CDimTypeChoice(wxWindow* parent, wxWindowID id, const wxPoint& pos) : wxChoice(parent, id, pos) {}
    int GetChoice() const override { return GetSelection(); }
    void SetChoice(int index) override { SetSelection(index); }
};

} // namespace

CDimPalette::CDimPalette() : CFloatingPalette(kDimPaletteId) {}

bool CDimPalette::Create(wxWindow* frame)
{
    if (!CreateDockFrame(frame))
        return false;
    m_bar = new CPaletteToolBar(GetDockFrame()->GetClientWindow(), wxID_ANY, this);
    // Two to a row.
    if (!m_bar->AddPictureButtons(kDimButtons, [](int index) { return index % 2 == 1; }))
        return false;
    // Two rows for the children: the end marks above the chaining choice, then "Format". The
    // rows are separators wide enough to hold them.
    PaletteButton row;
    row.separator = true;
    row.separatorWidth = kControlRowWidth;
    row.command = kEndmarksId;
    m_bar->AddButton(row);
    PaletteButton rowEnd;
    rowEnd.separator = true;
    rowEnd.separatorWidth = 0;
    rowEnd.wrap = true;
    m_bar->AddButton(rowEnd);
    row.command = kFormatId;
    m_bar->AddButton(row);
    m_bar->AddButton(rowEnd);
    m_bar->Relayout();

    const RECT endRow = m_bar->GetItemRect(8);
    m_endmarks = new CEndmarksWnd(m_bar, RECT{endRow.left + 1, endRow.top + 2, endRow.left + 54, endRow.top + 16},
                                  kEndmarksId);
    m_endmarks->SetCommandSink([this](UINT command) { SendCommand(command); });

    m_chainMode = new CDimTypeChoice(m_bar, WxIdFromCommand(kChainModeId), wxPoint(endRow.left - 1, endRow.top + 18));
    for (UINT id = 1147; id <= 1149; ++id)
        m_chainMode->Append(LoadWxString(id));
    m_chainMode->SetSelection(0);
    m_chainMode->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    // At least the row's width, and as wide as GTK's list needs to show its longest choice
    // beside the arrow: the palette grows to hold it.
    const int choiceWidth = std::max(endRow.right + 2 - (endRow.left - 1), m_chainMode->GetBestSize().x);
    m_chainMode->SetSize(choiceWidth, -1);
    m_chainMode->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { SendCommand(kChainModeId); });
    m_chainMode->SetToolTip(wxString::FromUTF8(LoadString(kChainModeId)));

    // GTK's controls are taller than the rows of the tool buttons: the button goes below the
    // choice, and the bar grows to hold both.
    const wxRect choice = m_chainMode->GetRect();
    const RECT formatRow = m_bar->GetItemRect(10);
    m_format = new wxButton(m_bar, WxIdFromCommand(kFormatId), LoadWxString(1150),
                            wxPoint(formatRow.left, choice.GetBottom() + 3),
                            wxSize(formatRow.right - formatRow.left, -1), wxBU_EXACTFIT);
    m_format->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    m_format->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SendCommand(kFormatId); });
    m_format->SetToolTip(wxString::FromUTF8(LoadString(kFormatId)));
    m_endmarks->SetToolTip(wxString::FromUTF8(LoadString(kEndmarksId)));

    const wxSize bar = m_bar->GetMinSize();
    const wxSize grown(std::max(bar.x, choice.GetRight() + 2), m_format->GetRect().GetBottom() + 3);
    m_bar->SetMinSize(grown);
    m_bar->SetSize(grown);
    m_extended = true;
    AttachBar(m_bar);
    return true;
}
