/*
 * Draws a 3 x 3 grid control that tracks a press, and builds the dialog that holds two of them.
 * The control never changes its own cells: a completed press goes to the dialog as a button event,
 * the dialog passes the cell to the model, and SetGrid brings the model's answer back for drawing.
 * Every change of mode, datum or cell ends in UpdateControls, which sets what is shown and enabled
 * from the model.
 */
#include "dialogs/AlignmentOptionsDlg.h"

#include "platform/wx/DialogButtons.h"
#include "platform/wx/LabelWrap.h"
#include "platform/wx/WxStringTable.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

constexpr int kCellPitch = 20;
// The width the description and the hint are broken to.
constexpr int kTextWidth = 260;
// Three pitches of 20 plus one pixel, so that the closing line at 60 still fits.
constexpr int kPictureSize = 61;
constexpr int kSelectionGrid = 1101;
constexpr int kSelectionDatum = 1102;
// The button at index i stands for mode i + 1 of the model.
constexpr int kModeIds[] = {1103, 1104, 1105};
constexpr int kReferenceGrid = 1106;
constexpr int kReferenceDatum = 1107;

} // namespace

// ---------------------------------------------------------------------------------------------
// The grid

CAlignmentOptionsWnd::CAlignmentOptionsWnd(wxWindow* parent, wxWindowID id, const CAlignmentGrid& grid)
    : wxWindow(parent, id, wxDefaultPosition, wxSize(kPictureSize, kPictureSize)), m_grid(grid)
{
    // The system then erases nothing beforehand, so OnPaint has to fill the whole area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CAlignmentOptionsWnd::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CAlignmentOptionsWnd::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CAlignmentOptionsWnd::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CAlignmentOptionsWnd::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CAlignmentOptionsWnd::OnCaptureLost, this);
}

// Takes a copy of the cells and repaints at once: Refresh only marks the window, Update carries
// the painting out before returning.
void CAlignmentOptionsWnd::SetGrid(const CAlignmentGrid& grid)
{
    m_grid = grid;
    Refresh();
    wxWindow::Update();
}

// Cells count row by row from the top left. Cell 5 is column 2, row 1, so its square starts at
// (42, 22) and spans 42 to 58 across, leaving one pixel free beside the lines at 40 and 60.
wxRect CAlignmentOptionsWnd::CellSquare(int cell)
{
    return {kCellPitch * (cell % 3) + 2, kCellPitch * (cell / 3) + 2, 17, 17};
}

void CAlignmentOptionsWnd::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const bool enabled = IsEnabled();
    const wxColour ink = enabled ? *wxBLACK : wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    // The picture: the cell lines, and in each cell a mark at the point it stands for.
    dc.SetPen(wxPen(ink));
    for (int i = 0; i <= 3; ++i) {
        dc.DrawLine(i * kCellPitch, 0, i * kCellPitch, kPictureSize);
        dc.DrawLine(0, i * kCellPitch, kPictureSize, i * kCellPitch);
    }
    dc.SetBrush(wxBrush(ink));
    for (int cell = 0; cell < 9; ++cell) {
        // The mark moves 6 pixels further into its cell with each column: x is 4, 30 and 56, which
        // is left, middle and right in the cells. Rows work alike.
        const int x = kCellPitch * (cell % 3) + 4 + 6 * (cell % 3);
        const int y = kCellPitch * (cell / 3) + 4 + 6 * (cell / 3);
        dc.DrawRectangle(x, y, 2, 2);
    }
    // A disabled grid shows grey lines and marks but no set cells.
    if (!enabled)
        return;
    // Set cells inverted; the pressed one too while the press is live.
    dc.SetLogicalFunction(wxINVERT);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxBLACK_BRUSH);
    for (int cell = 0; cell < 9; ++cell) {
        const bool pressed = cell == m_cell && m_live;
        // The pressed cell shows the opposite of its stored state: an unset one is inverted, a set
        // one is drawn plain. Both tests agreeing means nothing to invert.
        if (m_grid.IsSet(cell) != pressed)
            dc.DrawRectangle(CellSquare(cell));
    }
}

void CAlignmentOptionsWnd::OnLeftDown(wxMouseEvent& event)
{
    // Uses the full 20-pixel pitch: a press at (45, 25) gives column 2, row 1, cell 5. Pixel 60,
    // the closing line, gives 3 and is refused.
    const int column = event.GetX() / kCellPitch;
    const int row = event.GetY() / kCellPitch;
    if (column < 0 || row < 0 || column >= 3 || row >= 3)
        return;
    m_cell = row * 3 + column;
    m_live = true;
    // With the capture, moves and the release still arrive here after the pointer has left the
    // control.
    if (!HasCapture())
        CaptureMouse();
    Refresh();
}

void CAlignmentOptionsWnd::OnMotion(wxMouseEvent& event)
{
    if (m_cell < 0)
        return;
    const bool inside = CellSquare(m_cell).Contains(event.GetPosition());
    // Repaints only when the pointer crosses the edge of the square, not on each move.
    if (inside != m_live) {
        m_live = inside;
        Refresh();
    }
}

void CAlignmentOptionsWnd::OnLeftUp(wxMouseEvent& event)
{
    if (m_cell < 0)
        return;
    // Brings m_live up to date with the point of release, which may differ from the last reported
    // move.
    OnMotion(event);
    // The press is copied and cleared before the event goes out: the dialog's handler calls
    // SetGrid, which paints immediately, and a cell still marked as pressed would be drawn the
    // wrong way round.
    const int cell = m_cell;
    const bool live = m_live;
    m_cell = -1;
    m_live = false;
    if (HasCapture())
        ReleaseMouse();
    Refresh();
    if (!live)
        return;
    wxCommandEvent toggled(wxEVT_BUTTON, GetId());
    toggled.SetEventObject(this);
    toggled.SetInt(cell);
    // Handled before this returns; m_grid changes only if the parent answers with SetGrid.
    GetParent()->GetEventHandler()->ProcessEvent(toggled);
}

// wxWidgets expects a window that captures the mouse to handle this event. The capture is already
// gone, so there is nothing to release, and no toggle is sent.
void CAlignmentOptionsWnd::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // The press is abandoned.
    m_cell = -1;
    m_live = false;
    Refresh();
}

// ---------------------------------------------------------------------------------------------
// The dialog

CAlignmentOptionsDlg::CAlignmentOptionsDlg(wxWindow* parent, const AlignmentSettings& settings)
    : wxDialog(parent, wxID_ANY, LoadWxString(10800)), m_model(settings)
{
    auto* fields = new wxBoxSizer(wxVERTICAL);
    const wxString kModes[] = {LoadWxString(10805), LoadWxString(10806), LoadWxString(10807)};
    fields->Add(new wxStaticText(this, wxID_ANY, LoadWxString(10801)), 0, wxBOTTOM, 4);
    for (int i = 0; i < 3; ++i) {
        // wxRB_GROUP on the first button starts the group that the next two join.
        m_modes[std::size_t(i)] = new wxRadioButton(this, kModeIds[i], kModes[i], wxDefaultPosition,
                                                    wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        fields->Add(m_modes[std::size_t(i)], 0, wxBOTTOM, 2);
    }
    // Modes run from 1 to 3 and the array from 0; the index is not checked, so the model must hold
    // a mode in that range.
    m_modes[std::size_t(m_model.GetMode() - 1)]->SetValue(true);
    // Two columns filled in pairs, selection left and reference right: labels, then grids, then
    // datum boxes.
    auto* grids = new wxFlexGridSizer(2, 6, 24);
    grids->Add(new wxStaticText(this, wxID_ANY, LoadWxString(10802)));
    m_referenceLabel = new wxStaticText(this, 1026, LoadWxString(10803));
    grids->Add(m_referenceLabel);
    m_selectionGrid = new CAlignmentOptionsWnd(this, kSelectionGrid, m_model.Grid(false));
    m_referenceGrid = new CAlignmentOptionsWnd(this, kReferenceGrid, m_model.Grid(true));
    grids->Add(m_selectionGrid);
    grids->Add(m_referenceGrid);
    m_selectionDatum = new wxCheckBox(this, kSelectionDatum, LoadWxString(10014));
    m_referenceDatum = new wxCheckBox(this, kReferenceDatum, LoadWxString(10014));
    m_selectionDatum->SetValue(m_model.HasDatum(false));
    m_referenceDatum->SetValue(m_model.HasDatum(true));
    grids->Add(m_selectionDatum);
    grids->Add(m_referenceDatum);
    fields->Add(grids, 0, wxTOP | wxBOTTOM, 8);
    // At least the room of the longest English texts; a longer text makes the dialog grow.
    m_description = new wxStaticText(this, 1127, "");
    m_description->SetMinSize(wxSize(kTextWidth, 48));
    m_hint = new wxStaticText(this, 1109, "");
    m_hint->SetMinSize(wxSize(kTextWidth, 32));
    fields->Add(m_description, 0, wxBOTTOM, 4);
    fields->Add(m_hint);
    // Receives the address of m_align, which UpdateControls uses, so this must come before the
    // first call of it below.
    SetSizerAndFit(WithOkCancelColumn(this, fields, LoadWxString(10804), &m_align));

    for (int i = 0; i < 3; ++i)
        Bind(
            wxEVT_RADIOBUTTON,
            [this, i](wxCommandEvent&) {
                // Only the button that is now chosen may set the mode.
                if (!m_modes[std::size_t(i)]->GetValue())
                    return;
                m_model.SetMode(i + 1);
                UpdateControls();
            },
            kModeIds[i]);
    for (const bool reference : {false, true}) {
        Bind(
            wxEVT_CHECKBOX,
            [this, reference](wxCommandEvent& event) {
                m_model.SetDatum(reference, event.IsChecked());
                UpdateControls();
            },
            reference ? kReferenceDatum : kSelectionDatum);
        Bind(
            wxEVT_BUTTON,
            [this, reference](wxCommandEvent& event) {
                // The integer is the cell that OnLeftUp put in the event. The model decides what
                // the click does, so the grid is given the model's cells afterwards rather than
                // toggling its own.
                m_model.ClickCell(reference, event.GetInt());
                GetGrid(reference)->SetGrid(m_model.Grid(reference));
                UpdateControls();
            },
            reference ? kReferenceGrid : kSelectionGrid);
    }
    UpdateControls();
}

// Safe to repeat after any change, as it reads all its state from the model and keeps none.
void CAlignmentOptionsDlg::UpdateControls()
{
    const bool reference = m_model.ShowsReference();
    m_referenceLabel->Show(reference);
    m_referenceDatum->Show(reference);
    m_referenceGrid->Show(reference);
    m_selectionGrid->Enable(m_model.IsGridEnabled(false));
    m_referenceGrid->Enable(m_model.IsGridEnabled(true));
    // The ink and the inverted cells depend on the enabled state, so both grids are painted anew.
    m_selectionGrid->Refresh();
    m_referenceGrid->Refresh();
    m_description->SetLabel(
        WrapLabelText(*m_description, wxString::FromUTF8(m_model.Description()), kTextWidth));
    m_hint->SetLabel(WrapLabelText(*m_hint, wxString::FromUTF8(m_model.Hint()), kTextWidth));
    // Comes after both labels are set, since their wrapped texts decide the room needed.
    GrowToFitLabels(this);
    m_align->Enable(m_model.CanAlign());
}
