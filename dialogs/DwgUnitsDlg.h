#pragma once

// The DWG Units dialog: how many of a DWG or DXF file's units make a foot or a metre, asked
// before the file is imported into a new drawing; it names the file's kind. The choice's rules
// are CDwgUnitsChoice's.

#include "exchange/DwgUnitsChoice.h"

#include <wx/dialog.h>

#include <optional>
#include <string>

class wxRadioButton;
class wxTextCtrl;

class CDwgUnitsDlg : public wxDialog {
public:
    // Starts at 12 per foot for a drawing in English units, else 1000 per metre; at the file's
    // own unit, which it names, when the file's header gives one. fileKind: "DWG" or "DXF".
    CDwgUnitsDlg(wxWindow* parent, bool englishUnits, const std::string& fileKind = "DWG",
                 const std::optional<DwgFileUnit>& fileUnit = std::nullopt);

    // OK: the value when it is a number above 0; otherwise the user is told why and the dialog
    // stays open on the edit.
    bool TransferDataFromWindow() override;
    // The units accepted by OK.
    const std::optional<DwgUnits>& GetUnits() const { return m_units; }

    wxTextCtrl* GetValueEdit() const { return m_value; }
    wxRadioButton* GetChoiceButton(int choice) const
    {
        return choice == CDwgUnitsChoice::kPerMetre ? m_perMetre : m_perFoot;
    }

private:
    void OnChoice(int choice);

    CDwgUnitsChoice m_choice;
    std::optional<DwgUnits> m_units;
    wxTextCtrl* m_value = nullptr;
    wxRadioButton* m_perFoot = nullptr;
    wxRadioButton* m_perMetre = nullptr;
};

// Opening a DWG or DXF file asks with this dialog.
void InstallDwgUnitsDialog();
