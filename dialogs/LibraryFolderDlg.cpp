/*
 * Shows a tree of folders that is listed from disk one level at a time, and turns the selected
 * folder, plus a typed name for a new library, into the result path. Expanding a node, by hand or
 * from SelectFolder, leads to Fill, which adds the children through AddFolder. Selecting a node
 * copies its folder name into the name box and into m_filledName. Validate later compares the box
 * with m_filledName to tell a typed name from a copied one, and sets m_result only when it
 * accepts.
 */
#include "dialogs/LibraryFolderDlg.h"

#include "document/DocUserInteraction.h"
#include "library/FolderHelpers.h"
#include "library/LibraryStore.h"
#include "platform/text/StringTable.h"
#include "view/library/LibraryBrowseRules.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

#include <filesystem>

namespace {

constexpr UINT IDS_OPEN_LIBRARY_TITLE = 65013;
constexpr UINT IDS_NEW_LIBRARY_TITLE = 65014;
constexpr UINT IDS_NAME_EXISTS = 65015;
constexpr UINT IDS_NAME_LABEL = 65016;
constexpr UINT IDS_UNUSABLE_NAME = 11800;

class CFolderNode : public wxTreeItemData {
public:
    explicit CFolderNode(std::string path) : path(std::move(path)) {}
    std::string path;
    // Set by Fill on its first visit, so a folder is listed at most once per dialog and its
    // children are not added twice.
    bool filled = false;
};

// The last part of a path: "/home/ann" gives "ann". "/" is returned whole, because cutting after
// its slash would leave an empty name.
std::string LeafName(const std::string& path)
{
    const std::string trimmed = RemoveTrailingSeparators(path);
    const std::size_t slash = trimmed.rfind('/');
    return slash == std::string::npos || trimmed == "/" ? trimmed : trimmed.substr(slash + 1);
}

} // namespace

CLibraryFolderDlg::CLibraryFolderDlg(wxWindow* parent, Mode mode, const std::string& start)
    : wxDialog(parent, wxID_ANY,
               wxString::FromUTF8(
                   LoadString(mode == Mode::NewLibrary ? IDS_NEW_LIBRARY_TITLE : IDS_OPEN_LIBRARY_TITLE)),
               wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_mode(mode)
{
    auto* all = new wxBoxSizer(wxVERTICAL);
    auto* title = new wxStaticText(this, wxID_ANY, GetTitle());
    all->Add(title, 0, wxALL, 10);
    m_tree = new wxTreeCtrl(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(320, 300)),
                            wxTR_HAS_BUTTONS | wxTR_HIDE_ROOT | wxTR_SINGLE | wxBORDER_SIMPLE);
    all->Add(m_tree, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    if (mode == Mode::NewLibrary) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(LoadString(IDS_NAME_LABEL))), 0,
                 wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
        m_name = new wxTextCtrl(this, wxID_ANY);
        row->Add(m_name, 1, wxEXPAND);
        all->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    }
    all->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(all);

    const wxTreeItemId root = m_tree->AddRoot("");
    const std::string home = wxGetHomeDir().utf8_string();
    // Home goes in before "/" because SelectFolder takes the first node that holds a path. With
    // home "/home/ann", the path "/home/ann/Lib" is then found under the home node rather than
    // down from the root.
    const wxTreeItemId homeNode = AddFolder(root, LeafName(home), home);
    AddFolder(root, "/", "/");
    m_tree->Bind(wxEVT_TREE_ITEM_EXPANDING, [this](wxTreeEvent& e) { Fill(e.GetItem()); });
    m_tree->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& e) {
        // As the name box of a folder browser does, it shows the folder chosen.
        if (m_name == nullptr)
            return;
        auto* node = dynamic_cast<CFolderNode*>(m_tree->GetItemData(e.GetItem()));
        m_filledName = node != nullptr ? LeafName(node->path) : std::string();
        m_name->ChangeValue(wxString::FromUTF8(m_filledName));
    });
    // This comes after the handlers are bound, so the first selection also fills the name box. A
    // start folder that the tree does not show falls back to home.
    if (start.empty() || !SelectFolder(start))
        m_tree->SelectItem(homeNode);
}

wxTreeItemId CLibraryFolderDlg::AddFolder(const wxTreeItemId& parent, const std::string& name,
                                          const std::string& path)
{
    const wxTreeItemId node = m_tree->AppendItem(parent, wxString::FromUTF8(name), -1, -1, new CFolderNode(path));
    // Gives the node its expand button without listing the folder; the children are added when
    // Fill runs.
    if (HasSubfolders(path))
        m_tree->SetItemHasChildren(node, true);
    return node;
}

void CLibraryFolderDlg::Fill(const wxTreeItemId& item)
{
    auto* node = dynamic_cast<CFolderNode*>(m_tree->GetItemData(item));
    if (node == nullptr || node->filled)
        return;
    node->filled = true;
    std::vector<std::string> paths;
    std::vector<std::string> names;
    // Links are not listed as folders: a link loop cannot be entered.
    ListFolderSubfolders(node->path, paths, names);
    const std::string defaultFolder = GetDefaultLibraryFolder();
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // The filter applies below the top level only; the constructor adds home and "/" without
        // asking it.
        if (m_mode == Mode::OpenLibrary && !ShowInOpenLibraryBrowser(paths[i]))
            continue;
        AddFolder(item, names[i], paths[i]);
    }
    // When nothing was added, for example because the filter dropped every subfolder, the expand
    // button goes away.
    if (!m_tree->ItemHasChildren(item) || m_tree->GetChildrenCount(item, false) == 0)
        m_tree->SetItemHasChildren(item, false);
}

std::string CLibraryFolderDlg::GetSelectedFolder() const
{
    const wxTreeItemId item = m_tree->GetSelection();
    auto* node = item.IsOk() ? dynamic_cast<CFolderNode*>(m_tree->GetItemData(item)) : nullptr;
    return node != nullptr ? node->path : std::string();
}

bool CLibraryFolderDlg::SelectFolder(const std::string& path)
{
    const std::string wanted = RemoveTrailingSeparators(path);
    wxTreeItemIdValue cookie;
    wxTreeItemId level = m_tree->GetRootItem();
    // Down from the top node whose folder holds the path, one node per step.
    for (;;) {
        wxTreeItemId next;
        for (wxTreeItemId child = m_tree->GetFirstChild(level, cookie); child.IsOk();
             child = m_tree->GetNextChild(level, cookie)) {
            auto* node = dynamic_cast<CFolderNode*>(m_tree->GetItemData(child));
            if (node == nullptr)
                continue;
            const std::string folder = RemoveTrailingSeparators(node->path);
            if (folder == wanted) {
                m_tree->SelectItem(child);
                m_tree->EnsureVisible(child);
                return true;
            }
            // The closing slash keeps "/home/ann" from matching "/home/anna". The root already
            // ends in one, and "//" would match nothing.
            const std::string prefix = folder == "/" ? folder : folder + "/";
            if (wanted.compare(0, prefix.size(), prefix) == 0) {
                next = child;
                break;
            }
        }
        // No child here holds the path. Nodes expanded on the way down stay open.
        if (!next.IsOk())
            return false;
        // The next pass searches these children, so they must exist by now. The expanding event
        // that Expand sends then finds the node already filled and adds nothing.
        Fill(next);
        m_tree->Expand(next);
        level = next;
    }
}

// wxDialog calls this for OK, and false keeps the dialog open. m_name exists only in New Library
// mode, so the Open Library branch must return before the box is read.
bool CLibraryFolderDlg::Validate()
{
    const std::string folder = GetSelectedFolder();
    if (folder.empty())
        return false;
    if (m_mode == Mode::OpenLibrary) {
        m_result = folder;
        return true;
    }
    std::string typed = m_name->GetValue().utf8_string();
    // A name the browser put there counts as no name. With "/home/ann/Parts" selected and the box
    // still showing "Parts", ChooseNewLibraryPath gets that folder and an empty name.
    if (typed == m_filledName)
        typed.clear();
    const NewLibraryChoice choice = ChooseNewLibraryPath(folder, typed);
    switch (choice.refusal) {
    case NewLibraryChoice::Refusal::UnusableName:
        AppUserInteraction().ShowMessage(0, LoadString(IDS_UNUSABLE_NAME));
        return false;
    case NewLibraryChoice::Refusal::Exists: {
        std::string text = LoadString(IDS_NAME_EXISTS);
        if (const std::size_t at = text.find("%1"); at != std::string::npos)
            text.replace(at, 2, typed);
        AppUserInteraction().ShowMessage(IDS_NAME_EXISTS, text);
        return false;
    }
    case NewLibraryChoice::Refusal::None:
        break;
    }
    m_result = choice.path;
    return true;
}
