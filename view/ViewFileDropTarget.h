#pragma once

// Files dropped on a drawing view from the desktop (file lists of the drag-and-drop protocol):
// the view places the pictures among them.

#include <wx/dnd.h>

class CViewWindow;

class CViewFileDropTarget : public wxFileDropTarget {
public:
    explicit CViewFileDropTarget(CViewWindow& window) : m_window(window) {}
    // x, y: the drop point in the window's client pixels.
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& names) override;

private:
    CViewWindow& m_window;
};
