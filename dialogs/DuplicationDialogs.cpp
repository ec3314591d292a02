/*
 * Builds the two modal dialogs that ask how a selection is to be duplicated, and registers
 * functions that run them. Each constructor creates the controls, then calls its enabling method
 * once so that the greyed fields match the starting choices. OK leads wxWidgets to
 * TransferDataFromWindow, which checks the whole-number fields first, commits the measured ones
 * and stores the result in m_values only when everything was read. The registered functions return
 * a copy of those values, or nothing when the dialog was cancelled. In the linear dialog m_values
 * also records, while the dialog is open, how each direction's two fields are to be read.
 */
#include "dialogs/DuplicationDialogs.h"

#include "document/DocUserInteraction.h"
#include "platform/text/NumberText.h"
#include "platform/text/StringTable.h"
#include "platform/wx/DialogButtons.h"
#include "platform/wx/WxStringTable.h"
#include "view/controls/IntegerText.h"
#include "view/controls/NumberEdit.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <climits>

namespace {

// Linear Duplication
constexpr int kOneDirection = 1101;
constexpr int kTwoDirections = 1102;
// In these tables index 0 is the first direction and index 1 the second, so one loop can build and
// bind both boxes.
constexpr std::array<int, 2> kCountEdit{1103, 1110};
constexpr std::array<int, 2> kByDistance{1104, 1111};
constexpr std::array<int, 2> kByOffset{1105, 1112};
// The outer index is the direction and the inner one the field within it: kValueEdit[1][0] is
// 1115, the first value of the second direction.
constexpr std::array<std::array<int, 2>, 2> kValueLabel{{{1106, 1107}, {1113, 1114}}};
constexpr std::array<std::array<int, 2>, 2> kValueEdit{{{1108, 1109}, {1115, 1116}}};
constexpr int kStrDistance = 795;
constexpr int kStrAngle = 796;
constexpr int kStrOffsetX = 797;
constexpr int kStrOffsetY = 798;

// Circular Duplication
constexpr int kCopiesEdit = 1101;
// Both dialogs number their controls from 1101. The numbers may overlap because each dialog binds
// its handlers on itself and looks only at its own controls.
constexpr int kProportionally = 1102;
constexpr int kIncremental = 1103;
constexpr int kAngleEdit = 1104;
constexpr int kByCentre = 1075;
constexpr int kByDatum = 1076;
constexpr int kRotateCopies = 1105;
constexpr int kRingsEdit = 1106;
constexpr int kRadiusEdit = 106;
constexpr int kShiftEdit = 1108;
constexpr int kCentreX = 1109;
constexpr int kCentreY = 1110;
constexpr int kNextClick = 1111;

// Makes an edit for a plain whole number. It gets no document and no fixed-point value; its text
// is read back by ReadCount. ChangeValue sets the text without sending a text event.
CNumberEdit* IntegerEdit(wxWindow* parent, int id, int value)
{
    auto* edit = new CNumberEdit(parent, id, wxDefaultPosition, wxSize(70, -1));
    edit->ChangeValue(wxString::FromUTF8(FormatInteger(value)));
    return edit;
}

// Makes an edit for a length or an angle, as mode says. The document is attached before the value
// is set, so the edit already has it when the first value arrives.
CNumberEdit* FixedEdit(wxWindow* parent, int id, const CShapeDocument& document, int mode, Fixed value)
{
    auto* edit = new CNumberEdit(parent, id, wxDefaultPosition, wxSize(110, -1));
    edit->SetDocument(&document);
    edit->SetFixedValue(mode, value);
    return edit;
}

// A label and its field as one row of a two-column grid.
void AddRow(wxFlexGridSizer* grid, wxWindow* label, wxWindow* field)
{
    grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(field);
}

// The whole number of an integer field, or the message that keeps the dialog open with the
// field selected.
std::optional<int> ReadCount(CNumberEdit* edit, int minimum, int maximum)
{
    // The text is parsed as a long and stays optional, so CheckInteger judges unreadable text and
    // out-of-range numbers in one place.
    const std::optional<long> read = ReadWholeInt(edit->GetValue().utf8_string());
    if (const std::optional<DialogMessage> message = CheckInteger(read, minimum, maximum)) {
        AppUserInteraction().ShowMessage(message->id, message->text);
        edit->SetFocus();
        edit->SelectAll();
        return std::nullopt;
    }
    // Reaching this line relies on CheckInteger having given a message for an empty read. The
    // limits are ints, so a number within them fits the narrowing from long.
    return int(*read);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Linear Duplication

CLinearDupDlg::CLinearDupDlg(wxWindow* parent, const CShapeDocument& document)
    : wxDialog(parent, wxID_ANY, LoadWxString(11300))
{
    auto* fields = new wxBoxSizer(wxVERTICAL);
    // RadioRow fills this array with the buttons it creates, in the order of the list: [0] is one
    // direction, [1] is two.
    wxRadioButton* directions[2] = {};
    fields->Add(RadioRow(this, {},
                         {{kOneDirection, LoadWxString(11314)}, {kTwoDirections, LoadWxString(11315)}},
                         directions),
                0, wxBOTTOM, 8);
    directions[0]->SetValue(true);
    m_twoDirections = directions[1];

    for (std::size_t d = 0; d < 2; ++d) {
        auto* box =
            new wxStaticBoxSizer(wxVERTICAL, this, d == 0 ? LoadWxString(11301) : LoadWxString(11302));
        // The controls inside the box are children of the static box itself, as wxWidgets advises
        // for a wxStaticBoxSizer. Their command events still travel up to the dialog, where the
        // handlers are bound.
        wxWindow* area = box->GetStaticBox();
        auto* count = new wxBoxSizer(wxHORIZONTAL);
        count->Add(new wxStaticText(area, wxID_ANY, LoadWxString(11303)), 0,
                   wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
        m_count[d] = IntegerEdit(area, kCountEdit[d], 1);
        count->Add(m_count[d], 0, wxALIGN_CENTER_VERTICAL);
        box->Add(count, 0, wxALL, 4);
        box->Add(RadioRow(area, {},
                          {{kByDistance[d], LoadWxString(11316)}, {kByOffset[d], LoadWxString(11317)}},
                          m_kind[d].data()),
                 0, wxALL, 4);
        // The button, the labels and the field modes all start at distance and angle. They must
        // agree with m_values.byOffset, which SetByOffset compares against to decide whether to
        // convert.
        m_kind[d][0]->SetValue(true);
        auto* grid = new wxFlexGridSizer(2, 6, 6);
        for (std::size_t i = 0; i < 2; ++i) {
            // SetByOffset later swaps this text without laying out the dialog again, so the column
            // keeps the width it is given here.
            m_label[d][i] =
                new wxStaticText(area, kValueLabel[d][i], LoadWxString(i == 0 ? kStrDistance : kStrAngle),
                                 wxDefaultPosition, wxSize(70, -1));
            m_edit[d][i] = FixedEdit(area, kValueEdit[d][i], document,
                                     i == 0 ? CNumberField::kLength : CNumberField::kAngle, 0);
            AddRow(grid, m_label[d][i], m_edit[d][i]);
        }
        box->Add(grid, 0, wxALL, 4);
        fields->Add(box, 0, wxEXPAND | wxBOTTOM, 8);
        // The direction is captured by value because the handler runs long after the loop has
        // ended. The id limits each handler to one button: 1104 switches the first direction to
        // distance, 1111 the second.
        Bind(
            wxEVT_RADIOBUTTON, [this, d](wxCommandEvent&) { SetByOffset(d, false); }, kByDistance[d]);
        Bind(
            wxEVT_RADIOBUTTON, [this, d](wxCommandEvent&) { SetByOffset(d, true); }, kByOffset[d]);
    }
    SetSizerAndFit(WithOkCancelColumn(this, fields, "OK"));

    Bind(
        wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnDirections(); }, kOneDirection);
    Bind(
        wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnDirections(); }, kTwoDirections);
    // Setting a radio button from code sends no event, so the second direction's fields have to be
    // disabled by this direct call.
    OnDirections();
    m_count[0]->SetFocus();
    m_count[0]->SelectAll();
}

// Enables the second direction's controls only while two directions are chosen. Their contents are
// left alone, so switching to one direction and back shows the same numbers again.
void CLinearDupDlg::OnDirections()
{
    const bool two = m_twoDirections->GetValue();
    m_count[1]->Enable(two);
    for (std::size_t i = 0; i < 2; ++i) {
        m_kind[1][i]->Enable(two);
        m_label[1][i]->Enable(two);
        m_edit[1][i]->Enable(two);
    }
}

// Switches what a direction's two fields mean and converts their contents to match.
// m_values.byOffset holds the present meaning and is updated last, after the fields and labels
// have changed.
void CLinearDupDlg::SetByOffset(std::size_t d, bool byOffset)
{
    // Choosing the form already shown must do nothing: a second conversion would take an X offset
    // for a distance and a Y offset for an angle.
    if (m_values.byOffset[d] == byOffset)
        return;
    CNumberEdit* first = m_edit[d][0];
    CNumberEdit* second = m_edit[d][1];
    // Text still being typed is committed first, so the conversion starts from what the user sees
    // and not from an earlier value.
    first->Commit();
    second->Commit();
    if (byOffset) {
        // Both fields are read before either is overwritten, since each result depends on both.
        // The second field also changes its mode, from angle to length here and back in the other
        // branch.
        const LongPoint offset = OffsetOfDistance(first->GetFixedValue(), second->GetFixedValue());
        first->SetFixedValue(CNumberField::kLength, offset.x);
        second->SetFixedValue(CNumberField::kLength, offset.y);
    } else {
        Fixed distance = 0;
        Fixed angle = 0;
        DistanceOfOffset({first->GetFixedValue(), second->GetFixedValue()}, distance, angle);
        first->SetFixedValue(CNumberField::kLength, distance);
        second->SetFixedValue(CNumberField::kAngle, angle);
    }
    m_label[d][0]->SetLabel(LoadWxString(byOffset ? kStrOffsetX : kStrDistance));
    m_label[d][1]->SetLabel(LoadWxString(byOffset ? kStrOffsetY : kStrAngle));
    m_values.byOffset[d] = byOffset;
}

// Collects the fields into a copy and returns false, which keeps the dialog open, at the first
// count that fails. The copy starts from m_values because byOffset is kept there and is not read
// from the buttons.
bool CLinearDupDlg::TransferDataFromWindow()
{
    LinearDupValues values = m_values;
    values.twoDirections = m_twoDirections->GetValue();
    // With one direction only count[0] is checked, so a bad number in the disabled second field
    // cannot block OK; count[1] then keeps its earlier value.
    for (std::size_t d = 0; d < (values.twoDirections ? 2u : 1u); ++d) {
        const std::optional<int> count = ReadCount(m_count[d], kMinDuplicateCount, kMaxDuplicateCount);
        if (!count)
            return false;
        values.count[d] = *count;
    }
    for (std::size_t d = 0; d < 2; ++d) {
        m_edit[d][0]->Commit();
        m_edit[d][1]->Commit();
        const Fixed a = m_edit[d][0]->GetFixedValue();
        const Fixed b = m_edit[d][1]->GetFixedValue();
        // Only the pair that matches the direction's form is written. The other pair keeps what
        // m_values held, so a reader has to look at byOffset first.
        if (values.byOffset[d]) {
            values.offset[d] = {a, b};
        } else {
            values.distance[d] = a;
            values.angle[d] = b;
        }
    }
    m_values = values;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Circular Duplication

CCircleDupDlg::CCircleDupDlg(wxWindow* parent, const CShapeDocument& document)
    : wxDialog(parent, wxID_ANY, LoadWxString(11304))
{
    auto* fields = new wxBoxSizer(wxVERTICAL);
    auto* count = new wxBoxSizer(wxHORIZONTAL);
    count->Add(new wxStaticText(this, wxID_ANY, LoadWxString(11303)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
               6);
    m_copies = IntegerEdit(this, kCopiesEdit, 1);
    count->Add(m_copies, 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(count, 0, wxBOTTOM, 8);

    auto* distribute = new wxStaticBoxSizer(wxVERTICAL, this, LoadWxString(11305));
    wxWindow* area = distribute->GetStaticBox();
    wxRadioButton* kinds[2] = {};
    distribute->Add(RadioRow(area, {},
                             {{kProportionally, LoadWxString(11318)}, {kIncremental, LoadWxString(11319)}},
                             kinds),
                    0, wxALL, 4);
    kinds[0]->SetValue(true);
    m_incremental = kinds[1];
    auto* angleRow = new wxFlexGridSizer(2, 6, 6);
    // The angle starts at 360 degrees, a full turn, converted to the fixed-point form that the
    // edit takes.
    m_angle = FixedEdit(area, kAngleEdit, document, CNumberField::kAngle, IntToFixed(360));
    AddRow(angleRow, new wxStaticText(area, wxID_ANY, LoadWxString(10020)), m_angle);
    distribute->Add(angleRow, 0, wxALL, 4);
    fields->Add(distribute, 0, wxEXPAND | wxBOTTOM, 8);

    wxRadioButton* references[2] = {};
    fields->Add(RadioRow(this, LoadWxString(11306),
                         {{kByCentre, LoadWxString(11320)}, {kByDatum, LoadWxString(10014)}}, references),
                0, wxEXPAND | wxBOTTOM, 8);
    references[0]->SetValue(true);
    m_byDatum = references[1];
    m_rotate = new wxCheckBox(this, kRotateCopies, LoadWxString(11307));
    m_rotate->SetValue(true);
    fields->Add(m_rotate, 0, wxBOTTOM, 8);

    auto* rings = new wxStaticBoxSizer(wxVERTICAL, this, LoadWxString(11308));
    // From here area means the rings box, and further down the centre box; each control must be
    // created while area points at the box it belongs in.
    area = rings->GetStaticBox();
    auto* ringGrid = new wxFlexGridSizer(2, 6, 6);
    m_rings = IntegerEdit(area, kRingsEdit, 1);
    m_radius = FixedEdit(area, kRadiusEdit, document, CNumberField::kLength, 0);
    m_shift = FixedEdit(area, kShiftEdit, document, CNumberField::kAngle, 0);
    AddRow(ringGrid, new wxStaticText(area, wxID_ANY, LoadWxString(11309)), m_rings);
    AddRow(ringGrid, new wxStaticText(area, wxID_ANY, LoadWxString(11310)), m_radius);
    AddRow(ringGrid, new wxStaticText(area, wxID_ANY, LoadWxString(11311)), m_shift);
    rings->Add(ringGrid, 0, wxALL, 4);
    fields->Add(rings, 0, wxEXPAND | wxBOTTOM, 8);

    auto* centre = new wxStaticBoxSizer(wxVERTICAL, this, LoadWxString(11312));
    area = centre->GetStaticBox();
    auto* centreGrid = new wxFlexGridSizer(2, 6, 6);
    m_x = FixedEdit(area, kCentreX, document, CNumberField::kLength, 0);
    m_y = FixedEdit(area, kCentreY, document, CNumberField::kLength, 0);
    AddRow(centreGrid, new wxStaticText(area, wxID_ANY, "X:"), m_x);
    AddRow(centreGrid, new wxStaticText(area, wxID_ANY, "Y:"), m_y);
    centre->Add(centreGrid, 0, wxALL, 4);
    m_nextClick = new wxCheckBox(area, kNextClick, LoadWxString(11313));
    m_nextClick->SetValue(true);
    centre->Add(m_nextClick, 0, wxALL, 4);
    fields->Add(centre, 0, wxEXPAND);
    SetSizerAndFit(WithOkCancelColumn(this, fields, "OK"));

    Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnNextClick(); }, kNextClick);
    // The box was ticked from code, which sends no event, so this call disables X and Y to match.
    OnNextClick();
    m_copies->SetFocus();
    m_copies->SelectAll();
}

// X and Y can be typed only while the next-click box is clear; their numbers stay in place while
// disabled.
void CCircleDupDlg::OnNextClick()
{
    const bool typed = !m_nextClick->GetValue();
    m_x->Enable(typed);
    m_y->Enable(typed);
}

bool CCircleDupDlg::TransferDataFromWindow()
{
    const std::optional<int> copies = ReadCount(m_copies, kMinDuplicateCount, kMaxDuplicateCount);
    if (!copies)
        return false;
    // Any whole number of rings; none or fewer makes no copy.
    const std::optional<int> rings = ReadCount(m_rings, INT_MIN, INT_MAX);
    if (!rings)
        return false;
    // All five edits are committed before any is read, including X and Y when they are disabled.
    for (CNumberEdit* edit : {m_angle, m_radius, m_shift, m_x, m_y})
        edit->Commit();
    // Unlike the linear dialog, this one keeps no state in m_values while open, so each field is
    // filled afresh from the controls.
    CircularDupValues values;
    values.copies = *copies;
    values.proportional = !m_incremental->GetValue();
    values.angle = m_angle->GetFixedValue();
    values.byDatum = m_byDatum->GetValue();
    values.rotateCopies = m_rotate->GetValue();
    values.rings = *rings;
    values.radius = m_radius->GetFixedValue();
    values.shift = m_shift->GetFixedValue();
    values.nextClick = m_nextClick->GetValue();
    // The centre is filled in even when nextClick is set; the flag tells the caller which of the
    // two applies.
    values.centre = {m_x->GetFixedValue(), m_y->GetFixedValue()};
    m_values = values;
    return true;
}

// ---------------------------------------------------------------------------------------------

void InstallDuplicationDialogs()
{
    // The dialog lives on the stack for one call, and its values are copied into the returned
    // optional before it is destroyed. The parent window is looked up at each call, not at
    // installation.
    LinearDupDialog() = [](const CShapeDocument& document) -> std::optional<LinearDupValues> {
        CLinearDupDlg dialog(AppTopWindow(), document);
        if (dialog.ShowModal() != wxID_OK)
            return std::nullopt;
        return dialog.GetValues();
    };
    CircularDupDialog() = [](const CShapeDocument& document) -> std::optional<CircularDupValues> {
        CCircleDupDlg dialog(AppTopWindow(), document);
        if (dialog.ShowModal() != wxID_OK)
            return std::nullopt;
        return dialog.GetValues();
    };
}
