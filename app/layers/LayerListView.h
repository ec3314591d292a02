#pragma once

// The Layers window's list: one owner-drawn row per layer of the bound drawing (active marker,
// state, name, scale and object count), scrolled vertically. Clicks, drags and the in-place
// editors go to the document (CLayerDoc), which holds the selection.

#include "platform/drawing/GdiObject.h"
#include "platform/wx/ButtonHoldClock.h"
#include "platform/wx/SurfaceWindow.h"

#include <wx/timer.h>

#include <string>
#include <vector>

class CLayerDoc;
class CLayerFrame;
class CListComboBox;
class CListEditBox;

class CLayerListView : public CSurfaceWindow {
public:
    CLayerListView(wxWindow* parent, wxWindowID id, CLayerFrame* frame, CLayerDoc& doc);
    ~CLayerListView() override;

    // Recomputes the scroll range when the layer count changed since last time, and repaints
    // when that or a layer's shape count changed.
    void RefreshIfChanged();
    void UpdateScrollSizes();
    // Sets the columns for the client width and the widest shape count.
    void FitColumns();
    // Repaints now.
    void Redraw();
    int GetScrollY() const { return m_scrollY; }
    // The row's rectangle in client coordinates.
    wxRect RowRect(int row) const;
    // The cell's rectangle in client coordinates.
    wxRect CellRect(int row, int column) const;

    CListEditBox* GetEditBox() const { return m_edit; }
    CListComboBox* GetScaleBox() const { return m_scale; }
    void ShowRenameEditor(int row, const std::string& name);
    std::optional<std::string> TakeRenameText();
    void ShowScaleChoice(int row, const std::vector<std::string>& entries, int selected);
    std::optional<int> TakeScaleChoice();

protected:
    void OnDraw(CDC* dc) override;

private:
    void OnMouse(wxMouseEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnKey(wxKeyEvent& event);
    void DragTo(int clientY);
    void ScrollTo(int y);
    int RowHeight() const;

    CLayerFrame* m_frame;
    CLayerDoc& m_doc;
    CBitmap m_images[6]; // 366, 371, 368, 367, 369, 372
    CListEditBox* m_edit;
    CListComboBox* m_scale;
    wxTimer m_dragTimer;
    int m_scrollY = 0;
    CButtonHoldClock m_holdClock;
};
