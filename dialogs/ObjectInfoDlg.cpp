/*
 * Shows five labelled texts from an ObjectInfoForm and, on OK, copies the edited texts back into
 * the form and applies it to the selection. Until then only the controls change, so Cancel leaves
 * the shapes alone. The rest of the program reaches the dialog through the installed
 * IObjectInfoEditor.
 */
#include "dialogs/ObjectInfoDlg.h"

#include "platform/wx/WxStringTable.h"
#include "view/models/ObjectInfoEditor.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

constexpr int kFirstFieldLabel = 1001;
constexpr int kFirstEdit = 1011;

class CObjectInfoEditor : public IObjectInfoEditor {
public:
    bool Edit(CZandrelDoc& document, const std::list<CQVShape*>& selection) override
    {
        wxWindow* parent = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
        CObjectInfoDlg dialog(document, selection, parent);
        return dialog.ShowModal() == wxID_OK;
    }
};

} // namespace

// m_selection is a reference, so the caller's list must outlive the dialog; OnOK still uses it.
CObjectInfoDlg::CObjectInfoDlg(CZandrelDoc& document, const std::list<CQVShape*>& selection, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, LoadWxString(11950)), m_selection(selection),
      m_form(MakeObjectInfoForm(document, selection))
{
    auto* grid = new wxFlexGridSizer(2, FromDIP(wxSize(8, 6)));
    grid->AddGrowableCol(1);
    // Label and edit ids run in step with the form's index: field 2 has label 1003 and edit 1013.
    for (int i = 0; i < 5; ++i) {
        grid->Add(new wxStaticText(this, kFirstFieldLabel + i,
                                   wxString::FromUTF8(m_form.labels[std::size_t(i)] + ":")),
                  0, wxALIGN_CENTER_VERTICAL);
        m_edits[std::size_t(i)] = new wxTextCtrl(this, kFirstEdit + i, wxString::FromUTF8(m_form.texts[std::size_t(i)]),
                                                 wxDefaultPosition, FromDIP(wxSize(240, -1)));
        grid->Add(m_edits[std::size_t(i)], 1, wxEXPAND);
    }
    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(grid, 1, wxEXPAND | wxALL, FromDIP(10));
    all->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, FromDIP(10));
    SetSizerAndFit(all);
    Bind(wxEVT_BUTTON, &CObjectInfoDlg::OnOK, this, wxID_OK);
    m_edits[0]->SetFocus();
}

void CObjectInfoDlg::OnOK(wxCommandEvent& event)
{
    for (std::size_t i = 0; i < m_edits.size(); ++i)
        m_form.texts[i] = m_edits[i]->GetValue().utf8_string();
    ApplyObjectInfoForm(m_form, m_selection);
    // Lets wxDialog's own OK handling run next and close the dialog; without it the dialog would
    // stay open.
    event.Skip();
}

void InstallObjectInfoDialog()
{
    // Static because only its address is handed over, and it must stay valid after this function
    // returns.
    static CObjectInfoEditor editor;
    SetObjectInfoEditor(&editor);
}
