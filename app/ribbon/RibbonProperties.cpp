#include "app/ribbon/RibbonProperties.h"

#include "app/MainFrame.h"
#include "app/palettes/PaletteHost.h"
#include "document/ZandrelDoc.h"
#include "platform/text/CodePage.h"
#include "platform/text/StringTable.h"
#include "platform/wx/WxCmdUI.h"
#include "platform/wx/WxStringTable.h"
#include "view/controls/AttribSettingsWnd.h"
#include "view/controls/EndmarksWnd.h"
#include "view/controls/LineWidthWnd.h"
#include "view/controls/NumberEdit.h"
#include "view/controls/NumberField.h"
#include "view/controls/ShowBmpWnd.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace {

// The page's paper: the ribbon's group area.
constexpr COLORREF kPageColor = RGB(250, 250, 250);

struct ChooserRow {
    UINT picture; // the swatch through the picture's masks
    UINT swatch;  // the swatch in a frame; a click pops the picker up
    UINT opacity; // the opacity; a click shows the opacity bar
    UINT plain, mask1, mask2;
};
constexpr ChooserRow kRows[] = {
    {41120, 1217, 41123, 248, 5095, 5095},
    {41124, 1218, 41127, 315, 5096, 5096},
    {41128, 1219, 41131, 247, 5097, 5098},
};
constexpr int kPropertyRowHeight = 24;

// The size and position fields of the coordinate panel, to the right of the choosers.
constexpr UINT kCmdAbsolute = 41174;
constexpr UINT kCmdRelative = 41175;
constexpr UINT kFirstSizeLabel = 41177; // six labels, then their six fields from 41183
constexpr UINT kFirstSizeField = 41183;
constexpr UINT kX = 41189;
constexpr UINT kY = 41190;
constexpr UINT kSelectPoint = 41191;
constexpr UINT kCmdApply = 41192;
constexpr UINT kXLabel = 1164;
constexpr UINT kYLabel = 1165;
constexpr int kPageWidth = 712;
// Where the absolute/relative column ends: what stands right of it moves over when the radio
// buttons' labels need more room than their places give (a wider font than they were laid out
// for).
constexpr int kRadioColumnRight = 286;
constexpr int kFieldRow[] = {4, 28, 52};

// The command of a click, sent to the main window as the palettes send theirs.
void SendToFrame(wxWindow* control, UINT command)
{
    wxWindow* frame = wxGetTopLevelParent(control);
    if (frame == nullptr)
        return;
    wxCommandEvent event(wxEVT_MENU, WxIdFromCommand(command));
    event.SetEventObject(control);
    frame->GetEventHandler()->ProcessEvent(event);
}

// The fields' places are 70 pixels wide; where a length with its unit needs more, each field
// widens and what stands right of it moves over.
constexpr int kFieldWidth = 70;
constexpr int kFieldRights[] = {412, 538, 632};

// Whether the command is one of the page's text fields: the six size fields, X and Y.
bool IsField(UINT command)
{
    return (command >= kFirstSizeField && command < kFirstSizeField + 6) || command == kX || command == kY;
}

// A control's rectangle moved right by `shift` if it stands right of the radio buttons' column,
// and by `widen` for every field column left of it; a field's own column grows by `widen`.
RECT PlacedRect(RECT r, int shift, int widen, bool field = false)
{
    if (r.left < kRadioColumnRight)
        return r;
    int move = shift;
    for (const int right : kFieldRights)
        if (right <= r.left)
            move += widen;
    r.left += move;
    r.right += move + (field ? widen : 0);
    return r;
}

// Sets a control left of the coordinate panel on its place.
wxWindow* PlaceControl(wxWindow* control, UINT command)
{
    const RECT r = CRibbonProperties::ControlRect(command);
    control->SetSize(r.left, r.top, r.right - r.left, r.bottom - r.top);
    return control;
}

} // namespace

RECT CRibbonProperties::ControlRect(UINT command)
{
    for (int r = 0; r < 3; ++r) {
        const int y = 2 + kPropertyRowHeight * r;
        if (command == kRows[r].picture)
            return {4, y, 28, y + 22};
        if (command == kRows[r].swatch)
            return {30, y, 62, y + 22};
        if (command == kRows[r].opacity)
            return {64, y, 96, y + 22};
    }
    switch (command) {
    case 41132:
        return {102, 4, 198, 22};
    case 41133:
        return {102, 28, 198, 46};
    case 41134:
        return {102, 52, 155, 66};
    case kCmdAbsolute:
        return {212, 4, 282, 22};
    case kCmdRelative:
        return {212, 28, 282, 46};
    case kX:
    case kY: {
        const int y = kFieldRow[command - kX];
        return {562, y, 562 + kFieldWidth, y + 20};
    }
    case kXLabel:
    case kYLabel: {
        const int y = kFieldRow[command - kXLabel] + 2;
        return {544, y, 558, y + 16};
    }
    case kSelectPoint:
        return {638, 4, 708, 26};
    case kCmdApply:
        return {638, 30, 708, 52};
    default:
        break;
    }
    // Two columns of three size rows: the second column's rows are shown only for shapes with
    // more than three values.
    if (command >= kFirstSizeLabel && command < kFirstSizeField + 6) {
        const bool field = command >= kFirstSizeField;
        const int k = int(command - (field ? kFirstSizeField : kFirstSizeLabel));
        const int x = k < 3 ? 292 : 418;
        const int y = kFieldRow[k % 3];
        return field ? RECT{x + 50, y, x + 50 + kFieldWidth, y + 20} : RECT{x, y + 2, x + 48, y + 18};
    }
    return {0, 0, 0, 0};
}

CRibbonProperties::CRibbonProperties(wxWindow* ribbon) : wxPanel(ribbon, wxID_ANY)
{
    SetBackgroundColour(wxColour(GetRValue(kPageColor), GetGValue(kPageColor), GetBValue(kPageColor)));
    // The page's own 13-pixel font, which its controls inherit: the system's font neither
    // moves them nor outgrows them.
    SetFont(wxFont(wxFontInfo(wxSize(0, 13))));
    for (const ChooserRow& row : kRows) {
        auto* picture = new CAttribSettingsWnd(this, row.picture, row.plain, row.plain, row.mask1, row.mask2,
                                               kPageColor, 0);
        PlaceControl(picture, row.picture);
        picture->FixSwatchRect();
        auto* swatch = new CAttribSettingsWnd(this, row.swatch, 5100, 5100, 5101, 5101, kPageColor, 0);
        PlaceControl(swatch, row.swatch);
        swatch->SetRectangleDisplay(RECT{5, 5, 27, 17});
        auto* opacity = new CAttribSettingsWnd(this, row.opacity, 5103, 5103, 5102, 5102, kPageColor, 1);
        PlaceControl(opacity, row.opacity);
    }
    // A click on the line width or line style asks for its picker, as the page's clicks do.
    const auto clickable = [](wxWindow* control) {
        control->Bind(wxEVT_LEFT_DOWN, [control](wxMouseEvent&) {
            if (!control->IsEnabled())
                return;
            wxCommandEvent event(wxEVT_MENU, control->GetId());
            event.SetEventObject(control);
            control->GetEventHandler()->ProcessEvent(event);
        });
    };
    auto* width = new CLineWidthWnd(this, WxIdFromCommand(41132));
    PlaceControl(width, 41132);
    clickable(width);
    auto* style = new CShowBmpWnd(this, WxIdFromCommand(41133));
    PlaceControl(style, 41133);
    clickable(style);
    const RECT marks = ControlRect(41134);
    new CEndmarksWnd(this, marks, 41134);
    const int right = AddCoordinateControls();
    SetSize(wxSize(right, 3 * kPropertyRowHeight + 4));
    SetMinSize(wxSize(right, 3 * kPropertyRowHeight + 4));
    Hide();
}

int CRibbonProperties::AddCoordinateControls()
{
    // The update handlers check one of the two; a click goes to the drawing window.
    const std::pair<UINT, wxString> radios[] = {{kCmdAbsolute, LoadWxString(10700)},
                                                {kCmdRelative, LoadWxString(10701)}};
    int shift = 0;
    for (const auto& [command, text] : radios) {
        auto* radio = new wxRadioButton(this, WxIdFromCommand(command), text, wxDefaultPosition,
                                        wxDefaultSize, command == kCmdAbsolute ? wxRB_GROUP : 0);
        const RECT r = ControlRect(command);
        shift = std::max(shift, radio->GetBestSize().x - int(r.right - r.left));
        radio->SetToolTip(wxString::FromUTF8(LoadString(command)));
        radio->Bind(wxEVT_RADIOBUTTON,
                    [radio, command = command](wxCommandEvent&) { SendToFrame(radio, command); });
    }
    for (const auto& [command, text] : radios) {
        RECT r = ControlRect(command);
        r.right += shift;
        GetControl(command)->SetSize(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    // The fields widen to the widest length of the active drawing once they are shown.
    m_shift = shift;
    m_widen = 0;
    for (const int x : {206, kRadioColumnRight, 538})
        Place(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxSize(2, 3 * kPropertyRowHeight - 4),
                               wxLI_VERTICAL),
              RECT{x, 4, x + 2, 4 + 3 * kPropertyRowHeight - 4}, false);
    const wxString labels[] = {LoadWxString(10702), LoadWxString(10027), LoadWxString(10028), "4", "5", "6"};
    for (UINT k = 0; k < 6; ++k) {
        // The labels and which rows show follow the selected shape.
        auto* label = new wxStaticText(this, WxIdFromCommand(kFirstSizeLabel + k), labels[k],
                                       wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
        Place(label, kFirstSizeLabel + k)->Show(k < 2);
        Place(AddField(kFirstSizeField + k), kFirstSizeField + k)->Show(k < 2);
    }
    Place(new wxStaticText(this, wxID_ANY, "X", wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT), kXLabel);
    Place(new wxStaticText(this, wxID_ANY, "Y", wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT), kYLabel);
    Place(AddField(kX), kX);
    Place(AddField(kY), kY);
    const std::pair<UINT, wxString> buttons[] = {{kSelectPoint, LoadWxString(10029)},
                                                 {kCmdApply, LoadWxString(10016)}};
    for (const auto& [command, text] : buttons) {
        auto* button = new wxButton(this, WxIdFromCommand(command), text, wxDefaultPosition, wxDefaultSize,
                                    wxBU_EXACTFIT);
        Place(button, command);
        button->SetToolTip(wxString::FromUTF8(LoadString(command)));
        button->Bind(wxEVT_BUTTON, [this, button, command = command](wxCommandEvent&) {
            // A value typed into the field that still has the focus counts.
            if (auto* field = dynamic_cast<wxTextCtrl*>(wxWindow::FindFocus());
                field != nullptr && field->GetParent() == this)
                ReportField(field);
            SendToFrame(button, command);
        });
    }
    // Hidden windows get no update requests of their own at idle time, yet the update handlers
    // decide which of the size rows are shown.
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        event.Skip();
        if (!IsShown())
            return;
        WidenFieldsAsShown();
        for (UINT command = kFirstSizeLabel; command < kFirstSizeField + 6; ++command)
            if (wxWindow* control = GetControl(command); control != nullptr && !control->IsShown())
                control->UpdateWindowUI();
        // A field nothing feeds (no drawing is open) shows nothing rather than the last values.
        for (UINT command = kFirstSizeField; command <= kY; ++command)
            if (auto* field = dynamic_cast<wxTextCtrl*>(GetControl(command));
                field != nullptr && !field->IsEnabled() && !field->IsEmpty())
                field->ChangeValue(wxString());
    });
    // Enter in a field neither applies nor closes anything: the page is no dialog to end.
    Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& event) {
        if (event.GetKeyCode() != WXK_RETURN && event.GetKeyCode() != WXK_NUMPAD_ENTER)
            event.Skip();
    });
    return PageWidth();
}

wxWindow* CRibbonProperties::Place(wxWindow* control, UINT command)
{
    return Place(control, ControlRect(command), IsField(command));
}

wxWindow* CRibbonProperties::Place(wxWindow* control, const RECT& laidOut, bool field)
{
    m_placed.push_back({control, laidOut, field});
    SetPlacedSize(m_placed.back());
    return control;
}

void CRibbonProperties::SetPlacedSize(const Placed& placed)
{
    const RECT r = PlacedRect(placed.laidOut, m_shift, m_widen, placed.field);
    placed.control->SetSize(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

int CRibbonProperties::PageWidth() const
{
    return PlacedRect(RECT{kPageWidth, 0, kPageWidth, 0}, m_shift, m_widen).left;
}

void CRibbonProperties::WidenFieldsAsShown()
{
    // The widest length follows the active drawing's units, places and scale; a text box
    // measures its frame and padding fully only once it is on the screen. The fields widen
    // when the widest length needs more room than they have, and do not narrow again, so that
    // the page does not move under the pointer.
    auto* field = dynamic_cast<wxTextCtrl*>(GetControl(kX));
    if (field == nullptr || !field->IsShownOnScreen())
        return;
    const auto* frame = dynamic_cast<CMainFrame*>(wxGetTopLevelParent(this));
    const CZandrelDoc* document = frame != nullptr ? frame->GetActiveDrawing() : nullptr;
    const std::string widest = document != nullptr ? WidestLengthText(*document) : std::string();
    if (widest.empty() || widest == m_widestMeasured)
        return;
    m_widestMeasured = widest;
    const int needed = CNumberEdit::WidthForText(*field, wxString::FromUTF8(ToUtf8(widest)));
    if (needed - kFieldWidth <= m_widen)
        return;
    m_widen = needed - kFieldWidth;
    for (const Placed& placed : m_placed)
        SetPlacedSize(placed);
    SetMinSize(wxSize(PageWidth(), GetMinSize().y));
    SetSize(wxSize(PageWidth(), GetSize().y));
    InvalidateBestSize();
    // The ribbon gives the page its new width.
    GetParent()->SendSizeEvent();
}

wxTextCtrl* CRibbonProperties::AddField(UINT command)
{
    auto* field = new wxTextCtrl(this, WxIdFromCommand(command), wxEmptyString, wxDefaultPosition,
                                 wxDefaultSize, wxBORDER_STATIC);
    // A field that loses the focus hands its text to the drawing window through the main window.
    field->Bind(wxEVT_KILL_FOCUS, &CRibbonProperties::OnFieldKillFocus, this);
    return field;
}

CRibbonProperties::~CRibbonProperties()
{
    // The fields go after this part of the page: a focus change then must not reach it.
    for (UINT command = kFirstSizeField; command <= kY; ++command)
        if (wxWindow* field = GetControl(command))
            field->Unbind(wxEVT_KILL_FOCUS, &CRibbonProperties::OnFieldKillFocus, this);
}

void CRibbonProperties::OnFieldKillFocus(wxFocusEvent& event)
{
    event.Skip();
    if (auto* field = dynamic_cast<wxTextCtrl*>(event.GetEventObject()))
        ReportField(field);
}

void CRibbonProperties::ReportField(wxTextCtrl* field)
{
    if (IsBeingDeleted())
        return;
    wxWindow* frame = wxGetTopLevelParent(this);
    if (auto* host = dynamic_cast<CPaletteHost*>(frame); host != nullptr && !frame->IsBeingDeleted())
        host->OnResizeFieldKillFocus(CommandFromWxId(field->GetId()).value_or(0),
                                     field->GetValue().utf8_string());
}

wxWindow* CRibbonProperties::GetControl(UINT command) const
{
    return FindWindowById(WxIdFromCommand(command), this);
}
