#pragma once

// The Contract and Expand dialogs: the X and Y factors the selection is divided or multiplied
// by, and Linked, which keeps both fields equal. The rules are CContractExpandModel's.

#include "view/models/TransformDialogModels.h"

#include <wx/dialog.h>

class wxCheckBox;
class wxStaticText;
class wxTextCtrl;

class CContractExpandDlg : public wxDialog {
public:
    CContractExpandDlg(wxWindow* parent, bool contract);

    bool TransferDataFromWindow() override;
    CContractExpandModel& GetModel() { return m_model; }
    wxTextCtrl* GetEdit(bool y) const { return y ? m_y : m_x; }
    wxCheckBox* GetLinked() const { return m_linked; }

private:
    void OnEdit(bool y);
    void ShowTexts();

    CContractExpandModel m_model;
    wxTextCtrl* m_x = nullptr;
    wxTextCtrl* m_y = nullptr;
    wxCheckBox* m_linked = nullptr;
    wxStaticText* m_linkMark = nullptr;
    bool m_showing = false;
};

// Edit > Contract and Expand ask with this dialog.
void InstallTransformDialogs();
