#pragma once

// Dimension Standard (with a box that puts the defaults of the units back) and Format Dimension
// Standard: the ten lengths and percentages of a dimension standard. Both edit a copy; OK
// writes it into the caller's standard.

#include "view/models/DimFormatDialogModels.h"

#include <wx/dialog.h>

#include <array>

class CNumberEdit;
class wxCheckBox;

class CDimStandardDlg : public wxDialog {
public:
    CDimStandardDlg(DimStandard& standard, wxWindow* parent);

    // Field i (0 to 9, in the standard's order) and the revert box (null in Format Dimension
    // Standard).
    CNumberEdit* GetField(int i) const { return m_fields[std::size_t(i)]; }
    wxCheckBox* GetRevert() const { return m_revert; }

protected:
    CDimStandardDlg(DimStandard& standard, wxWindow* parent, bool withRevert);

private:
    void ReadFields();
    void ShowFields();
    void OnOK(wxCommandEvent& event);

    DimStandard& m_standard;
    CDimStandardModel m_model;
    std::array<CNumberEdit*, CDimStandardModel::kFieldCount> m_fields{};
    wxCheckBox* m_revert = nullptr;
};

// Opened from the "Standards..." button of Edit Selected Dimension: no revert box, and metric
// lengths with one decimal.
class CEditDimStandardDlg : public CDimStandardDlg {
public:
    CEditDimStandardDlg(DimStandard& standard, wxWindow* parent) : CDimStandardDlg(standard, parent, false) {}
};
