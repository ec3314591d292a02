#pragma once

// The picture pane of a symbol library window: the selected symbol at one pixel a point, its
// top-left corner (grown by the pen) 5 pixels in, scrolled when it is larger than the pane. In
// datum mode it shows the handles and an inverted X at the datum, and a click sets the datum:
// onto a handle near the click, else free at the click (clamped into the shape's extents); a
// click outside the extents does nothing.

#include "platform/wx/SurfaceWindow.h"

class CQVShape;
class CSymbolLibraryDoc;

class CSymbolScrollView : public CSurfaceWindow {
public:
    CSymbolScrollView(wxWindow* parent, wxWindowID id, CSymbolLibraryDoc& library);

    // Shows the shape (null: nothing), moving it so that its pen-grown extents start at
    // (5, 5); normal mode again.
    void SetShape(CQVShape* shape);
    CQVShape* GetShape() const { return m_shape; }
    void SetDatumMode(bool datumMode);
    bool IsDatumMode() const { return !m_normalMode; }
    // The scroll position in pixels.
    wxPoint GetScrollOrigin() const { return m_origin; }

protected:
    void OnDraw(CDC* dc) override;

private:
    void OnLeftDown(wxMouseEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnSize(wxSizeEvent& event);
    void UpdateScrollBars();
    void DrawDatumMark(CDC& dc) const;

    CSymbolLibraryDoc& m_library;
    CQVShape* m_shape = nullptr; // the library's
    bool m_normalMode = true;
    wxSize m_scrollSize{1, 1};
    wxPoint m_origin{0, 0};
};
