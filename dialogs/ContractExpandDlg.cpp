/*
 * Runs the Contract and Expand dialog on a CContractExpandModel and installs the transform
 * dialogs. An edit goes from its field to the model, and ShowTexts then brings both fields, the
 * check box and the link mark back in line with it, so the model alone decides what is shown.
 * InstallTransformDialogs fills four hooks with functions that each run a modal dialog and report
 * whether, or what, the user confirmed.
 */
#include "dialogs/ContractExpandDlg.h"

#include "dialogs/AlignmentOptionsDlg.h"
#include "dialogs/MoveObjectDlg.h"
#include "dialogs/RotateOptionsDlg.h"
#include "document/DocUserInteraction.h"
#include "platform/text/StringTable.h"
#include "platform/wx/DialogButtons.h"
#include "platform/wx/WxStringTable.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

constexpr int kContractXEdit = 1176;
constexpr int kContractYEdit = 1177;
constexpr int kLinkedBox = 1175;
constexpr int kStrEnterNumber = 61713;

} // namespace

// The title comes from a temporary model because the base class is built before m_model exists.
CContractExpandDlg::CContractExpandDlg(wxWindow* parent, bool contract)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8(CContractExpandModel(contract).GetTitle())),
      m_model(contract)
{
    auto* fields = new wxBoxSizer(wxVERTICAL);
    fields->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(m_model.GetPrompt())), 0, wxBOTTOM, 6);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* grid = new wxFlexGridSizer(2, 6, 6);
    m_x = new wxTextCtrl(this, kContractXEdit, "", wxDefaultPosition, wxSize(80, -1));
    m_y = new wxTextCtrl(this, kContractYEdit, "", wxDefaultPosition, wxSize(80, -1));
    grid->Add(new wxStaticText(this, wxID_ANY, "X:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_x);
    grid->Add(new wxStaticText(this, wxID_ANY, "Y:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_y);
    row->Add(grid);
    // The link mark: a bracket joining the two fields while they are linked.
    m_linkMark = new wxStaticText(this, wxID_ANY, "]");
    m_linkMark->SetFont(m_linkMark->GetFont().Scaled(2.0f));
    row->Add(m_linkMark, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 4);
    fields->Add(row, 0, wxBOTTOM, 6);
    m_linked = new wxCheckBox(this, kLinkedBox, LoadWxString(11050));
    fields->Add(m_linked);
    SetSizerAndFit(WithOkCancelColumn(this, fields, "OK"));

    ShowTexts();
    Bind(
        wxEVT_TEXT, [this](wxCommandEvent&) { OnEdit(false); }, kContractXEdit);
    Bind(
        wxEVT_TEXT, [this](wxCommandEvent&) { OnEdit(true); }, kContractYEdit);
    Bind(
        wxEVT_CHECKBOX,
        [this](wxCommandEvent&) {
            m_model.SetLinked(m_linked->GetValue());
            ShowTexts();
        },
        kLinkedBox);
    // This handler replaces the default one, as the event isn't skipped, so it has to close the
    // dialog itself.
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            // What was typed stays for the next time, even on Cancel.
            m_model.Cancel();
            EndModal(wxID_CANCEL);
        },
        wxID_CANCEL);
    m_x->SetFocus();
    m_x->SelectAll();
}

void CContractExpandDlg::OnEdit(bool y)
{
    if (m_showing)
        return;
    // With the fields linked, typing in one can change the other's text too, so both are shown
    // again.
    m_model.Type(y, (y ? m_y : m_x)->GetValue().utf8_string());
    ShowTexts();
}

void CContractExpandDlg::ShowTexts()
{
    m_showing = true;
    for (const bool y : {false, true}) {
        wxTextCtrl* edit = y ? m_y : m_x;
        const wxString text = wxString::FromUTF8(m_model.GetText(y));
        // Equal text isn't written again, since that could move the caret while the user types.
        // ChangeValue, unlike SetValue, sends no text event.
        if (edit->GetValue() != text)
            edit->ChangeValue(text);
    }
    m_linked->SetValue(m_model.IsLinked());
    m_linkMark->Show(m_model.IsLinked());
    m_showing = false;
}

// wxWidgets calls this on OK; returning false keeps the dialog open after the message, so the
// entry can be corrected.
bool CContractExpandDlg::TransferDataFromWindow()
{
    if (m_model.Ok())
        return true;
    AppUserInteraction().ShowMessage(kStrEnterNumber, LoadString(kStrEnterNumber));
    return false;
}

void InstallTransformDialogs()
{
    // Unlike the other three hooks, this one reports only whether OK was pressed; the factors
    // aren't passed back through it.
    ContractExpandDialog() = [](bool contract) {
        CContractExpandDlg dialog(AppTopWindow(), contract);
        return dialog.ShowModal() == wxID_OK;
    };
    RotateOptionsDialog() = [](std::int32_t angleUnits, Fixed angle) -> std::optional<RotateOptionsChoice> {
        // The hook receives the units first, while the dialog's constructor takes the angle first.
        CRotateOptionsDlg dialog(AppTopWindow(), angle, angleUnits, 2);
        if (dialog.ShowModal() != wxID_OK)
            return std::nullopt;
        const CRotateOptionsModel& model = dialog.GetModel();
        // model refers into the dialog, so the choice is built here, before the dialog is
        // destroyed.
        return RotateOptionsChoice{model.ReadAngle(), model.clockwise, model.about};
    };
    MoveObjectDialog() = [](CZandrelView& view, const LongPoint& origin) -> std::optional<MoveObjectChoice> {
        CMoveObjectDlg dialog(AppTopWindow(), view, origin);
        if (dialog.ShowModal() != wxID_OK)
            return std::nullopt;
        return dialog.GetChoice();
    };
    AlignmentOptionsDialog() = [](const AlignmentSettings& settings) -> std::optional<AlignmentSettings> {
        CAlignmentOptionsDlg dialog(AppTopWindow(), settings);
        if (dialog.ShowModal() != wxID_OK)
            return std::nullopt;
        return dialog.GetModel().GetSettings();
    };
}
