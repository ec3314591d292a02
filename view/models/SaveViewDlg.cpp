/*
 * Collects a name and an optional shortcut for a saved view, with CSaveViewDlgModel holding the
 * rules. Each edit of the name goes to the model, whose answer enables OK and the check box; Run
 * shows the dialog and reads both controls once more before taking the model's choice.
 */
#include "view/models/SaveViewDlg.h"

#include "platform/wx/DialogButtons.h"
#include "platform/wx/WxStringTable.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

constexpr int IDC_VIEW_NAME = 101;
constexpr int IDC_USE_SHORTCUT = 102;

} // namespace

CSaveViewDlg::CSaveViewDlg(wxWindow* parent, const CZandrelDoc& document)
    : wxDialog(parent, wxID_ANY, LoadWxString(12650)), m_model(document)
{
    auto* fields = new wxBoxSizer(wxVERTICAL);
    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    nameRow->Add(new wxStaticText(this, wxID_ANY, LoadWxString(12651)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
                 6);
    m_name = new wxTextCtrl(this, IDC_VIEW_NAME, wxEmptyString, wxDefaultPosition, wxSize(200, -1));
    nameRow->Add(m_name, 1, wxEXPAND);
    fields->Add(nameRow, 0, wxEXPAND | wxBOTTOM, 8);
    m_check = new wxCheckBox(this, IDC_USE_SHORTCUT, wxString::FromUTF8(m_model.GetCheckBoxText()));
    m_check->SetValue(m_model.GetUseShortcut());
    m_check->Enable(false);
    m_check->Show(m_model.ShowsCheckBox());
    fields->Add(m_check);

    SetSizerAndFit(WithOkCancelColumn(this, fields, "OK", &m_ok));
    // The name starts empty, so OK starts disabled like the check box; WithOkCancelColumn must
    // have filled in m_ok by now.
    m_ok->Enable(false);

    m_name->Bind(wxEVT_TEXT, &CSaveViewDlg::OnNameChanged, this);
    m_name->SetFocus();
}

void CSaveViewDlg::OnNameChanged(wxCommandEvent&)
{
    m_model.SetName(m_name->GetValue().utf8_string());
    m_ok->Enable(m_model.IsOkEnabled());
    m_check->Enable(m_model.IsOkEnabled());
}

std::optional<SaveViewChoice> CSaveViewDlg::Run()
{
    if (ShowModal() != wxID_OK)
        return std::nullopt;
    m_model.SetName(m_name->GetValue().utf8_string());
    // A hidden box counts as unticked, so no shortcut is given when none is free.
    m_model.SetUseShortcut(m_check->IsShown() && m_check->GetValue());
    if (!m_model.IsOkEnabled())
        return std::nullopt;
    return m_model.GetChoice();
}
