#pragma once

// The dark band at the top of the main window: program icon, quick Save/Undo/Redo, title and
// the window buttons, painted by the program itself. Clicks post the quick commands, work the
// buttons, pop up the drawing menu from the icon and move the window (or, along the top edge,
// size it).

#include "app/ribbon/CaptionLayout.h"
#include "platform/wx/SurfaceWindow.h"
#include "platform/wx/WindowManagerDrag.h"

#include <string>

class CMainFrame;

class CCaptionBar : public CSurfaceWindow {
public:
    explicit CCaptionBar(CMainFrame* frame);

    // The layout of the last paint.
    const CaptionLayout& GetLayout() const { return m_layout; }
    // The title text drawn by the last paint (UTF-8; empty when none fit).
    const std::string& GetShownTitle() const { return m_shownTitle; }

protected:
    void OnDraw(CDC* dc) override;

private:
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void StartDrag(const wxPoint& screen, const WindowEdge* edge);

    CMainFrame* m_frame;
    CaptionLayout m_layout;
    std::string m_shownTitle;
    CSelfDrag m_drag;
};
