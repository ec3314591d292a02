#pragma once

// The Library window's tree: the default library ("Orlenvik Library") and every opened library
// or folder of libraries, library folders as leaves. Folders are read when their node is first
// expanded, and no deeper than the library loading reads, so a deep or looping hierarchy costs
// nothing until the user opens it. Selecting a
// node shows its folder in the grid; Delete takes an opened library off the list; folders
// dropped from the file manager are opened as libraries.

#include "library/LibraryDoc.h"

#include <wx/treectrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CLibraryItem;

class CLibraryTreeView : public wxTreeCtrl, public CLibraryDocObserver {
public:
    CLibraryTreeView(wxWindow* parent, wxWindowID id, CLibraryDoc& doc);
    ~CLibraryTreeView() override;

    // Where a chosen node's folder goes (the grid's SelectLibrary), and where an item dropped on
    // a library node goes once that node is chosen (the grid, which adds it to that library).
    void SetSelectHandler(std::function<void(const std::string&)> handler) { m_onSelect = std::move(handler); }
    void SetItemHandler(std::function<void(std::unique_ptr<CLibraryItem>)> handler)
    {
        m_onItem = std::move(handler);
    }
    // An item dragged over the point: the node there is selected without loading it; true when
    // it is a library node, which takes the item.
    bool DragItemOver(const wxPoint& client);
    // An item dropped: the node under the pointer is chosen and the item goes to its library.
    void DropItem(std::unique_ptr<CLibraryItem> item);
    void RebuildTree();
    // The folder of a node; empty for none.
    std::string GetNodePath(const wxTreeItemId& node) const;
    // The node showing the folder, searched among the nodes made so far.
    wxTreeItemId FindNode(const std::string& path) const;
    wxTreeItemId GetRootNode() const { return m_rootNode; }
    // Opens the existing folders among the paths as libraries (files are ignored); true when
    // one was added.
    bool AddDroppedFolders(const std::vector<std::string>& paths);
    // Delete on the selected node.
    void DeleteSelectedLibrary();

    // CLibraryDocObserver
    void OnLibraryDocUpdate(CLibraryDoc& document, int hint) override;

private:
    // A node of the folder, `depth` levels below its top-level node.
    wxTreeItemId AddNode(const wxTreeItemId& parent, const std::string& text, const std::string& path, int depth);
    void FillChildren(const wxTreeItemId& node);
    void SelectNode(const wxTreeItemId& node);
    int LibraryIndexOf(const wxTreeItemId& node) const;

    CLibraryDoc& m_doc;
    wxTreeItemId m_rootNode;
    std::vector<wxTreeItemId> m_libraryNodes; // parallel to the document's list
    bool m_rebuilding = false;
    bool m_dragSelecting = false;
    wxTreeItemId m_pendingNode; // selected while an item is dragged over the tree
    std::function<void(const std::string&)> m_onSelect;
    std::function<void(std::unique_ptr<CLibraryItem>)> m_onItem;
};
