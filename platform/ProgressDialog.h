#pragma once

// The progress dialog of long operations that run on the user-interface thread: a bar, a
// percentage and a Cancel button. The operation drives the bar and asks at each step whether
// Cancel was pressed. The headless part keeps the range, step and position; the window is made
// by a factory the user interface installs. Without a factory Create fails, and the operation
// then runs without a dialog.

#include "platform/WinTypes.h"

#include <functional>
#include <memory>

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
    int GetLower() const { return m_lower; }
    int GetUpper() const { return m_upper; }
    int GetPos() const { return m_pos; }

private:
    UINT m_captionId;
    int m_lower = 0;
    int m_upper = 100;
    int m_step = 1;
    int m_pos = 0;
    std::unique_ptr<CProgressWindow> m_window;
};
