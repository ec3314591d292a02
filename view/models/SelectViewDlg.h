#pragma once

// The Select View dialog: the drawing's saved views by name, to go to one of them.

#include "view/models/SavedViewDialogs.h"

#include <wx/dialog.h>

class wxButton;
class wxListBox;

class CSelectViewDlg : public wxDialog {
public:
    CSelectViewDlg(wxWindow* parent, const CZandrelDoc& document);

    // Shows the dialog; the picked saved view's index on OK, nothing on Cancel.
    std::optional<int> Run();

    CSelectViewDlgModel& GetModel() { return m_model; }
    wxListBox* GetList() const { return m_list; }
    wxButton* GetOkButton() const { return m_ok; }

private:
    void OnSelectionChanged(wxCommandEvent& event);

    CSelectViewDlgModel m_model;
    wxListBox* m_list = nullptr;
    wxButton* m_ok = nullptr;
};
