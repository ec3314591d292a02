#include "dialogs/LoadLayerDlg.h"

#include "platform/wx/WxStringTable.h"
#include "view/layers/LayerDoc.h"

#include "platform/text/CodePage.h"
#include "platform/wx/DialogButtons.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>

namespace {

constexpr UINT IDS_SOURCE_LAYERS = 1162;

} // namespace

CLoadLayerDlg::CLoadLayerDlg(const std::string& title, const std::vector<std::string>& layerNames,
                             wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8(FormatLayerMessage(IDS_SOURCE_LAYERS, {ToUtf8(title)})))
{
    m_list = new wxListBox(this, 1101, wxDefaultPosition, FromDIP(wxSize(200, 180)), 0, nullptr,
                           wxLB_SINGLE | wxLB_NEEDED_SB);
    for (const std::string& name : layerNames)
        m_list->Append(wxString::FromUTF8(name));
    wxSizer* buttons = CreateOkCancelRow(this, LoadWxString(10024), &m_load);
    m_load->Disable();
    wxWindow* cancel = FindWindow(wxID_CANCEL);
    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(m_list, 1, wxEXPAND | wxALL, 10);
    all->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(all);
    // The focus starts on Cancel: a list taking the focus picks its first row by itself.
    cancel->SetFocus();
    Bind(wxEVT_INIT_DIALOG, [cancel](wxInitDialogEvent& e) {
        e.Skip();
        cancel->SetFocus();
    });
    // Load only with a row picked (also against update handlers further up the window chain).
    m_load->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(m_list->GetSelection() != wxNOT_FOUND); });
    m_list->Bind(wxEVT_LISTBOX,
                 [this](wxCommandEvent&) { m_load->Enable(m_list->GetSelection() != wxNOT_FOUND); });
    // A double click picks the row and nothing more.
    m_list->Bind(wxEVT_LISTBOX_DCLICK, [](wxCommandEvent&) {});
}

int CLoadLayerDlg::GetPickedRow() const
{
    const int row = m_list->GetSelection();
    return row == wxNOT_FOUND ? -1 : row;
}
