#pragma once

// The Rotate Options dialog: the angle in the fields the drawing's angle display asks for,
// Clockwise, and what the shapes turn about. The rules are CRotateOptionsModel's.

#include "view/models/TransformDialogModels.h"

#include <wx/dialog.h>

class wxCheckBox;
class wxRadioButton;
class wxTextCtrl;

class CRotateOptionsDlg : public wxDialog {
public:
    CRotateOptionsDlg(wxWindow* parent, Fixed angle, int angleDisplay, int decimals);

    bool TransferDataFromWindow() override;
    const CRotateOptionsModel& GetModel() const { return m_model; }
    wxTextCtrl* GetField(int i) const { return m_fields[std::size_t(i)]; }
    wxRadioButton* GetAbout(int i) const { return m_about[std::size_t(i)]; }
    wxCheckBox* GetClockwise() const { return m_clockwise; }

private:
    CRotateOptionsModel m_model;
    std::array<wxTextCtrl*, 3> m_fields{};
    std::array<wxRadioButton*, 3> m_about{};
    wxCheckBox* m_clockwise = nullptr;
};
