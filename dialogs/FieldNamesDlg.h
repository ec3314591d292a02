#pragma once

// Edit Field Names: the first of the drawing's five field names is shown, the other four are
// named by the user. OK puts all five back into the drawing.

#include "reports/FieldNames.h"

#include <wx/dialog.h>

class wxStaticText;
class wxTextCtrl;

class CFieldNamesDlg : public wxDialog {
public:
    CFieldNamesDlg(wxWindow* parent, const FieldNames& names);

    bool TransferDataFromWindow() override;
    const FieldNames& GetNames() const { return m_names; }

    // The static 1001 and the edits 1002-1005 (field 0 has no edit).
    wxStaticText* GetFirst() const { return m_first; }
    wxTextCtrl* GetEdit(int field) const { return m_edits[std::size_t(field)]; }

private:
    FieldNames m_names;
    wxStaticText* m_first = nullptr;
    std::array<wxTextCtrl*, 5> m_edits{};
};

// The drawing view's Edit Field Names runs this dialog.
void InstallFieldNamesDialog();
