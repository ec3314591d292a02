/*
 * Fills a tree control with folders and keeps it in step with the library document. A list change
 * there posts RebuildTree, which remakes the nodes; FillChildren adds deeper levels as folders are
 * expanded. Each node made here except the hidden root carries its path, and m_libraryNodes ties
 * opened libraries to document indexes, so SelectNode can pass on both. Two flags, m_rebuilding
 * and m_dragSelecting, keep selection events raised by the code itself from loading a library.
 * During a drag DragItemOver moves the selection, and DropItem later takes that selection as its
 * target.
 */
#include "app/library/LibraryTreeView.h"

#include "library/FolderHelpers.h"
#include "library/LibraryItem.h"
#include "library/LibraryStore.h"
#include "platform/text/StringTable.h"
#include "view/library/LibraryDragDrop.h"

#include <wx/artprov.h>
#include <wx/dnd.h>
#include <wx/imaglist.h>

#include <cstring>

namespace {

constexpr UINT IDS_DEFAULT_LIBRARY = 65011;
// Indexes into the image list, so the constructor must add its pictures in this order.
enum { kFolder, kOpenFolder, kLibrary, kOpenLibrary };

// A node's folder.
class CNodePath : public wxTreeItemData {
public:
    CNodePath(std::string path, int depth) : m_path(std::move(path)), m_depth(depth) {}
    const std::string& Path() const { return m_path; }
    // Levels below the top-level node it lies under (0 for a top-level node).
    int Depth() const { return m_depth; }
    // A plain folder's children are read on its first expansion.
    bool m_filled = false;

private:
    std::string m_path;
    int m_depth;
};

// A library folder's name without its suffix (any letter case).
std::string NodeText(const std::string& name)
{
    return IsLibraryPath(name) ? name.substr(0, name.size() - std::strlen(kLibrarySuffix)) : name;
}

} // namespace

CLibraryTreeView::CLibraryTreeView(wxWindow* parent, wxWindowID id, CLibraryDoc& doc)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE | wxBORDER_SIMPLE),
      m_doc(doc)
{
    auto* images = new wxImageList(16, 16, true, 4);
    images->Add(wxArtProvider::GetBitmap(wxART_FOLDER, wxART_OTHER, wxSize(16, 16)));
    images->Add(wxArtProvider::GetBitmap(wxART_FOLDER_OPEN, wxART_OTHER, wxSize(16, 16)));
    images->Add(wxArtProvider::GetBitmap(wxART_NORMAL_FILE, wxART_OTHER, wxSize(16, 16)));
    images->Add(wxArtProvider::GetBitmap(wxART_NORMAL_FILE, wxART_OTHER, wxSize(16, 16)));
    // The control takes ownership of the list here and deletes it, so nothing else may.
    AssignImageList(images);
    // Observing starts before LoadLibraryList below, so a list-changed hint raised there reaches
    // the tree.
    m_doc.AddObserver(this);
    // Items go onto library nodes; folders from the file manager anywhere (each drop hands on
    // its own copy of the list).
    SetDropTarget(new CLibraryDropTarget(
        this, [this](wxPoint, std::unique_ptr<CLibraryItem> item) { DropItem(std::move(item)); },
        [this](wxPoint, const std::vector<std::string>& paths) {
            CallAfter([this, paths] { AddDroppedFolders(paths); });
            return true;
        },
        [this](wxPoint at) { return DragItemOver(at) ? wxDragCopy : wxDragNone; }));
    Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& e) {
        if (m_dragSelecting)
            m_pendingNode = e.GetItem();
        else if (!m_rebuilding)
            SelectNode(e.GetItem());
    });
    Bind(wxEVT_TREE_ITEM_EXPANDING, [this](wxTreeEvent& e) { FillChildren(e.GetItem()); });
    Bind(wxEVT_TREE_KEY_DOWN, [this](wxTreeEvent& e) {
        if (e.GetKeyCode() == WXK_DELETE || e.GetKeyCode() == WXK_NUMPAD_DELETE)
            DeleteSelectedLibrary();
        else
            e.Skip();
    });
    m_doc.LoadLibraryList();
}

CLibraryTreeView::~CLibraryTreeView()
{
    m_doc.RemoveObserver(this);
}

void CLibraryTreeView::OnLibraryDocUpdate(CLibraryDoc&, int hint)
{
    // Posted, because a hint can arrive while the tree is handling its own event, such as the
    // Delete key, and rebuilding then would delete items in use. Until it runs, m_libraryNodes may
    // not match the document's list.
    if (hint == kHintLibraryListChanged)
        CallAfter([this] { RebuildTree(); });
}

wxTreeItemId CLibraryTreeView::AddNode(const wxTreeItemId& parent, const std::string& text, const std::string& path,
                                       int depth)
{
    const bool library = IsLibraryPath(path);
    const wxTreeItemId node = AppendItem(parent, wxString::FromUTF8(text), library ? kLibrary : kFolder,
                                         library ? kOpenLibrary : kOpenFolder, new CNodePath(path, depth));
    // A plain folder with folders in it gets its expander now and its children when opened, down
    // to the depth the library loading reads.
    if (!library && depth < kMaxLibraryFolderDepth && HasSubfolders(path))
        SetItemHasChildren(node, true);
    return node;
}

void CLibraryTreeView::FillChildren(const wxTreeItemId& node)
{
    auto* data = node.IsOk() ? static_cast<CNodePath*>(GetItemData(node)) : nullptr;
    if (data == nullptr || data->m_filled || IsLibraryPath(data->Path()) ||
        data->Depth() >= kMaxLibraryFolderDepth)
        return;
    // Set even when nothing is found: a folder is read once, and folders created later show up
    // after the next RebuildTree.
    data->m_filled = true;
    std::vector<std::string> paths;
    std::vector<std::string> names;
    // Links are not listed as folders, so a link loop is never entered.
    ListFolderSubfolders(data->Path(), paths, names);
    for (std::size_t i = 0; i < paths.size(); ++i)
        AddNode(node, NodeText(names[i]), paths[i], data->Depth() + 1);
    if (paths.empty())
        SetItemHasChildren(node, false);
}

void CLibraryTreeView::RebuildTree()
{
    // DeleteAllItems and SelectItem can raise selection events; if handled, they would run
    // SelectNode against a half-filled m_libraryNodes.
    m_rebuilding = true;
    Freeze();
    DeleteAllItems();
    m_libraryNodes.clear();
    const wxTreeItemId hidden = AddRoot("");
    const std::string defaultFolder = GetDefaultLibraryFolder();
    // Appended without AddNode, so it gets no expander for a later fill; its children are read
    // right away instead.
    m_rootNode = AppendItem(hidden, wxString::FromUTF8(LoadString(IDS_DEFAULT_LIBRARY)), kFolder, kFolder,
                            new CNodePath(defaultFolder, 0));
    FillChildren(m_rootNode);
    // Pushing in document order makes the position in m_libraryNodes the library's index, which
    // LibraryIndexOf returns.
    for (int i = 0; i < m_doc.GetLibraryCount(); ++i)
        m_libraryNodes.push_back(AddNode(hidden, m_doc.GetLibraryName(i), m_doc.GetLibraryPath(i), 0));
    Expand(m_rootNode);
    SelectItem(m_rootNode);
    Thaw();
    m_rebuilding = false;
    // One explicit call, after the flag is cleared, stands for the events ignored above. The
    // selection returns to the default library, whichever node was chosen before.
    SelectNode(m_rootNode);
}

std::string CLibraryTreeView::GetNodePath(const wxTreeItemId& node) const
{
    auto* data = node.IsOk() ? static_cast<CNodePath*>(GetItemData(node)) : nullptr;
    return data != nullptr ? data->Path() : std::string();
}

wxTreeItemId CLibraryTreeView::FindNode(const std::string& path) const
{
    // Depth-first with a stack, so the last child pushed is looked at first. With the default node
    // and two opened libraries, the second library and what lies under it come first and the
    // default node last, which decides the result when a folder appears twice.
    std::vector<wxTreeItemId> pending{GetRootItem()};
    while (!pending.empty()) {
        const wxTreeItemId node = pending.back();
        pending.pop_back();
        if (!node.IsOk())
            continue;
        if (node != GetRootItem() && GetNodePath(node) == path)
            return node;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = GetFirstChild(node, cookie); child.IsOk(); child = GetNextChild(node, cookie))
            pending.push_back(child);
    }
    return {};
}

// Gives -1 for the default node, for nodes below a top-level one and for an invalid id.
int CLibraryTreeView::LibraryIndexOf(const wxTreeItemId& node) const
{
    for (std::size_t i = 0; i < m_libraryNodes.size(); ++i)
        if (m_libraryNodes[i] == node)
            return int(i);
    return -1;
}

void CLibraryTreeView::SelectNode(const wxTreeItemId& node)
{
    m_doc.SetSelectedLibrary(LibraryIndexOf(node));
    std::string path = GetNodePath(node);
    if (path.empty())
        path = GetDefaultLibraryFolder();
    if (m_onSelect)
        m_onSelect(path);
}

void CLibraryTreeView::DeleteSelectedLibrary()
{
    const int index = LibraryIndexOf(GetSelection());
    if (index < 0)
        return;
    // A drag can move the tree's selection without telling the document, so the index is set again
    // before the removal acts on it.
    m_doc.SetSelectedLibrary(index);
    m_doc.RemoveSelectedLibrary();
}

bool CLibraryTreeView::AddDroppedFolders(const std::vector<std::string>& paths)
{
    bool added = false;
    for (const std::string& path : paths) {
        if (!IsFolder(path))
            continue;
        const int before = m_doc.GetLibraryCount();
        m_doc.AddLibrary(path);
        // The count tells whether AddLibrary took the folder: 3 before and 4 after is an addition,
        // 3 and 3 is not.
        added = added || m_doc.GetLibraryCount() != before;
    }
    if (added)
        RebuildTree();
    return added;
}

bool CLibraryTreeView::DragItemOver(const wxPoint& client)
{
    int flags = 0;
    wxTreeItemId node = HitTest(client, flags);
    // HitTest can return an item for a point beside its icon and label; that counts as no node.
    if (!node.IsOk() || (flags & wxTREE_HITTEST_ONITEM) == 0)
        node = wxTreeItemId();
    if (!HasFocus())
        SetFocus();
    const wxTreeItemId shown = node.IsOk() ? node : m_rootNode;
    if (shown.IsOk() && shown != GetSelection()) {
        // The selection follows the pointer without loading each library passed over.
        m_dragSelecting = true;
        SelectItem(shown);
        m_dragSelecting = false;
        Update();
    }
    return node.IsOk() && IsLibraryPath(GetNodePath(node));
}

void CLibraryTreeView::DropItem(std::unique_ptr<CLibraryItem> item)
{
    if (item == nullptr)
        return;
    if (item->m_document == nullptr && item->m_picturePath.empty()) {
        try {
            item->LoadDocument();
        } catch (const std::exception&) {
            // The item's picture still makes a library item.
        }
    }
    const wxTreeItemId node = GetSelection();
    m_pendingNode = wxTreeItemId();
    // Returning here destroys the item, since this method owns it.
    if (!node.IsOk() || !IsLibraryPath(GetNodePath(node)))
        return;
    // Choosing the node loads its library unless it is shown; the grid adds the item once the
    // library is there.
    SelectNode(node);
    if (m_onItem)
        m_onItem(std::move(item));
}
