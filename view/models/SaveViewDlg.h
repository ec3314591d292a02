#pragma once

// The Save View dialog: a name for the current view and, when one is free, a Ctrl+5 to Ctrl+9
// shortcut to go back to it.

#include "view/models/SavedViewDialogs.h"

#include <wx/dialog.h>

class wxButton;
class wxCheckBox;
class wxTextCtrl;

class CSaveViewDlg : public wxDialog {
public:
    CSaveViewDlg(wxWindow* parent, const CZandrelDoc& document);

    // Shows the dialog; the name and shortcut on OK, nothing on Cancel.
    std::optional<SaveViewChoice> Run();

    CSaveViewDlgModel& GetModel() { return m_model; }
    wxTextCtrl* GetNameEdit() const { return m_name; }
    wxCheckBox* GetCheckBox() const { return m_check; }
    wxButton* GetOkButton() const { return m_ok; }

private:
    void OnNameChanged(wxCommandEvent& event);

    CSaveViewDlgModel m_model;
    wxTextCtrl* m_name = nullptr;
    wxCheckBox* m_check = nullptr;
    wxButton* m_ok = nullptr;
};
