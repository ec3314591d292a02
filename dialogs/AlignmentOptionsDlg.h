#pragma once

// The Alignment Options dialog: what to align to, and on two 3 x 3 grids (or by Datum) which
// point of the selected shapes and of the reference; a sentence says the choice in words. The
// rules are CAlignmentOptionsModel's.

#include "view/models/AlignmentOptionsModel.h"

#include <wx/dialog.h>
#include <wx/window.h>

class wxButton;
class wxCheckBox;
class wxRadioButton;
class wxStaticText;

// One grid: nine 20-pixel cells in a 61 x 61 picture, the set ones inverted. A press toggles
// its cell when the button goes up inside the cell's square (leaving and coming back is
// fine); released outside, or when the capture is lost, it changes nothing. Each toggle
// sends the parent a wxEVT_BUTTON with the grid's id and the cell as its integer.
class CAlignmentOptionsWnd : public wxWindow {
public:
    CAlignmentOptionsWnd(wxWindow* parent, wxWindowID id, const CAlignmentGrid& grid);

    // The cells to show (the model keeps them).
    void SetGrid(const CAlignmentGrid& grid);
    // The square of the cell that is highlighted and tracked, in control pixels.
    static wxRect CellSquare(int cell);
    bool IsTracking() const { return m_cell >= 0; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    CAlignmentGrid m_grid;
    int m_cell = -1; // the pressed cell while the button is down
    bool m_live = false;
};

class CAlignmentOptionsDlg : public wxDialog {
public:
    CAlignmentOptionsDlg(wxWindow* parent, const AlignmentSettings& settings);

    const CAlignmentOptionsModel& GetModel() const { return m_model; }
    CAlignmentOptionsWnd* GetGrid(bool reference) const
    {
        return reference ? m_referenceGrid : m_selectionGrid;
    }
    wxStaticText* GetDescription() const { return m_description; }
    wxButton* GetAlignButton() const { return m_align; }

private:
    void UpdateControls();

    CAlignmentOptionsModel m_model;
    std::array<wxRadioButton*, 3> m_modes{};
    wxCheckBox* m_selectionDatum = nullptr;
    wxCheckBox* m_referenceDatum = nullptr;
    CAlignmentOptionsWnd* m_selectionGrid = nullptr;
    CAlignmentOptionsWnd* m_referenceGrid = nullptr;
    wxStaticText* m_referenceLabel = nullptr;
    wxStaticText* m_description = nullptr;
    wxStaticText* m_hint = nullptr;
    wxButton* m_align = nullptr;
};
