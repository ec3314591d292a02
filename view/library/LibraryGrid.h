#pragma once

// The item grid of the Library window without its window: the shown library, built on a worker
// thread, the cell layout, the selection, in-place renaming, deletion, dropped items and the
// painting of one screen of cells. The window (CLibraryListView) implements the host and passes
// its input on.
//
// Threads: everything here runs on the user-interface thread. The loader builds a library of its
// own on the worker and the host's Post hands it back (see CBackgroundBuilder); the thumbnails
// are read and scaled to their cells on another worker (CLibraryThumbnailCache), so painting
// reads no file and scales no picture.

#include "library/Library.h"
#include "platform/BackgroundBuilder.h"
#include "platform/WinTypes.h"
#include "view/library/LibraryThumbnailCache.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CDC;
class CLibraryItem;

class CLibraryGridHost {
public:
    // Repaints the whole window now.
    virtual void Redraw() = 0;
    // The client area's size.
    virtual SIZE GetClientSize() const = 0;
    // Document coordinates of the client area's top left.
    virtual POINT GetScrollPosition() const = 0;
    virtual void SetScrollSizes(SIZE total, SIZE page, SIZE line) = 0;
    // The footer's item count.
    virtual void SetCountText(const std::string& text) = 0;
    // The name editor over the rectangle (client coordinates), its text all selected.
    virtual void ShowEditor(const RECT& client, const std::string& text) = 0;
    virtual void HideEditor() = 0;
    virtual bool IsEditorVisible() const = 0;
    virtual std::string GetEditorText() const = 0;
    // The library tree takes no input while a library loads.
    virtual void EnableTree(bool enable) = 0;
    // Queues the closure for the user-interface thread; called from the loader's worker.
    virtual void Post(std::function<void()> closure) = 0;

protected:
    ~CLibraryGridHost() = default;
};

class CLibraryGrid {
public:
    static constexpr SIZE kCellMin{89, 43};
    static constexpr SIZE kCellMax{267, 130};
    static constexpr int kMargin = 3;
    static constexpr int kLabelHeight = 20;

    explicit CLibraryGrid(CLibraryGridHost& host);
    ~CLibraryGrid();
    CLibraryGrid(const CLibraryGrid&) = delete;
    CLibraryGrid& operator=(const CLibraryGrid&) = delete;

    // Shows the library of the folder: the old one goes at once and the new one is built on the
    // worker ("Loading..." meanwhile). The folder shown already (letter case ignored) changes
    // nothing.
    void SelectLibrary(const std::string& path);
    bool HasLibrary() const { return m_library != nullptr; }
    CLibrary* GetLibrary() const { return m_library.get(); }
    bool IsLoading() const { return m_loader.IsBusy(); }
    // The folder asked for last (shown or being built).
    const std::string& GetRequestedPath() const { return m_requestedPath; }

    // Factor 0..1 between the smallest and the largest cell.
    void SetCellScale(double factor, bool relayout);
    SIZE GetCellSize() const { return m_cellSize; }
    void LayoutItems();
    // The bottom of the last name strip after the last layout.
    int GetTotalHeight() const { return m_totalHeight; }
    // The grid can be painted: a loaded library has been laid out.
    bool IsReadyToPaint() const;

    // A press of the left button at the client point. True when it started renaming (a click on
    // a name): no drag may follow.
    bool OnLButtonDown(POINT client, bool shift, bool ctrl);
    // Delete: asks, then removes the selected items and their folders.
    void DeleteSelection();
    const std::vector<int>& GetSelection() const { return m_selection; }
    int GetAnchor() const { return m_anchor; }
    bool IsSelected(int position) const;
    int GetSingleSelection() const;
    void BeginRename();
    void CommitRename();

    // The footer's search text changed.
    void SetSearchText(const std::string& text);
    // An item dropped on the grid, now ours. While a library loads it is kept and added once the
    // library is there; a folder that is not a library takes no items (the item goes).
    void OnItemDropped(std::unique_ptr<CLibraryItem> item);
    // Adds an item to the library of the folder as shown now; false (the item gone) when the
    // grid shows another folder or none. Failures are shown to the user.
    bool AddItemToShownLibrary(std::unique_ptr<CLibraryItem> item);
    // The first selected item for a drag: a copy read afresh from its folder, drawing included.
    // Null without a selection, or when the item cannot be read (the user is told).
    std::unique_ptr<CLibraryItem> PrepareDragItem();

    // Paints the cells that meet the client area into dc (client coordinates), each picture
    // from the thumbnail cache; asks for the pictures still missing.
    void Draw(CDC& dc);
    // Asks the thumbnail worker for the pictures missing on the screen and a screen either side,
    // those on the screen first.
    void ScheduleThumbnails();
    // Every item on the screen has its picture at its cell's size (or is known to have none).
    bool IsScreenComplete() const;

    // Hit test in document coordinates: the item position and whether it was its name strip.
    int HitTest(POINT doc, bool* onLabel) const;

private:
    void OnLoaded(const std::string& path, std::unique_ptr<CLibrary> library);
    void ClearSelection();
    // The items that meet the rows from top to bottom (document coordinates), as a range of
    // positions [first, last).
    std::pair<int, int> ItemsBetween(int top, int bottom) const;
    bool IsValidPosition(int position) const;

    CLibraryGridHost& m_host;
    SIZE m_cellSize = kCellMin;
    std::vector<int> m_selection; // visible positions in the order they were added; may repeat
    int m_anchor = -1;
    std::unique_ptr<CLibrary> m_library;
    std::string m_requestedPath;
    std::string m_searchText;
    bool m_laidOut = false;
    int m_totalHeight = 0;
    std::vector<std::unique_ptr<CLibraryItem>> m_heldDrops;
    CLibraryThumbnailCache m_thumbnails;
    CBackgroundBuilder<CLibrary> m_loader;
};
