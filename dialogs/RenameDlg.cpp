/*
 * Wraps the message and label from MakeRenamePrompt around one edit that starts with the given
 * name.
 */
#include "dialogs/RenameDlg.h"

#include "platform/wx/WxStringTable.h"
#include "view/layers/LayerSetupModel.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CRenameDlg::CRenameDlg(const std::string& name, UINT kindStringId, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, LoadWxString(10025))
{
    const RenamePrompt prompt = MakeRenamePrompt(name, kindStringId);
    auto* message = new wxStaticText(this, 101, wxString::FromUTF8(prompt.message));
    message->Wrap(FromDIP(380));
    auto* label = new wxStaticText(this, 1161, wxString::FromUTF8(prompt.label));
    m_name = new wxTextCtrl(this, 4, wxString::FromUTF8(name));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    row->Add(m_name, 1, wxEXPAND);
    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(message, 0, wxEXPAND | wxALL, 10);
    all->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    all->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(all);
    // The whole name starts selected, so typing replaces it at once.
    m_name->SetFocus();
    m_name->SelectAll();
}

// Reads the live control, so call it while the dialog still exists, also after ShowModal has
// returned. The text comes back just as typed, even when it is empty or unchanged.
std::string CRenameDlg::GetTypedName() const
{
    return m_name->GetValue().utf8_string();
}
