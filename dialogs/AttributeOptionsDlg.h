#pragma once

// Attribute Options: which parts of the attributes picked up by Copy Attributes the next Apply
// Attributes puts onto shapes. In apply mode it is titled "Apply Attributes" and edits a copy
// on the way to applying it.

#include "view/models/AttributeDialogModels.h"

#include <wx/dialog.h>

class CZandrelDoc;
class wxCheckBox;

class CAttributeOptionsDlg : public wxDialog {
public:
    CAttributeOptionsDlg(CZandrelDoc& document, PickedAttributes& picked, int mode, wxWindow* parent);

    // The check boxes: 181 fill, 182 pen, 191 object information, 1183 parallel fill.
    wxCheckBox* GetCheck(int id) const;

private:
    void OnOK(wxCommandEvent& event);

    PickedAttributes& m_picked;
    wxCheckBox* m_fill;
    wxCheckBox* m_pen;
    wxCheckBox* m_info;
    wxCheckBox* m_parallel;
};

// Drawing windows run Attribute Options and the Apply Attributes options with this dialog.
void InstallAttributeOptionsDialog();
