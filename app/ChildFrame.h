#pragma once

// A drawing window: one page of the main window's page container, always filling it (there
// are no overlapping or minimised drawing windows), holding one drawing view. It carries the
// view's keyboard shortcuts and routes commands after the view and its document.

#include "platform/commands/CmdTarget.h"

#include <wx/panel.h>

#include <memory>
#include <string>
#include <vector>

class CMainFrame;
class CViewWindow;
class CZandrelDoc;
class CZandrelView;

// The drawing's own commands (its reports, colours, fills and dash styles, Page Setup, Revert):
// on the route of the drawing's window and of its report windows, so that they act on the same
// drawing from either.
class CDrawingCommands : public CCmdTarget {
public:
    using CCmdTarget::OnCommand;
    using CCmdTarget::OnCommandRange;
    using CCmdTarget::OnUpdate;
    using CCmdTarget::OnUpdateRange;
};

// The smallest client area of a drawing window.
constexpr int kChildMinClientWidth = 304;
constexpr int kChildMinClientHeight = 104;

class CChildFrame : public wxPanel, public CCmdTarget {
public:
    // A new, empty page of the main window's container.
    explicit CChildFrame(CMainFrame* mainFrame);
    ~CChildFrame() override;

    // Gives the window its document (owned) and creates the drawing view on it, with the
    // view's initial update.
    CViewWindow* CreateView(std::unique_ptr<CZandrelDoc> document);

    CZandrelView* GetActiveView() const;
    CViewWindow* GetViewWindow() const { return m_viewWindow; }
    CZandrelDoc* GetDocument() const { return m_document.get(); }
    // The drawing window whose drawing this window shows: itself for a drawing window, the
    // drawing's window for a report window, null for others (a symbol library).
    virtual CChildFrame* GetDrawingFrame() { return m_document != nullptr ? this : nullptr; }
    CCmdTarget* GetDrawingCommands() const { return m_drawingCommands.get(); }

    // The window's title: the drawing's frame title while it shows a drawing, else the
    // title it was given (UTF-8).
    std::string GetFrameTitle() const;
    void SetFallbackTitle(const std::string& title) { m_title = title; }
    // Recomputes the title; the main window's caption follows when this is the active one.
    void OnUpdateFrameTitle();
    // The targets that take commands before this window, when it holds something other than a
    // drawing view (a symbol library's form).
    virtual void AddCommandTargets(std::vector<CCmdTarget*>&) {}
    // Whether the window may close: asks to save a changed document; false keeps it open.
    virtual bool SaveModified();
    // Gives the keyboard focus to what the window holds: a drawing window's view. A window
    // that places none (a report window) is given the focus itself.
    virtual void FocusContents();

private:
    // The drawing's own commands: New Color, Edit Colors, Revert
    // (app/ChildFrameDocumentCommands.cpp).
    void RegisterDocumentCommands();
    // Edit Colors on palette colour `index` (-1: the "none" cell).
    void EditColor(int index);
    // Revert: the saved file read again, when it can be read whole.
    void Revert();
    // Page Setup in the desktop's page-setup dialog (app/ChildFramePageSetup.cpp).
    void RegisterPageSetupCommand();
    // Print, Print Special > Active Layer and Slides (app/ChildFramePrint.cpp).
    void RegisterPrintCommands();
    // The report pop-ups, Break Link and the report windows' commands
    // (app/ChildFrameReportCommands.cpp).
    void RegisterReportCommands();
    // The drawing's reports in a pop-up beside the pointer, as commands base + i.
    void ShowReportMenu(UINT base);
    // New, Edit and Duplicate Pattern / Gradient and the dash styles, through the fill
    // editors (app/ChildFrameFillCommands.cpp).
    void RegisterFillCommands();
    // Closing (File Close, Ctrl+F4, the tab's close glyph): a changed drawing asks whether to
    // save it first and may stay open (app/CloseDrawings.cpp).
    void OnCloseWindow(wxCloseEvent& event);

    CMainFrame* m_mainFrame;
    std::unique_ptr<CDrawingCommands> m_drawingCommands = std::make_unique<CDrawingCommands>();
    // The view goes before its document.
    std::unique_ptr<CZandrelDoc> m_document;
    CViewWindow* m_viewWindow = nullptr; // a child window, destroyed by wx
    std::string m_title;
};
