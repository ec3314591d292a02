#pragma once

// "Edit Dashed Line Style": one row of the drawing's dash table edited on a magnified bar, with
// a ruler in inches or centimetres, a strip of ticks at the segment boundaries and a true-size
// sample. The dialog edits a copy; OK hands it back.

#include "platform/wx/SurfaceWindow.h"
#include "view/models/EditLineStyleModel.h"

#include <wx/dialog.h>

class wxButton;
class wxRadioButton;
class wxStaticText;
class CEditLineStyleDlg;

// The editor bar: the pattern three pixels to the point, the cursor at the pointer's position.
class CEditLineStyleWnd : public CSurfaceWindow {
public:
    CEditLineStyleWnd(CEditLineStyleDlg* dialog, CEditLineStyleModel& model, const wxSize& size);

protected:
    void OnDraw(CDC* dc) override;

private:
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);

    CEditLineStyleDlg* m_dialog;
    CEditLineStyleModel& m_model;
};

class CEditLineStyleDlg : public wxDialog {
public:
    static constexpr int kEditor = 1117;
    static constexpr int kTicks = 1104;
    static constexpr int kSample = 1105;
    static constexpr int kRuler = 1103;
    static constexpr int kRevert = 1107;

    CEditLineStyleDlg(const BYTE* row, wxWindow* parent);

    const CEditLineStyleModel& GetModel() const { return m_model; }
    CEditLineStyleWnd* GetEditor() const { return m_editor; }
    // 0 inch, 1 cm.
    int GetUnits() const { return m_units; }

    // The pattern changed: the ticks, the sample and Revert follow.
    void PatternChanged();
    // The hints beside the editor: "Draw" while dragging, "White" or "Black" for the kind the
    // pointer would draw.
    void ShowHints(bool draw, bool white, bool black);

private:
    CEditLineStyleModel m_model;
    int m_units = 0;
    CEditLineStyleWnd* m_editor = nullptr;
    CSurfaceWindow* m_ruler = nullptr;
    CSurfaceWindow* m_ticks = nullptr;
    CSurfaceWindow* m_sample = nullptr;
    wxStaticText* m_white = nullptr;
    wxStaticText* m_draw = nullptr;
    wxStaticText* m_black = nullptr;
    wxButton* m_revert = nullptr;
};
