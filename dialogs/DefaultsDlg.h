#pragma once

// File > Set Defaults: New Document Defaults (which of the drawing's settings new drawings
// take, and four display values) and Application Defaults (start-up and display values). The
// dialogs only collect the choices; the application keeps and stores them.

#include "platform/settings/ApplicationRecord.h"

#include <wx/dialog.h>

#include <array>
#include <functional>

class CDocDefaultsChoice;
class wxButton;
class wxCheckBox;
class wxRadioButton;

class CApplicationDefaultsDlg : public wxDialog {
public:
    // Shows the nine edited values of values; OK copies the controls back into it.
    CApplicationDefaultsDlg(wxWindow* parent, ApplicationDefaults& values);

    bool TransferDataFromWindow() override;

private:
    ApplicationDefaults& m_values;
    std::array<wxRadioButton*, 3> m_startUp{};
    struct Box {
        wxCheckBox* box;
        int ApplicationDefaults::*field;
    };
    std::vector<Box> m_boxes;
};

class CDocDefaultsDlg : public wxDialog {
public:
    // applicationDefaults runs Application Defaults and answers whether it was confirmed.
    CDocDefaultsDlg(wxWindow* parent, CDocDefaultsChoice& choice, std::function<bool()> applicationDefaults);

    bool TransferDataFromWindow() override;

private:
    void UpdateOk();

    CDocDefaultsChoice& m_choice;
    std::function<bool()> m_applicationDefaults;
    std::array<wxCheckBox*, 10> m_categories{};
    std::array<wxCheckBox*, 4> m_display{};
    wxButton* m_ok = nullptr;
};
