#pragma once

// The two Dimension Format dialogs: Set Tool Defaults edits the drawing's three tool-default
// formats one type at a time; Edit Selected Dimension edits one dimension's format and, through
// "Standards...", its standard. Their rules are the models'; the windows show them.

#include "view/models/DimFormatDialogModels.h"

#include <wx/dialog.h>

#include <map>

class CNumberEdit;
class wxCheckBox;
class wxChoice;
class wxSizer;
class wxStaticText;
class wxTextCtrl;

// The controls both dialogs share, made on a dialog and shown from a model.
class CDimFormatControls {
public:
    CDimFormatControls(wxDialog* dialog, CDimFormatFields& model);

    // Rows of label and control for the shared controls, with extra rows between the check
    // boxes and the combo boxes.
    wxSizer* MakeLayout(wxSizer* extraRows);
    // The controls into the model's shown format.
    void Read();
    // The shown format into the controls (values too when fill), enabled as the model says.
    void Show(bool fill);
    wxWindow* Get(int id) const;
    void Add(int id, wxWindow* control) { m_controls[id] = control; }

private:
    wxDialog* m_dialog;
    CDimFormatFields& m_model;
    std::map<int, wxWindow*> m_controls;
    std::map<int, wxWindow*> m_labels;
};

class CDimFormatDlg : public wxDialog {
public:
    CDimFormatDlg(int type, int unitSystem, std::array<DimFormat, 3>& formats, wxWindow* parent);

    wxWindow* GetControl(int id) const;
    const CDimFormatModel& GetModel() const { return m_model; }

private:
    void ShowModel(bool fill);
    void OnOK(wxCommandEvent& event);

    std::array<DimFormat, 3>& m_formats;
    CDimFormatModel m_model;
    CDimFormatControls m_controls;
    wxCheckBox* m_revert = nullptr;
    wxChoice* m_type = nullptr;
    bool m_filling = false; // no revert update while the controls are being filled
};

class CEditDimFormatDlg : public wxDialog {
public:
    CEditDimFormatDlg(DimFormat& format, DimStandard& standard, const std::vector<std::string>& snapGridNames,
                      wxWindow* parent);

    wxWindow* GetControl(int id) const;
    // What OK changed: DimFormat change bits, 0x8000 for the standard.
    std::uint16_t GetChangeMask() const { return m_mask; }
    const CEditDimFormatModel& GetModel() const { return m_model; }

private:
    void Read();
    void ShowModel(bool fill);
    void OnOK(wxCommandEvent& event);

    DimFormat& m_format;
    DimStandard& m_standard;
    CEditDimFormatModel m_model;
    CDimFormatControls m_controls;
    wxChoice* m_roundOff = nullptr;
    wxCheckBox* m_labelShown = nullptr;
    wxTextCtrl* m_label = nullptr;
    std::uint16_t m_mask = 0;
    // The round-off is read back only once chosen: a step past the layer's list is kept.
    bool m_roundOffChosen = false;
};

// The drawing windows' dimension format dialogs: the drawing's formats of a dimension type, and
// the format and standard of selected dimensions.
void InstallDimensionFormatDialogs();
