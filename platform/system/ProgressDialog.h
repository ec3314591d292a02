#pragma once

// The progress dialog of long operations that run on the user-interface thread: a bar, a
// percentage and a Cancel button. The operation drives the bar and asks at each step whether
// Cancel was pressed. The headless part keeps the range, step and position; the window is made
// by a factory the user interface installs. Without a factory Create fails, and the operation
// then runs without a dialog.

#include "platform/WinTypes.h"

#include <functional>
#include <memory>
#include <string>

// The bar's range, step and position, and the percentage shown beside it. A step past the
// upper bound starts the bar over from the lower one, while the percentage of that step is
// taken from the position it would have reached (101 of 100 shows 1 %).
class CProgressBarModel {
public:
    void SetRange(int lower, int upper)
    {
        m_lower = lower;
        m_upper = upper;
    }
    void SetStep(int step) { m_step = step; }
    // Each returns the percentage of the new position.
    int SetPos(int position);
    int StepIt();

    int GetLower() const { return m_lower; }
    int GetUpper() const { return m_upper; }
    int GetPos() const { return m_pos; }
    int GetStep() const { return m_step; }

    // (position - lower) * 100 / (upper - lower), truncated, in 64 bits; anything but exactly
    // 100 taken modulo 100. A range whose upper bound is not above the lower one shows 0.
    static int Percent(long long position, int lower, int upper);
    // The percentage as the dialog writes it: "37%".
    static std::string PercentText(int percent);

private:
    int m_lower = 0;
    int m_upper = 100;
    int m_step = 1;
    int m_pos = 0;
};

// The dialog window as the user interface shows it. While it exists it keeps every other
// top-level window of the program disabled (only its Cancel button takes input); destroying
// it enables them again.
class CProgressWindow {
public:
    virtual ~CProgressWindow() = default;
    virtual void SetRange(int lower, int upper) = 0;
    virtual void SetStep(int step) = 0;
    // Each of the next three dispatches the pending messages first.
    virtual void SetPos(int position) = 0;
    virtual void StepIt() = 0;
    // True once for the presses of Cancel since the last check.
    virtual bool CheckCancelButton() = 0;
};

// Makes the window of a dialog with the caption string id; null when it cannot.
using ProgressWindowFactory = std::function<std::unique_ptr<CProgressWindow>(UINT captionId)>;
// Installs the factory (an empty one takes it away).
void SetProgressWindowFactory(ProgressWindowFactory factory);

class CProgressDlg {
public:
    // 0 stands for the dialog's own caption, "Reading DXF File".
    explicit CProgressDlg(UINT captionId = 0);
    virtual ~CProgressDlg();
    CProgressDlg(const CProgressDlg&) = delete;
    CProgressDlg& operator=(const CProgressDlg&) = delete;

    // Shows the dialog; FALSE when no window could be made.
    BOOL Create();
    BOOL DestroyWindow();
    bool HasWindow() const { return m_window != nullptr; }

    // Range and step may be set before Create: the window takes them when it is made.
    void SetRange(int lower, int upper);
    void SetStep(int step);
    // Both return the previous position.
    int SetPos(int position);
    int StepIt();
    // Whether Cancel was pressed since the last check (FALSE without a window).
    BOOL CheckCancelButton();

    UINT GetCaptionId() const { return m_captionId; }
    // The caption of the window Create makes next.
    void SetCaptionId(UINT captionId) { m_captionId = captionId; }
    int GetLower() const { return m_bar.GetLower(); }
    int GetUpper() const { return m_bar.GetUpper(); }
    int GetPos() const { return m_bar.GetPos(); }

private:
    UINT m_captionId;
    CProgressBarModel m_bar;
    std::unique_ptr<CProgressWindow> m_window;
};
