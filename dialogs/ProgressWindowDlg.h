#pragma once

// The progress dialog's window: a bar, the percentage beside it and Cancel. While it shows,
// every other top-level window of the program is disabled, so nothing can change or close the
// drawing the operation works on; Escape acts as Cancel and Enter does nothing. Cancel only
// notes the press: the operation asks at its next step.

#include "platform/system/ProgressDialog.h"

#include <wx/dialog.h>

#include <chrono>
#include <memory>

class wxGauge;
class wxStaticText;
class wxWindowDisabler;

class CProgressWindowDlg : public wxDialog, public CProgressWindow {
public:
    // The window shown and the others disabled.
    CProgressWindowDlg(UINT captionId, wxWindow* parent);
    ~CProgressWindowDlg() override;

    void SetRange(int lower, int upper) override;
    void SetStep(int step) override;
    void SetPos(int position) override;
    void StepIt() override;
    bool CheckCancelButton() override;

    // Enables the other windows again and takes this one down.
    void EndProgress();

    wxString GetPercentText() const;
    wxGauge* GetBar() const { return m_bar; }

private:
    // Dispatches what waits in the event queue when anything does, never waiting itself. A long
    // operation steps far more often than anyone can see, so this looks at most every 50 ms.
    void PumpMessages();
    void ShowPercent(int percent);
    void ShowPosition();

    CProgressBarModel m_model;
    wxGauge* m_bar = nullptr;
    wxStaticText* m_percent = nullptr;
    int m_shownPercent = 0;
    int m_shownBar = -1;
    bool m_cancelled = false;
    std::chrono::steady_clock::time_point m_lastPump{};
    std::unique_ptr<wxWindowDisabler> m_disabler;
};

// Long operations show this dialog.
void InstallProgressDialog();
