#pragma once

// The Drawing Size dialog: the pages across and down dragged out on a page grid that stands
// for the largest drawing, the numbering order, last page first and registration marks. The
// grid's rules are CDrawingSizeGrid's.

#include "view/models/LayoutDialogs.h"

#include <wx/dialog.h>
#include <wx/window.h>

class wxCheckBox;
class wxRadioButton;
class wxStaticText;

// The page grid: the largest drawing's pages as cells, the chosen ones inverted. A click or
// a drag sets the pages up to the cell under the pointer; the parent gets a wxEVT_BUTTON with
// the grid's id whenever a count changes.
class CDrawingSizeWnd : public wxWindow {
public:
    CDrawingSizeWnd(wxWindow* parent, wxWindowID id, const DrawingSizeValues& values, const wxSize& size);

    const CDrawingSizeGrid& GetGrid() const { return m_grid; }

private:
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void Apply(const wxPoint& point);

    CDrawingSizeGrid m_grid;
    bool m_dragging = false;
};

class CDrawingSizeDlg : public wxDialog {
public:
    CDrawingSizeDlg(wxWindow* parent, const DrawingSizeValues& values);

    bool TransferDataFromWindow() override;
    const DrawingSizeValues& GetValues() const { return m_values; }
    CDrawingSizeWnd* GetGridWindow() const { return m_gridWindow; }
    wxStaticText* GetInchesText() const { return m_inches; }
    wxStaticText* GetCentimetresText() const { return m_centimetres; }

private:
    void UpdateSizeTexts();

    DrawingSizeValues m_values;
    CDrawingSizeWnd* m_gridWindow = nullptr;
    wxStaticText* m_inches = nullptr;
    wxStaticText* m_centimetres = nullptr;
    wxRadioButton* m_downFirst = nullptr;
    wxRadioButton* m_acrossFirst = nullptr;
    wxCheckBox* m_lastPageFirst = nullptr;
    wxCheckBox* m_registrationMarks = nullptr;
};

// The Position Document dialog: the drawing's top-left corner in inches or centimetres.
// Position computes the offset to the typed corner; one that would take the shapes out of the
// drawing is refused with a message and the dialog stays open.
class CNumberEdit;

class CPositionDlg : public wxDialog {
public:
    CPositionDlg(wxWindow* parent, const CZandrelDoc& document);

    bool TransferDataFromWindow() override;
    const LongPoint& GetOffset() const { return m_offset; }
    CNumberEdit* GetLeftEdit() const { return m_leftEdit; }
    CNumberEdit* GetTopEdit() const { return m_topEdit; }

private:
    CPositionModel m_model;
    LongPoint m_offset;
    CNumberEdit* m_leftEdit = nullptr;
    CNumberEdit* m_topEdit = nullptr;
};

// Drawing Size and Position from drawing windows.
void InstallDrawingSizeAndPositionDialogs();
