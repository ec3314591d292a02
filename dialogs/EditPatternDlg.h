#pragma once

// "Edit Pattern": one bitmap fill pattern of the drawing edited pixel by pixel in a zoomed
// pixel window, with whole-pattern commands beside it and a tiled preview. The dialog edits
// its own copy; OK hands the edited bitmap back.

#include "platform/wx/SurfaceWindow.h"
#include "view/models/EditPatternModel.h"

#include <wx/cursor.h>
#include <wx/dialog.h>

#include <array>

class wxButton;
class wxCheckBox;
class wxRadioButton;
class wxBitmapToggleButton;
class CDrawDocument;
class CEditPatternDlg;

// The zoomed pixels: each pattern pixel a square cell, one pixel of background between them.
class CEditPatternWnd : public CSurfaceWindow {
public:
    CEditPatternWnd(CEditPatternDlg* dialog, CEditPatternModel& model);

    // The pattern pixel under a client point.
    wxPoint PixelAt(const wxPoint& client) const;
    // The client centre of a pattern pixel's cell.
    wxPoint CellCentre(int x, int y) const;
    // The cursor of the tool, Alt's eyedropper over any but the shift tool.
    void UpdateCursor();
    // The blend brush's cursor, its brush in the brush's colour.
    const wxCursor& MakeBrushCursor();

protected:
    void OnDraw(CDC* dc) override;

private:
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);

    CEditPatternDlg* m_dialog;
    CEditPatternModel& m_model;
    wxCursor m_brushCursor;
    COLORREF m_brushCursorColor = 0;
};

class CEditPatternDlg : public wxDialog {
public:
    enum Id {
        kSize8 = 1101, kSize16 = 1102, kSize32 = 1103, kScale = 1060, kClear = 1105, kFill = 1106,
        kStamp = 1090, kInvert = 1109, kMirrorLeftRight = 1110, kMirrorTopBottom = 1111,
        kPencil = 1112, kBlend = 1113, kFloodFill = 1114, kShift = 1115, kBlackAndWhite = 1116,
        kColorSample = 1091, kOther = 1108, kUndo = 1070, kRevert = 1107, kPreview = 1080, kPixels = 1117
    };

    // The document gives the colour menu and the patterns to stamp (may be null).
    CEditPatternDlg(const CDib& bitmap, CDrawDocument* document, wxWindow* parent);

    const CEditPatternModel& GetModel() const { return m_model; }
    CEditPatternModel& GetModel() { return m_model; }
    CEditPatternWnd* GetPixels() const { return m_pixels; }

    // Repaints the pixels, the preview and the colour sample and brings the buttons up to date.
    void RefreshPattern();

private:
    void Command(void (CEditPatternModel::*edit)());
    void ChooseColor();
    void ChooseStamp();

    CEditPatternModel m_model;
    CDrawDocument* m_document;
    CEditPatternWnd* m_pixels = nullptr;
    CSurfaceWindow* m_preview = nullptr;
    CSurfaceWindow* m_sample = nullptr;
    std::array<wxRadioButton*, 3> m_sizes{};
    std::array<wxBitmapToggleButton*, 4> m_tools{};
    wxButton* m_blackAndWhite = nullptr;
    wxButton* m_undo = nullptr;
    wxButton* m_revert = nullptr;
};
