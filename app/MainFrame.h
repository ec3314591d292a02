#pragma once

// The program's main window. Its title begins with the product name, which is how a later
// start of the program recognises it. Its client area is a container of drawing windows, one
// shown at a time, and it routes every command of the program: the active view, its
// document, the drawing window, the main window, the application.

#include "platform/CmdTarget.h"

#include <wx/frame.h>

#include <string>
#include <vector>

class CChildFrame;
class wxSimplebook;
class wxUpdateUIEvent;

class CMainFrame : public wxFrame, public CCmdTarget {
public:
    CMainFrame();
    ~CMainFrame() override;

    // Creates the window from the main frame's resources; false when it cannot be created.
    bool LoadFrame();

    // --- Drawing windows -------------------------------------------------------------------
    wxSimplebook* GetClientBook() const { return m_book; }
    // A new drawing window, shown and made the active one.
    CChildFrame* CreateChildFrame();
    CChildFrame* MDIGetActive() const;
    void MDIActivate(CChildFrame* child);
    // The drawing windows, the most recently active first.
    const std::vector<CChildFrame*>& GetChildFrames() const { return m_zOrder; }
    // Called by a drawing window as it goes.
    void OnChildFrameGone(CChildFrame* child);
    // The caption: the product name, with the active drawing window's title.
    void OnUpdateFrameTitle();

    // --- Commands --------------------------------------------------------------------------
    // The targets a command visits, in order.
    std::vector<CCmdTarget*> GetCommandRoute() const;
    // Queues a command as a menu would; when its turn comes it runs only if enabled then.
    void PostCommand(UINT command);

    // --- Menus -----------------------------------------------------------------------------
    // The drop-down behind a ribbon item, at the cursor; the chosen command is posted to the
    // frame. Ids without a drop-down, and the drawing's own lists without a drawing, do nothing.
    void ShowRibbonItemMenu(UINT itemId);

private:
    void OnCommandEvent(wxCommandEvent& event);
    void OnUpdateCommandEvent(wxUpdateUIEvent& event);

    wxSimplebook* m_book = nullptr;
    std::vector<CChildFrame*> m_zOrder;
    std::string m_productTitle;
    bool m_closing = false;
};
