#pragma once

// The Select Special dialog (criteria for selecting shapes of the active layer by kind, pen,
// fill, line weight, dash style and object information) and the Object Information dialog it
// opens. The rules are the models'; these windows only show them.

#include "view/models/SelectMatchingDialogs.h"

#include <wx/dialog.h>

#include <map>

class CDrawDocument;
class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxTextCtrl;

class CSelectMatchingDlg : public wxDialog {
public:
    CSelectMatchingDlg(wxWindow* parent, CDrawDocument& document,
                       const std::array<std::string, 5>& fieldNames);

    // Shows the dialog; the criteria on "Select", nothing on Cancel.
    std::optional<SelectMatchingCriteria> Run();

    CSelectMatchingDlgModel& GetModel() { return m_model; }
    // A control by its id (the lists, check boxes, radio buttons, swatches, "Object Info...").
    wxWindow* GetControl(int id) const;

    // What a click on the control does (the swatches pop up their pickers).
    void OnControl(int id);

private:
    void UpdateControls();
    void PopUpPicker(int swatchId);
    void RunObjectInfo();

    CDrawDocument& m_document;
    std::array<std::string, 5> m_fieldNames;
    CSelectMatchingDlgModel m_model;
    wxChoice* m_kinds = nullptr;
    wxChoice* m_subKinds = nullptr;
    std::map<int, wxWindow*> m_controls;
};

class CSelectObjectInfoDlg : public wxDialog {
public:
    CSelectObjectInfoDlg(wxWindow* parent, CSelectObjectInfoDlgModel& model);

    // OK copies the flags and texts into the model.
    bool TransferDataFromWindow() override;

    wxCheckBox* GetCheckBox(int field) const { return m_on[std::size_t(field)]; }
    wxTextCtrl* GetEdit(int field) const { return m_text[std::size_t(field)]; }

private:
    CSelectObjectInfoDlgModel& m_model;
    std::array<wxCheckBox*, 5> m_on{};
    std::array<wxTextCtrl*, 5> m_text{};
};

// Drawing windows ask with this dialog.
void InstallSelectMatchingDialog();
