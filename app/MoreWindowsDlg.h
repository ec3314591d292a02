#pragma once

// "Select Window": every drawing window by title, the most recently active first; OK or a
// double-click activates the chosen one.

#include <wx/dialog.h>

#include <vector>

class CChildFrame;
class CMainFrame;
class wxListBox;

class CMoreWindowsDlg : public wxDialog {
public:
    explicit CMoreWindowsDlg(CMainFrame* mainFrame);

    wxListBox* GetList() const { return m_list; }
    // Activates the selected window and ends the dialog with OK.
    void OnOK();

private:
    CMainFrame* m_mainFrame;
    wxListBox* m_list = nullptr;
    std::vector<CChildFrame*> m_windows; // row by row
};
