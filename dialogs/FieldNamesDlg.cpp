/*
 * Shows a drawing's five field names and lets the user change four of them. The editor object
 * copies the names into a modal dialog, and writes the dialog's copy back to the document only
 * after OK, so Cancel changes nothing.
 */
#include "dialogs/FieldNamesDlg.h"

#include "platform/text/CodePage.h"
#include "platform/wx/WxStringTable.h"
#include "view/models/FieldNamesEditor.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Field i has the control id kFirstName + i.
constexpr int kFirstName = 1001;

class CFieldNamesEditor : public IFieldNamesEditor {
public:
    bool Edit(CZandrelDoc& document) override
    {
        // Without an application object the dialog is simply given no parent.
        wxWindow* parent = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
        CFieldNamesDlg dialog(parent, GetFieldNames(document));
        if (dialog.ShowModal() != wxID_OK)
            return false;
        SetFieldNames(document, dialog.GetNames());
        return true;
    }
};

} // namespace

CFieldNamesDlg::CFieldNamesDlg(wxWindow* parent, const FieldNames& names)
    : wxDialog(parent, wxID_ANY, LoadWxString(11550)), m_names(names)
{
    auto* grid = new wxFlexGridSizer(2, FromDIP(wxSize(8, 6)));
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, "F1:"), 0, wxALIGN_CENTER_VERTICAL);
    m_first = new wxStaticText(this, kFirstName, wxString::FromUTF8(ToUtf8(names[0])), wxDefaultPosition,
                               FromDIP(wxSize(200, -1)), wxBORDER_SUNKEN | wxST_NO_AUTORESIZE);
    grid->Add(m_first, 1, wxEXPAND);
    // Starts at 1 because the first field is only shown; its entry in m_edits stays null.
    for (int i = 1; i < 5; ++i) {
        // For i = 1 the label reads "F2:" with 2 as its mnemonic. A label's mnemonic goes to the
        // next control, so each edit is created right after its label.
        grid->Add(new wxStaticText(this, wxID_ANY, wxString::Format("F&%d:", i + 1)), 0,
                  wxALIGN_CENTER_VERTICAL);
        m_edits[std::size_t(i)] =
            new wxTextCtrl(this, kFirstName + i, wxString::FromUTF8(ToUtf8(names[std::size_t(i)])),
                           wxDefaultPosition, FromDIP(wxSize(200, -1)));
        grid->Add(m_edits[std::size_t(i)], 1, wxEXPAND);
    }
    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(grid, 1, wxEXPAND | wxALL, FromDIP(10));
    all->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, FromDIP(10));
    SetSizerAndFit(all);
    m_edits[1]->SetFocus();
}

bool CFieldNamesDlg::TransferDataFromWindow()
{
    // Index 0 is skipped, so the first name goes back as it came.
    for (std::size_t i = 1; i < m_edits.size(); ++i)
        m_names[i] = FromUtf8(m_edits[i]->GetValue().utf8_string());
    return true;
}

void InstallFieldNamesDialog()
{
    // Static, because the address handed over must stay valid after this function returns.
    static CFieldNamesEditor editor;
    SetFieldNamesEditor(&editor);
}
