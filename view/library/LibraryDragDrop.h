#pragma once

// Library items dragged between windows: from the Library window's grid into a drawing or onto a
// library, and files and folders from the file manager onto the library tree.
//
// The drag carries no pointer. The item stays in this process, kept under a token while the drag
// runs; the drag data is the token's text (library/LibraryDragPayload.h).
// Only a drop in the same process, naming a token still kept, takes the item; a drop from
// another process or another instance of the program is refused. An item nobody took when the
// drag ends is deleted.

#include "library/LibraryDragPayload.h"
#include "platform/WinTypes.h"

#include <wx/dnd.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CLibraryItem;


// Items of the running drags, by token.
class CLibraryDragItems {
public:
    static std::uint64_t Keep(std::unique_ptr<CLibraryItem> item);
    // The item kept under the token, now the caller's; null when none is.
    static std::unique_ptr<CLibraryItem> Take(std::uint64_t token);
    // Deletes the item if nobody took it.
    static void Discard(std::uint64_t token);
};

// Sizes of the drag picture for an item picture of w x h pixels: shrunk to fit 144 x 144 (never
// enlarged), at least 16 x 16, the picture drawn at seven eighths of that, centred.
struct LibraryDragPicture {
    int width = 16;
    int height = 16;
    RECT image{}; // where the item's picture goes in it
};
LibraryDragPicture LayoutLibraryDragPicture(int w, int h);

// Runs the drag of an item from the source window (modal; the window's own drop target refuses
// it meanwhile). The item belongs to whoever takes it by its drop; otherwise it is deleted here.
// True when it was dropped somewhere that took it.
bool StartLibraryItemDrag(wxWindow* source, std::unique_ptr<CLibraryItem> item);
// The window whose own drag runs now (null when none).
wxWindow* LibraryDragSourceWindow();
// Installs the drag of a drawing's selection out of its window (view/library/LibraryItemDragger.h).
void InstallLibraryItemDragger();

// A window's drop target for library items and, when a file handler is given, for files and
// folders (file lists of the drag-and-drop protocol). The handlers get the drop point in the
// window's client pixels. A drop from the window's own drag is refused.
class CLibraryDropTarget : public wxDropTarget {
public:
    using ItemHandler = std::function<void(wxPoint client, std::unique_ptr<CLibraryItem> item)>;
    using FileHandler = std::function<bool(wxPoint client, const std::vector<std::string>& paths)>;
    // Answers whether an item may be dropped at the point (the tree follows the pointer).
    using ItemOver = std::function<wxDragResult(wxPoint client)>;

    CLibraryDropTarget(wxWindow* window, ItemHandler onItem, FileHandler onFiles = {}, ItemOver onItemOver = {});

    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult def) override;
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override;
    bool OnDrop(wxCoord x, wxCoord y) override;
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult def) override;

private:
    wxDragResult Answer(wxCoord x, wxCoord y);

    wxWindow* m_window;
    ItemHandler m_onItem;
    FileHandler m_onFiles;
    ItemOver m_onItemOver;
    wxCustomDataObject* m_itemData;
    wxFileDataObject* m_fileData = nullptr;
};
