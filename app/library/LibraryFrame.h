#pragma once

// The Library window: a floating frame over the main window with the library tree above the
// item grid in a splitter, the footer under them and a size grip in the bottom strip. Its
// document (CLibraryDoc) holds the list of opened libraries. Closing it only hides it; the
// Library command shows it again as it was.

#include "library/LibraryDoc.h"
#include "view/controls/CustomMiniFrameWnd.h"
#include "view/controls/SizeGripTracker.h"

#include "platform/wx/SurfaceWindow.h"

#include <memory>

class CLibraryFooter;
class CLibraryListView;
class CLibraryMainView;
class CLibrarySplitView;
class CLibraryTreeView;
class wxMenu;
class wxSplitterWindow;

// Commands of the Library window's menu.
constexpr UINT ID_LIBRARY_OPEN = 41163;
constexpr UINT ID_LIBRARY_NEW = 41164;
constexpr UINT ID_LIBRARY_RENAME_ITEM = 41165;

class CLibraryFrame : public CCustomMiniFrameWnd {
public:
    static constexpr int kMinWidth = 320;
    static constexpr int kMinHeight = 450;

    CLibraryFrame();
    ~CLibraryFrame() override;
    // The window over owner at (100, 100), 320 x 450, hidden; false when it cannot be made.
    bool Create(wxWindow* owner);

    CLibraryDoc& GetDoc() { return m_doc; }
    CLibraryMainView* GetMainView() const { return m_mainView; }
    CLibrarySplitView* GetSplitView() const;
    CLibraryListView* GetListView() const;
    CLibraryTreeView* GetTreeView() const;
    CLibraryFooter* GetFooter() const;

    bool IsCommandEnabled(UINT id) const;
    void RunCommand(UINT id);
    // The footer's menu: New Library..., Open Library..., Rename Item.
    std::unique_ptr<wxMenu> CreateLibraryMenu() const;
    void OnNewLibrary();
    void OnOpenLibrary();

protected:
    void RecalcLayout() override;
    void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;

private:
    CLibraryDoc m_doc;
    CLibraryMainView* m_mainView = nullptr;
};

// Fills the frame: the split view above a 12-pixel strip with the size grip, whose drag asks the
// frame for a new size at most every 50 ms and once more on release.
class CLibraryMainView : public CSurfaceWindow {
public:
    static constexpr int kGripStrip = 12;
    CLibraryMainView(wxWindow* parent, CLibraryFrame* frame);
    CLibrarySplitView* GetPane() const { return m_pane; }
    // Takes the rectangle (the frame's inner area) and lays out its panes.
    void FitInto(const RECT& rect);
    void LayoutPanes();
    bool IsOnGrip(const wxPoint& client) const;

protected:
    void OnDraw(CDC* dc) override;

private:
    void TrackGrip(const wxPoint& client, bool force);

    CLibraryFrame* m_frame;
    CLibrarySplitView* m_pane = nullptr;
    CSizeGripTracker m_grip;
};

// The splitter with the tree and the grid inside margins of 8 pixels, the footer along the
// bottom margin (60 pixels at 96 dots per inch, more at higher resolutions).
class CLibrarySplitView : public CSurfaceWindow {
public:
    static constexpr int kMargin = 8;
    CLibrarySplitView(wxWindow* parent, wxWindowID id, CLibraryFrame* frame);
    CLibraryTreeView* GetTree() const { return m_tree; }
    CLibraryListView* GetList() const { return m_list; }
    CLibraryFooter* GetFooter() const { return m_footer; }
    wxSplitterWindow* GetSplitter() const { return m_splitter; }
    int GetFooterHeight() const { return m_footerHeight; }
    // Lays out splitter and footer for a screen resolution (dots per inch).
    void LayoutForDpi(int dpi);

protected:
    void OnDraw(CDC* dc) override;

private:
    wxSplitterWindow* m_splitter;
    CLibraryTreeView* m_tree;
    CLibraryListView* m_list;
    CLibraryFooter* m_footer;
    int m_footerHeight;
};
