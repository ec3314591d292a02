/*
 * Shows the model's rows in a list box and lets OK be pressed only while the model accepts the
 * selected row, whose choice Run returns.
 */
#include "view/models/SelectViewDlg.h"

#include "platform/wx/WxStringTable.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>

namespace {

constexpr int IDC_VIEW_LIST = 1155;

} // namespace

CSelectViewDlg::CSelectViewDlg(wxWindow* parent, const CZandrelDoc& document)
    : wxDialog(parent, wxID_ANY, LoadWxString(12700)), m_model(document)
{
    m_list = new wxListBox(this, IDC_VIEW_LIST, wxDefaultPosition, wxSize(180, 160), 0, nullptr,
                           wxLB_SINGLE | wxLB_ALWAYS_SB);
    // The list is unsorted, so a row's position in it is also its position in the model, which
    // Pick relies on.
    for (const std::string& row : m_model.GetRows())
        m_list->Append(wxString::FromUTF8(row));

    wxSizer* buttons = CreateStdDialogButtonSizer(wxOK | wxCANCEL);
    // The button exists only once the sizer above has been created. It starts disabled because no
    // row is selected yet.
    m_ok = static_cast<wxButton*>(FindWindow(wxID_OK));
    m_ok->Enable(false);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_list, 1, wxEXPAND | wxALL, 10);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);

    m_list->Bind(wxEVT_LISTBOX, &CSelectViewDlg::OnSelectionChanged, this);
}

void CSelectViewDlg::OnSelectionChanged(wxCommandEvent&)
{
    m_model.Pick(m_list->GetSelection());
    m_ok->Enable(m_model.IsOkEnabled());
}

std::optional<int> CSelectViewDlg::Run()
{
    if (ShowModal() != wxID_OK)
        return std::nullopt;
    m_model.Pick(m_list->GetSelection());
    return m_model.GetChoice();
}
