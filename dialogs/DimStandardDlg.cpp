/*
 * Shows the values of a dimension standard as a column of number fields and writes them to the
 * caller's standard on OK. One index ties together a label, a field, its limits and a value in the
 * model. ReadFields and ShowFields carry the values between the fields and the model, and the
 * revert handler calls them around the model's Revert.
 */
#include "dialogs/DimStandardDlg.h"

#include "platform/wx/DialogButtons.h"
#include "platform/wx/WxStringTable.h"
#include "view/controls/NumberEdit.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

// The fields' labels, as string ids.
constexpr UINT kFieldLabels[CDimStandardModel::kFieldCount] = {11203, 11204, 11205, 11206, 11207,
                                                               11208, 11209, 11210, 11211, 11212};

} // namespace

CDimStandardDlg::CDimStandardDlg(DimStandard& standard, wxWindow* parent) : CDimStandardDlg(standard, parent, true)
{
}

// withRevert picks the title, decides whether the revert box is made, and is passed on to the
// model. Without it m_revert stays null.
CDimStandardDlg::CDimStandardDlg(DimStandard& standard, wxWindow* parent, bool withRevert)
    : wxDialog(parent, wxID_ANY, withRevert ? LoadWxString(11200) : LoadWxString(11201)),
      m_standard(standard), m_model(standard, withRevert)
{
    using M = CDimStandardModel;
    auto* names = new wxFlexGridSizer(2, FromDIP(wxSize(8, 4)));
    names->Add(new wxStaticText(this, wxID_ANY, LoadWxString(11202)));
    names->Add(new wxStaticText(this, M::kCurrentStandard, wxString::FromUTF8(m_model.GetStandardName())));
    names->Add(new wxStaticText(this, wxID_ANY, LoadWxString(10019)));
    names->Add(new wxStaticText(this, M::kUnits, wxString::FromUTF8(m_model.GetUnitsName())));

    auto* grid = new wxFlexGridSizer(3, FromDIP(wxSize(8, 4)));
    for (int i = 0; i < M::kFieldCount; ++i) {
        grid->Add(new wxStaticText(this, wxID_ANY, LoadWxString(kFieldLabels[i])), 0,
                  wxALIGN_CENTER_VERTICAL);
        auto* field = new CNumberEdit(this, M::kFirstField + i, wxDefaultPosition, FromDIP(wxSize(80, -1)));
        ApplyNumberFieldLimits(*field, m_model.GetFieldLimits(i));
        m_fields[std::size_t(i)] = field;
        grid->Add(field);
        // Fields 5 and 6 are percentages. The others get an empty text, so that each row still
        // fills the grid's three columns.
        grid->Add(new wxStaticText(this, wxID_ANY, i == 5 || i == 6 ? "%" : ""), 0, wxALIGN_CENTER_VERTICAL);
    }

    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(names, 0, wxALL, FromDIP(10));
    all->Add(grid, 0, wxLEFT | wxRIGHT, FromDIP(10));
    if (withRevert) {
        m_revert = new wxCheckBox(this, M::kRevert, LoadWxString(10018));
        m_revert->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
            // What was typed goes into the model before Revert, because ShowFields afterwards
            // overwrites every field. Revert is called for clearing the box as well as for ticking
            // it.
            ReadFields();
            m_model.Revert(m_revert->GetValue());
            ShowFields();
        });
        all->Add(m_revert, 0, wxALL, FromDIP(10));
    }
    all->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxALL, FromDIP(10));
    SetSizerAndFit(all);
    ShowFields();
    Bind(wxEVT_BUTTON, &CDimStandardDlg::OnOK, this, wxID_OK);
}

void CDimStandardDlg::ReadFields()
{
    for (int i = 0; i < CDimStandardModel::kFieldCount; ++i) {
        CNumberEdit* field = m_fields[std::size_t(i)];
        // A typed value is held to the field's limits, as leaving the field would.
        field->Commit();
        m_model.SetField(i, m_model.GetFieldLimits(i).integer ? double(field->GetLong()) : field->GetDouble());
    }
}

void CDimStandardDlg::ShowFields()
{
    for (int i = 0; i < CDimStandardModel::kFieldCount; ++i) {
        CNumberEdit* field = m_fields[std::size_t(i)];
        // Must make the same choice between whole and decimal numbers as ReadFields. The cast cuts
        // off a fraction, so 12.7 in a whole-number field would show as 12.
        if (m_model.GetFieldLimits(i).integer)
            field->SetLong(long(m_model.GetField(i)));
        else
            field->SetDouble(m_model.GetField(i));
    }
}

void CDimStandardDlg::OnOK(wxCommandEvent& event)
{
    ReadFields();
    m_model.Apply(m_standard);
    // Lets wxDialog go on to close the dialog; by then the caller's standard has been written.
    event.Skip();
}
