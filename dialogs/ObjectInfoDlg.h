#pragma once

// Edit Object Info: the five object-information texts of the selected shapes, labelled by the
// drawing's field names. One shape shows and takes all its texts; several take the texts typed.

#include "view/models/AttributeDialogModels.h"

#include <wx/dialog.h>

#include <array>

class wxTextCtrl;

class CObjectInfoDlg : public wxDialog {
public:
    CObjectInfoDlg(CZandrelDoc& document, const std::list<CQVShape*>& selection, wxWindow* parent);

    // The edits 1011-1015.
    wxTextCtrl* GetEdit(int field) const { return m_edits[std::size_t(field)]; }

private:
    void OnOK(wxCommandEvent& event);

    const std::list<CQVShape*>& m_selection;
    ObjectInfoForm m_form;
    std::array<wxTextCtrl*, 5> m_edits{};
};

// The view's Alt-click and Edit Object Info run this dialog.
void InstallObjectInfoDialog();
