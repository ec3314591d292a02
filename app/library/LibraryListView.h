#pragma once

// The Library window's item grid: the window of CLibraryGrid, which does the work. It scrolls
// vertically, paints "Loading..." every 100 ms while a library loads, renames in place with a
// CListEditBox and deletes the selection with the Delete key.

#include "view/library/LibraryGrid.h"

#include "platform/wx/SurfaceWindow.h"

#include <wx/timer.h>

#include <functional>
#include <optional>

class CListEditBox;

class CLibraryListView : public CSurfaceWindow, public CLibraryGridHost {
public:
    CLibraryListView(wxWindow* parent, wxWindowID id);
    ~CLibraryListView() override;

    CLibraryGrid& GetGrid() { return m_grid; }
    CListEditBox* GetEditBox() const { return m_edit; }
    int GetScrollY() const { return m_scrollY; }
    // Where the grid's count text goes, and who enables the tree around loads.
    void SetCountSink(std::function<void(const std::string&)> sink) { m_countSink = std::move(sink); }
    void SetTreeEnabler(std::function<void(bool)> enabler) { m_treeEnabler = std::move(enabler); }
    // Handles a key as the window does (Delete), for the frame's menu and tests.
    void OnKey(wxKeyEvent& event);

    // CLibraryGridHost
    void Redraw() override;
    SIZE GetClientSize() const override;
    POINT GetScrollPosition() const override { return POINT{0, m_scrollY}; }
    void SetScrollSizes(SIZE total, SIZE page, SIZE line) override;
    void SetCountText(const std::string& text) override;
    void ShowEditor(const RECT& client, const std::string& text) override;
    void HideEditor() override;
    bool IsEditorVisible() const override;
    std::string GetEditorText() const override;
    void EnableTree(bool enable) override;
    void Post(std::function<void()> closure) override;

protected:
    void OnDraw(CDC* dc) override;

private:
    void OnScroll(wxScrollWinEvent& event);
    void OnMotion(wxMouseEvent& event);
    void ScrollTo(int y);

    CLibraryGrid m_grid{*this};
    CListEditBox* m_edit = nullptr;
    wxTimer m_loadingTimer;
    int m_scrollY = 0;
    // Where the left button went down on an item, for a drag once the pointer moves away.
    std::optional<wxPoint> m_dragFrom;
    SIZE m_total{0, 0};
    SIZE m_line{1, 1};
    std::function<void(const std::string&)> m_countSink;
    std::function<void(bool)> m_treeEnabler;
};
