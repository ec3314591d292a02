#pragma once

// The questions the copy of a report into a spreadsheet asks ("Clone"): a row of choices, the
// first preselected unless told otherwise, with an explanation above them for some. The
// report windows install them as the report dialogs at start-up.

#include <wx/dialog.h>

#include <string>
#include <vector>

class wxRadioButton;

class CCloneChoiceDlg : public wxDialog {
public:
    // The choices' radio buttons have the ids kFirstChoice, kFirstChoice + 1, ...
    static constexpr int kFirstChoice = 100;

    CCloneChoiceDlg(wxWindow* parent, const std::string& text, const std::vector<std::string>& choices,
                    int initial, const std::string& okLabel);
    // The index of the checked choice.
    int GetChoice() const;

private:
    std::vector<wxRadioButton*> m_choices;
};

// The Clone questions answered by these dialogs from now on.
void InstallCloneDialogs();
