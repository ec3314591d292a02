#pragma once

// What may be dropped on a drawing view: files from the desktop (file lists of the
// drag-and-drop protocol), whose pictures the view places, and library items dragged from the
// Library window, whose shapes land at the drop point as one undoable step.

#include "view/library/LibraryDragDrop.h"

class CViewWindow;

class CViewFileDropTarget : public CLibraryDropTarget {
public:
    explicit CViewFileDropTarget(CViewWindow& window);
    // x, y: the drop point in the window's client pixels.
    bool OnDropFiles(wxCoord x, wxCoord y, const std::vector<std::string>& paths);

private:
    CViewWindow& m_window;
};
