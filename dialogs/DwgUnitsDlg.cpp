/*
 * Asks how many of a drawing file's units make a foot or a metre, and registers the function that
 * runs this dialog. The number's text and the chosen unit live in m_choice, which holds the rules,
 * while the controls only show and supply them. Text goes from the edit into m_choice before each
 * use and comes back after a change of unit. OK stores the accepted units in m_units.
 */
#include "dialogs/DwgUnitsDlg.h"

#include "document/DocUserInteraction.h"
#include "document/ForeignFormats.h"
#include "platform/wx/DialogButtons.h"
#include "platform/wx/WxStringTable.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

constexpr int IDC_DWG_UNITS = 1187;
constexpr int IDC_PER_FOOT = 1188;
constexpr int IDC_PER_METRE = 1158;

} // namespace

CDwgUnitsDlg::CDwgUnitsDlg(wxWindow* parent, bool englishUnits, const std::string& fileKind,
                           const std::optional<DwgFileUnit>& fileUnit)
    : wxDialog(parent, wxID_ANY, wxString::Format(LoadWxString(11351), wxString::FromUTF8(fileKind))),
      m_choice(englishUnits, fileUnit)
{
    const wxString kind = wxString::FromUTF8(fileKind);
    // The sentence names the file's own unit when one was passed in; otherwise a wording without a
    // unit is used.
    const wxString said =
        fileUnit ? wxString::Format(LoadWxString(11354), kind, wxString::FromUTF8(fileUnit->name))
                 : wxString::Format(LoadWxString(11355), kind);
    auto* fields = new wxBoxSizer(wxVERTICAL);
    fields->Add(new wxStaticText(this, wxID_ANY, said), 0, wxBOTTOM, 10);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, wxString::Format(LoadWxString(11350), kind)), 0,
             wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_value = new wxTextCtrl(this, IDC_DWG_UNITS, wxString::FromUTF8(m_choice.text));
    row->Add(m_value, 1);
    fields->Add(row, 0, wxEXPAND | wxBOTTOM, 6);
    // wxRB_GROUP starts a new group here and the next button joins it, so choosing one clears the
    // other.
    m_perFoot = new wxRadioButton(this, IDC_PER_FOOT, LoadWxString(11352), wxDefaultPosition, wxDefaultSize,
                                  wxRB_GROUP);
    m_perMetre = new wxRadioButton(this, IDC_PER_METRE, LoadWxString(11353));
    (m_choice.choice == CDwgUnitsChoice::kPerMetre ? m_perMetre : m_perFoot)->SetValue(true);
    fields->Add(m_perFoot, 0, wxALL, 2);
    fields->Add(m_perMetre, 0, wxALL, 2);
    m_perFoot->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnChoice(CDwgUnitsChoice::kPerFoot); });
    m_perMetre->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnChoice(CDwgUnitsChoice::kPerMetre); });

    SetSizerAndFit(WithOkCancelColumn(this, fields, "OK"));
    m_value->SetFocus();
}

void CDwgUnitsDlg::OnChoice(int choice)
{
    // The typed text is handed over before the unit changes, because m_choice would otherwise work
    // from old text and the line below would overwrite what the user typed.
    m_choice.text = m_value->GetValue().utf8_string();
    if (choice == CDwgUnitsChoice::kPerMetre)
        m_choice.ChoosePerMetre();
    else
        m_choice.ChoosePerFoot();
    m_value->ChangeValue(wxString::FromUTF8(m_choice.text));
}

bool CDwgUnitsDlg::TransferDataFromWindow()
{
    m_choice.text = m_value->GetValue().utf8_string();
    // Typing alone does not update m_choice, so both the text and the unit are taken from the
    // controls again.
    m_choice.choice = m_perMetre->GetValue() ? CDwgUnitsChoice::kPerMetre : CDwgUnitsChoice::kPerFoot;
    // Accept is given the means to talk to the user and returns nothing on refusal. That also
    // empties m_units, so no result of an earlier attempt remains.
    m_units = m_choice.Accept(AppUserInteraction());
    if (!m_units) {
        m_value->SetFocus();
        m_value->SelectAll();
        return false;
    }
    return true;
}

void InstallDwgUnitsDialog()
{
    ForeignFormats().dwgUnitsDialog = [](bool englishUnits, const std::string& fileKind,
                                         const std::optional<DwgFileUnit>& fileUnit) -> std::optional<DwgUnits> {
        CDwgUnitsDlg dialog(AppTopWindow(), englishUnits, fileKind, fileUnit);
        if (dialog.ShowModal() != wxID_OK)
            return std::nullopt;
        // ShowModal gives wxID_OK only after TransferDataFromWindow has succeeded, so the units
        // are present here.
        return dialog.GetUnits();
    };
}
