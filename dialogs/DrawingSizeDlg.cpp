/*
 * Lets the user choose a drawing's size in pages on a clickable grid, and its position by typed
 * coordinates. The grid window turns mouse points into page counts through CDrawingSizeGrid and
 * reports a change to its dialog as a button event, upon which the size texts are renewed. Both
 * dialogs collect their results in TransferDataFromWindow, which wxDialog calls on OK, and the
 * installed hooks return them, or an empty optional on cancel.
 */
#include "dialogs/DrawingSizeDlg.h"

#include "document/DocUserInteraction.h"
#include "platform/text/StringTable.h"
#include "platform/wx/DialogButtons.h"
#include "platform/wx/WxStringTable.h"
#include "view/controls/NumberEdit.h"

#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

constexpr int kGridId = 2001;
constexpr int kInchesText = 1101;
constexpr int kCentimetresText = 1102;
constexpr int kDownFirst = 1103;
constexpr int kAcrossFirst = 1104;
constexpr int kLastPageFirst = 1105;
constexpr int kRegistrationMarks = 1107;
// These ids repeat some of those above. That does no harm, as the two sets are used in different
// dialogs.
constexpr int kLeftEdit = 1101;
constexpr int kTopEdit = 1102;
constexpr int kLeftUnit = 1103;
constexpr int kTopUnit = 1104;
constexpr UINT kIdsOutsideDrawing = 1030;

} // namespace

CDrawingSizeWnd::CDrawingSizeWnd(wxWindow* parent, wxWindowID id, const DrawingSizeValues& values,
                                 const wxSize& size)
    : wxWindow(parent, id, wxDefaultPosition, size, wxBORDER_SIMPLE | wxFULL_REPAINT_ON_RESIZE),
      m_grid(values)
{
    // OnPaint fills the whole window itself, so the background is not erased separately, which
    // would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_SIZE, &CDrawingSizeWnd::OnSize, this);
    Bind(wxEVT_PAINT, &CDrawingSizeWnd::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CDrawingSizeWnd::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CDrawingSizeWnd::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CDrawingSizeWnd::OnLeftUp, this);
    // wxWidgets requires a window that captures the mouse to handle losing it. The capture is
    // already gone here, so only the drag is ended.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_dragging = false; });
    // Gives the grid its cell size from the start, without waiting for a first size event.
    const wxSize client = GetClientSize();
    m_grid.Resize(client.x, client.y);
}

void CDrawingSizeWnd::OnSize(wxSizeEvent& event)
{
    const wxSize client = GetClientSize();
    m_grid.Resize(client.x, client.y);
    event.Skip();
}

void CDrawingSizeWnd::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.SetBackground(*wxLIGHT_GREY_BRUSH);
    dc.Clear();
    const int cw = m_grid.GetCellWidth();
    const int ch = m_grid.GetCellHeight();
    // With cells 20 wide, 12 pages at most and 3 chosen, the white area ends at x = 240 and the
    // black one at x = 60.
    const int right = m_grid.GetMaxAcross() * cw;
    const int bottom = m_grid.GetMaxDown() * ch;
    const DrawingSizeValues& values = m_grid.GetValues();
    const int chosenRight = values.across * cw;
    const int chosenBottom = values.down * ch;
    // Without a pen the rectangles are plain fills; the grid lines are drawn over them afterwards.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(0, 0, right, bottom);
    dc.SetBrush(*wxBLACK_BRUSH);
    dc.DrawRectangle(0, 0, chosenRight, chosenBottom);
    dc.SetPen(*wxBLACK_PEN);
    // The lines include the closing edge, so 12 cells take 13 lines. The loops step by the cell
    // size, which must be at least 1 for them to end.
    for (int x = 0; x <= right; x += cw)
        dc.DrawLine(x, 0, x, bottom);
    for (int y = 0; y <= bottom; y += ch)
        dc.DrawLine(0, y, right, y);
    // The chosen pages show inverted, white lines on black; drawn so, since the toolkit's
    // inverting mode composes on GTK 3 instead of inverting.
    dc.SetPen(*wxWHITE_PEN);
    // Stops short of the chosen edge: with 3 cells of 20 the white lines are at 0, 20 and 40, and
    // the line at 60 stays black.
    for (int x = 0; x < chosenRight; x += cw)
        dc.DrawLine(x, 0, x, chosenBottom);
    for (int y = 0; y < chosenBottom; y += ch)
        dc.DrawLine(0, y, chosenRight, y);
}

void CDrawingSizeWnd::OnLeftDown(wxMouseEvent& event)
{
    // The capture keeps motion and release coming when the pointer leaves the window. Capturing
    // twice is an error in wxWidgets, hence the test.
    if (!HasCapture())
        CaptureMouse();
    Apply(event.GetPosition());
    m_dragging = true;
}

void CDrawingSizeWnd::OnMotion(wxMouseEvent& event)
{
    // Points outside the drag area are passed over, so the last counts stay while the pointer is
    // there.
    if (m_dragging && m_grid.IsInDragArea(event.GetX(), event.GetY()))
        Apply(event.GetPosition());
}

void CDrawingSizeWnd::OnLeftUp(wxMouseEvent&)
{
    // A release without a drag belongs to a press made elsewhere or to a capture that was lost.
    if (!m_dragging)
        return;
    if (HasCapture())
        ReleaseMouse();
    m_dragging = false;
}

void CDrawingSizeWnd::Apply(const wxPoint& point)
{
    // A move within the same cell changes no count, so it causes neither a repaint nor an event.
    if (!m_grid.ApplyPoint(point.x, point.y))
        return;
    Refresh();
    wxCommandEvent changed(wxEVT_BUTTON, GetId());
    changed.SetEventObject(this);
    // The event is handled before this returns. As a command event it travels up to the parent,
    // where the dialog has bound it by the grid's id.
    ProcessWindowEvent(changed);
}

CDrawingSizeDlg::CDrawingSizeDlg(wxWindow* parent, const DrawingSizeValues& values)
    : wxDialog(parent, wxID_ANY, LoadWxString(11250)), m_values(values)
{
    auto* fields = new wxBoxSizer(wxVERTICAL);
    m_gridWindow = new CDrawingSizeWnd(this, kGridId, values, wxSize(260, 180));
    fields->Add(m_gridWindow, 0, wxBOTTOM, 6);
    m_inches = new wxStaticText(this, kInchesText, "");
    m_centimetres = new wxStaticText(this, kCentimetresText, "");
    fields->Add(m_inches);
    fields->Add(m_centimetres, 0, wxBOTTOM, 8);
    wxRadioButton* order[2] = {};
    fields->Add(
        RadioRow(this, {}, {{kDownFirst, LoadWxString(11257)}, {kAcrossFirst, LoadWxString(11258)}}, order),
        0, wxBOTTOM, 6);
    // RadioRow has filled the array in the order of the entries given. A print order of 1 selects
    // across first, and any other value selects down first.
    m_downFirst = order[0];
    m_acrossFirst = order[1];
    (values.printOrder == 1 ? m_acrossFirst : m_downFirst)->SetValue(true);
    m_lastPageFirst = new wxCheckBox(this, kLastPageFirst, LoadWxString(11251));
    m_lastPageFirst->SetValue(values.lastPageFirst);
    m_registrationMarks = new wxCheckBox(this, kRegistrationMarks, LoadWxString(11252));
    m_registrationMarks->SetValue(values.registrationMarks);
    fields->Add(m_lastPageFirst, 0, wxBOTTOM, 4);
    fields->Add(m_registrationMarks);
    // The id limits this to the grid's events, since the OK and Cancel buttons send wxEVT_BUTTON
    // too.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { UpdateSizeTexts(); }, kGridId);
    SetSizerAndFit(WithOkCancelColumn(this, fields, "OK"));
    UpdateSizeTexts();
}

void CDrawingSizeDlg::UpdateSizeTexts()
{
    const CDrawingSizeGrid& grid = m_gridWindow->GetGrid();
    // A label is set only when its text differs, which spares needless redrawing during a drag.
    for (auto [label, text] :
         {std::pair{m_inches, grid.GetInchesText()}, std::pair{m_centimetres, grid.GetCentimetresText()}})
        if (label->GetLabel() != wxString::FromUTF8(text))
            label->SetLabel(wxString::FromUTF8(text));
}

bool CDrawingSizeDlg::TransferDataFromWindow()
{
    // This replaces the whole struct, so it has to come first. The print order and the two check
    // boxes are not followed by the grid and are put in after it.
    m_values = m_gridWindow->GetGrid().GetValues();
    m_values.printOrder = m_acrossFirst->GetValue() ? 1 : 0;
    m_values.lastPageFirst = m_lastPageFirst->GetValue();
    m_values.registrationMarks = m_registrationMarks->GetValue();
    return true;
}

CPositionDlg::CPositionDlg(wxWindow* parent, const CZandrelDoc& document)
    : wxDialog(parent, wxID_ANY, LoadWxString(11253)), m_model(document)
{
    auto* grid = new wxFlexGridSizer(3, 6, 8);
    const wxString unit = wxString::FromUTF8(m_model.GetUnitLabel());
    m_leftEdit = new CNumberEdit(this, kLeftEdit, wxDefaultPosition, wxSize(90, -1));
    m_topEdit = new CNumberEdit(this, kTopEdit, wxDefaultPosition, wxSize(90, -1));
    grid->Add(new wxStaticText(this, wxID_ANY, LoadWxString(11254)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_leftEdit);
    grid->Add(new wxStaticText(this, kLeftUnit, unit), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxStaticText(this, wxID_ANY, LoadWxString(11255)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_topEdit);
    grid->Add(new wxStaticText(this, kTopUnit, unit), 0, wxALIGN_CENTER_VERTICAL);
    m_leftEdit->SetDouble(m_model.GetLeft());
    m_topEdit->SetDouble(m_model.GetTop());
    SetSizerAndFit(WithOkCancelColumn(this, grid, LoadWxString(11256)));
    m_leftEdit->SetFocus();
}

bool CPositionDlg::TransferDataFromWindow()
{
    // An empty result means the position is refused. Returning false then keeps the dialog open
    // with the typed values, and m_offset is not changed.
    const std::optional<LongPoint> offset =
        m_model.ComputeOffset(m_leftEdit->GetDouble(), m_topEdit->GetDouble());
    if (!offset) {
        AppUserInteraction().ShowMessage(kIdsOutsideDrawing, LoadString(kIdsOutsideDrawing));
        return false;
    }
    m_offset = *offset;
    return true;
}

// The parent window is looked up at each call, not when the hooks are installed.
void InstallDrawingSizeAndPositionDialogs()
{
    DrawingSizeDialog() = [](const DrawingSizeValues& values) -> std::optional<DrawingSizeValues> {
        CDrawingSizeDlg dialog(AppTopWindow(), values);
        if (dialog.ShowModal() != wxID_OK)
            return std::nullopt;
        return dialog.GetValues();
    };
    PositionDialog() = [](const CZandrelDoc& document) -> std::optional<LongPoint> {
        CPositionDlg dialog(AppTopWindow(), document);
        if (dialog.ShowModal() != wxID_OK)
            return std::nullopt;
        return dialog.GetOffset();
    };
}
