#pragma once

// The program's main window. It has no window-manager decorations: its own caption band
// carries the icon, the quick commands, the title (which begins with the product name, how a
// later start of the program recognises it) and the window buttons; the status bar is at the
// bottom. Its client area is a container of drawing windows, one shown at a time, and it routes
// every command of the program: the active view, its document, the drawing window, the main
// window, the application. It keeps the drawing menu, which the program icon pops up, and the
// keys of the drawing windows.

#include "app/ribbon/MenuModel.h"
#include "app/palettes/PaletteHost.h"
#include "platform/commands/CmdTarget.h"
#include "view/controls/CustomMiniFrameWnd.h"
#include "view/MainFrameServices.h"

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/weakref.h>

#include <memory>
#include <string>
#include <vector>

class CAppServices;
class CCaptionBar;
class CFrameEdgeSizer;
class CChildFrame;
class CFloatingPalette;
class wxActivateEvent;
class CLayerFrame;
class CLibraryFrame;
class CLayerSetupDlg;
class CRibbonBarWindow;
class CDocumentArea;
class CTabBarWindow;
class CZandrelDoc;
class wxBoxSizer;
class wxMenu;
class wxUpdateUIEvent;

class CMainFrame : public wxFrame,
                   public CCmdTarget,
                   public CPaletteHost,
                   public CMainFrameServices,
                   public CFloatingWindowOwner {
public:
    CMainFrame();
    ~CMainFrame() override;

    // Creates the window from the main frame's resources; false when it cannot be created.
    bool LoadFrame();

    // --- Drawing windows -------------------------------------------------------------------
    CDocumentArea* GetDocumentArea() const { return m_documentArea; }
    // A new drawing window, shown and made the active one.
    CChildFrame* CreateChildFrame();
    // Adds a window made on the container (GetDocumentArea) as a page, shown and made active.
    void AddChildFrame(CChildFrame* child);
    CChildFrame* MDIGetActive() const;
    void MDIActivate(CChildFrame* child);
    // Puts the keyboard focus into the active window when no shown window has it (the empty
    // area standing in for a window counts as none), so that the keys and shortcuts reach it
    // whatever it holds; only while this window is the active one and no modal dialog is up.
    void FocusActiveWindow();
    // The drawing windows, the most recently active first.
    const std::vector<CChildFrame*>& GetChildFrames() const { return m_zOrder; }
    // The Find/Replace window (a CFindReplaceDlg), or null while it is closed.
    wxDialog* GetFindReplaceWindow() const { return m_findReplace.get(); }
    // Called by a drawing window as it goes.
    void OnChildFrameGone(CChildFrame* child);
    // Called by a drawing window once its view exists: a new window is activated before that.
    void OnChildViewCreated(CChildFrame* child);
    // The caption: the product name, with the active drawing window's title.
    void OnUpdateFrameTitle();
    // The title the caption band shows (UTF-8).
    std::string GetCaptionTitle() const;
    CCaptionBar* GetCaptionBar() const { return m_caption; }
    // The caption's active state: the frame's own activation, kept while one of its floating
    // frames (the Layers window, a palette) is the active window.
    void NcActivate(bool active) override;
    bool IsCaptionActive() const override { return m_captionActive; }
    // Places a bar (the ribbon at the top, the document tabs at the bottom) around the drawing
    // windows.
    void PlaceBar(wxWindow* bar, bool top);
    CRibbonBarWindow* GetRibbon() const { return m_ribbon; }
    CTabBarWindow* GetTabBar() const { return m_tabBar; }

    // --- Commands --------------------------------------------------------------------------
    // The targets a command visits, in order.
    std::vector<CCmdTarget*> GetCommandRoute() const;
    // Queues a command as a menu would; when its turn comes it runs only if enabled then.
    void PostCommand(UINT command);

    // --- Menus -----------------------------------------------------------------------------
    // The drop-down behind a ribbon item, at the cursor; the chosen command is posted to the
    // frame. Ids without a drop-down, and the drawing's own lists without a drawing, do nothing.
    void ShowRibbonItemMenu(UINT itemId);
    // The drawing menu as it would open now: its drawing submenus rebuilt for the active
    // drawing.
    MenuItem GetMenu() const;
    // Pops the drawing menu up at a screen point (the click on the program icon).
    void PopupKeptMenu(const wxPoint& screen);
    // A wx menu of a model popup; its commands come to this frame. Pickers open at the cursor.
    std::unique_ptr<wxMenu> CreateWxMenu(const MenuItem& popup);
    // The drawing's lists as the dynamic submenus show them.
    static DrawingMenuData MenuDataOf(const CZandrelDoc& document);
    CZandrelDoc* GetActiveDrawing() const;

    // --- Layers window and Layer Setup (MainFrameLayers.cpp) ---------------------------------
    // Null until the Layers command first shows it; then hidden and shown, never destroyed.
    CLayerFrame* GetLayerFrame() const { return m_layerFrame; }
    // Null while Layer Setup is closed.
    CLayerSetupDlg* GetLayerSetup() const { return *m_layerSetup; }
    // Rebinds the Layers window to the active drawing and redraws it, when it is shown.
    void RefreshLayersWindow();

    // --- Library window (MainFrameLibrary.cpp) ---------------------------------------------
    // Null until the Library command first shows it; then hidden and shown, never destroyed.
    CLibraryFrame* GetLibraryFrame() const { return m_libraryFrame; }

    // --- Palette host and the view's services --------------------------------------------
    std::unique_ptr<wxMenu> CreateTextMenu() override;
    void OnResizeFieldKillFocus(UINT controlId, const std::string& text) override;
    void SelectTool(int toolId) override;
    void FocusResizePalette() override;
    void SetCoordinateFieldText(int field, const std::string& text) override;
    void SetStatusPrompt(const std::string& text) override;
    void SetShowSizeText(int field, const std::string& text) override;
    void SetResizeFieldText(UINT controlId, const std::string& text) override;
    std::string GetResizeFieldText(UINT controlId) const override;
    void ShowResizeField(UINT controlId, bool show) override;
    int GetDimensionTypeChoice() const override;
    // A floating palette by its place in the creation order (PaletteIndex), null before
    // creation.
    CFloatingPalette* GetPalette(int palette) const;
    bool IsPaletteVisible(int palette) const;

private:
    // Whether the keyboard focus may be placed in this window now (see FocusActiveWindow).
    bool MayPlaceFocus();
    void OnCommandEvent(wxCommandEvent& event);
    void OnUpdateCommandEvent(wxUpdateUIEvent& event);
    void OnCloseFrame(wxCloseEvent& event);
    void OnSizeFrame(wxSizeEvent& event);
    void CreateStatusPanes();
    void InstallAccelerators();
    void InstallMenuCommands();
    void StorePlacement();
    // The palettes: created with the frame, their state kept at close (MainFramePalettes.cpp).
    bool CreatePalettes();
    void SavePaletteState();
    void InstallPaletteCommands();
    void OnActivateApp(wxActivateEvent& event);
    void ShowPickerAtCursor(const MenuItem& picker);
    void ShowColumnMenuAtCursor(const MenuItem& list);
    // The ribbon and the document tab bar (MainFrameBars.cpp).
    void CreateBars();
    void RunPopup(wxMenu& menu, const wxPoint& screen);
    void InstallLayerCommands();
    void InstallLibraryCommands();
    void IdleLayerWindows();
    // Find/Replace, a modeless window that follows the active drawing (MainFrameFindReplace.cpp).
    void InstallFindReplaceCommand();
    void FindReplaceFollowsActiveDrawing();
    void IdleFindReplace();
    // The drawing the layer windows show, given the one they show now.
    CZandrelDoc* ChooseLayerWindowDrawing(CZandrelDoc* current) const;

    CDocumentArea* m_documentArea = nullptr;
    CCaptionBar* m_caption = nullptr;
    bool m_captionActive = false;
    CRibbonBarWindow* m_ribbon = nullptr;
    CTabBarWindow* m_tabBar = nullptr;
    std::unique_ptr<CFrameEdgeSizer> m_edgeSizer; // the left, right and bottom resize zones
    wxBoxSizer* m_content = nullptr; // bars and drawing windows, inside the 1-pixel border
    std::vector<CChildFrame*> m_zOrder;
    std::string m_productTitle;
    MenuItem m_menu;     // the drawing menu as loaded
    wxRect m_normalRect; // the window's place while neither maximised nor minimised
    bool m_closing = false;
    struct PaletteSet;
    struct PaletteSetDeleter {
        void operator()(PaletteSet* palettes) const;
    };
    std::unique_ptr<PaletteSet, PaletteSetDeleter> m_palettes;
    CLayerFrame* m_layerFrame = nullptr;
    CLibraryFrame* m_libraryFrame = nullptr;
    // Shared with the dialog's destruction handler, which may run after this window is gone.
    std::shared_ptr<CLayerSetupDlg*> m_layerSetup = std::make_shared<CLayerSetupDlg*>(nullptr);
    std::unique_ptr<CAppServices> m_appServices;
    wxWeakRef<wxDialog> m_findReplace; // a CFindReplaceDlg while its window exists
};
