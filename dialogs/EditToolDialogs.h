#pragma once

// The option dialogs of the two-line commands: Trim Setup (the trim mode), Extend (what the
// selected lines extend to), Fillet Setup (arc, trim mode and radius) and Chamfer Setup (the
// two lengths and the trim mode). OK stores the choices in the view's operation context;
// Cancel keeps it as it was.

#include <wx/dialog.h>

class CChamferContext;
class CFilletContext;
class CNumberEdit;
class CShapeDocument;
class CTrimContext;
class wxRadioButton;

class CTrimSetupDlg : public wxDialog {
public:
    CTrimSetupDlg(CTrimContext& context, wxWindow* parent);
    bool TransferDataFromWindow() override;
    wxRadioButton* GetModeButton(int mode) const { return m_modes[mode & 1]; }

private:
    CTrimContext& m_context;
    wxRadioButton* m_modes[2] = {nullptr, nullptr};
};

class CExtendLineDlg : public wxDialog {
public:
    CExtendLineDlg(wxWindow* parent, int source);
    bool TransferDataFromWindow() override;
    int GetSource() const { return m_source; }
    wxRadioButton* GetSourceButton(int source) const { return m_sources[source & 1]; }

private:
    int m_source;
    wxRadioButton* m_sources[2] = {nullptr, nullptr};
};

class CFilletSetupDlg : public wxDialog {
public:
    CFilletSetupDlg(const CShapeDocument& document, CFilletContext& context, wxWindow* parent);
    // Refuses a radius of zero or less with a beep; the dialog stays.
    bool TransferDataFromWindow() override;
    CNumberEdit* GetRadiusEdit() const { return m_radius; }
    wxRadioButton* GetArcButton(bool smaller) const { return m_arcs[smaller ? 0 : 1]; }
    wxRadioButton* GetModeButton(int mode) const { return m_modes[mode >= 0 && mode < 3 ? mode : 0]; }

private:
    CFilletContext& m_context;
    CNumberEdit* m_radius = nullptr;
    wxRadioButton* m_arcs[2] = {nullptr, nullptr};
    wxRadioButton* m_modes[3] = {nullptr, nullptr, nullptr};
};

class CChamferSetupDlg : public wxDialog {
public:
    CChamferSetupDlg(const CShapeDocument& document, CChamferContext& context, wxWindow* parent);
    // Refuses a length of zero or less with a beep: it would make a chamfer of no length, or
    // one beyond the corner.
    bool TransferDataFromWindow() override;
    CNumberEdit* GetLengthEdit(int which) const { return m_lengths[which & 1]; }
    wxRadioButton* GetModeButton(int mode) const { return m_modes[mode >= 0 && mode < 3 ? mode : 0]; }

private:
    CChamferContext& m_context;
    CNumberEdit* m_lengths[2] = {nullptr, nullptr};
    wxRadioButton* m_modes[3] = {nullptr, nullptr, nullptr};
};

// Trim, Extend, Fillet and Chamfer ask with these dialogs.
void InstallEditToolDialogs();
