#pragma once

// Mirror Setup: whether the mirror tool turns the selected shapes over or leaves them and
// turns over copies of them.

#include <wx/dialog.h>

class wxRadioButton;

class CMirrorSetupDlg : public wxDialog {
public:
    // mode: 0 the shapes, 1 copies.
    CMirrorSetupDlg(wxWindow* parent, int mode);

    bool TransferDataFromWindow() override;
    int GetMode() const { return m_mode; }
    wxRadioButton* GetChoice(int mode) const { return mode == 0 ? m_shapes : m_copies; }

private:
    int m_mode;
    wxRadioButton* m_shapes = nullptr;
    wxRadioButton* m_copies = nullptr;
};

// The mirror tool's Alt opens this dialog.
void InstallMirrorSetupDialog();
